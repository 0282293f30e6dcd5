// The steps of writing that the writing commands take from the header screen and the editor.
// Start-up fills them with the real screens (edit_header, match_aka, edit_attributes and the
// internal editor); tests fill them with what the user would have typed. While a step is
// empty, a command that needs it shows "Not available yet" and writes nothing.
#pragma once
#include <functional>
#include <optional>

#include "core/area.h"
#include "message/message.h"
#include "message/text_lines.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

struct ComposeSteps {
  // edit_header: 0, or kHeaderAbandoned (-18) when the user left with Esc.
  std::function<int(MsgArea*, MessageRecord&, int netmail, int default_aka, int auto_aka,
                    AreaRecord&)>
      edit_header;
  // match_aka: 1 when the sender address was changed.
  std::function<int(MessageRecord&)> match_aka;
  // The attributes alone: 0 on Enter, -1 on Esc.
  std::function<int(MessageRecord&, AreaRecord&)> edit_attributes;
  // The editor on the starting lines; the message text, or nothing when it was thrown away.
  std::function<std::optional<TextBlocks>(TextLines, AreaRecord&, MsgArea*, MessageRecord&,
                                          int start_line)>
      run_editor;
};
ComposeSteps& compose_steps();
void reset_compose_steps();

// Shows "Not available yet" when a step is missing; true when it is there.
bool step_available(bool present);

}  // namespace ketlo

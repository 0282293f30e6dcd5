// What the search does with a message it found: read it in the view, mark it, write it to the
// output file, copy or move it to the target area, or delete it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"
#include "search/found_view.h"
#include "search/search.h"
#include "search/search_hit.h"

namespace ketlo {

// Where the actions put what they found: the output file of the write action, the open target
// of copy and move.
struct SearchTargets {
  std::FILE* output = nullptr;
  MsgArea* target = nullptr;
  AreaRecord* target_record = nullptr;
};

// How the search goes on after an action.
enum class AfterFound { go_on, next_area, abort };

// The action's word on the search window ("Marking ", "Writing ", …; empty for Read).
const char* action_word(uint16_t action);

// Does the action of search_settings() on message `number` of the open area. The read action
// shows it in the reader's view with the lines that hold a body or kludge item highlighted and
// takes the new direction from the view's answer (into search_settings().direction), its status
// line telling which hit of the area it is. `lines` are the items prepared for this area.
AfterFound act_on_found(const SearchTargets& targets, const FoundView& reader, MsgArea* area,
                        AreaRecord& record, uint32_t number, const std::vector<SearchLine>& lines,
                        SearchHit hit);

}  // namespace ketlo

#include "app/program_state.h"

#include "areas/select_area.h"
#include "config/config.h"
#include "config/user_menu.h"
#include "editor/editor_files.h"
#include "message/charset.h"
#include "message/lastread.h"
#include "message/message_load.h"
#include "reader/anchor.h"
#include "reader/bookmark.h"
#include "reader/find_in_text.h"
#include "reader/reader_hooks.h"
#include "search/search.h"
#include "search/search_manager.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/ui_settings.h"
#include "writer/compose_steps.h"
#include "writer/control_lines.h"
#include "writer/file_request.h"
#include "writer/identity.h"
#include "writer/match_aka.h"

namespace ketlo {

// The one list of the records lives here, on the top floor, because only app/ may include every
// room that owns one; each room keeps its own reset for its own records, and this calls them.
// The program starts with every record fresh, so only the tests call it (start_up resets just
// what the configuration readers fill).
void reset_program_state() {
  config_reset();  // with the addresses, the area list, the colours and the character maps
  reset_user_menu();
  reset_key_tables();  // with the keyboard state
  reset_screen();      // with the screen stack and the open windows
  reset_status();
  reset_ui_settings();
  charset_reset();
  lastread_reset();
  reset_load_hooks();
  reset_area_selection();  // with the speed search
  reset_reader_hooks();
  reset_bookmark();
  reset_anchors();
  last_keyword().clear();
  reset_search();
  reset_search_manager();
  reset_current_identity();
  reset_compose_steps();
  reset_aka_count();
  reset_msgid_serial();
  reset_editor_files();
  file_candidates().clear();
}

}  // namespace ketlo

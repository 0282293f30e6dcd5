// One call puts every process-wide record a screen or reader fills back to its start-up value.
#include "app/program_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/user_menu.h"
#include "core/address.h"
#include "core/area.h"
#include "message/message_load.h"
#include "reader/bookmark.h"
#include "reader/find_in_text.h"
#include "search/search.h"
#include "ui/colours.h"
#include "ui/keys.h"
#include "ui/ui_settings.h"
#include "writer/compose_steps.h"
#include "writer/file_request.h"
#include "writer/identity.h"

namespace ketlo::testing {
namespace {

// One piece of process-wide state: how to disturb it and how to tell that it is back. The lambdas
// capture nothing and call the accessors afresh, so they look at the live state each time.
struct Record {
  const char* name;
  // Must move the state off its start-up value, or the first check below fails.
  std::function<void()> change;
  // Looks at the very part that change alters, so the two have to be edited together.
  std::function<bool()> at_start;
};

TEST(ProgramState, OneResetPutsEveryRecordBack) {
  // The colour and clock entries compare with the defaults themselves and flip the value, so they
  // hold whatever those defaults are.
  const std::vector<Record> records = {
      {"config", [] { config().names.push_back({"Someone"}); },
       [] { return config().names.empty(); }},
      {"own addresses", [] { own_addresses().count = 1; },
       [] { return own_addresses().count == 0; }},
      {"area list", [] { area_insert(area_new()); }, [] { return area_list().head == nullptr; }},
      {"colours", [] { colours()[colour_box_frame] ^= 0xFF; },
       [] { return colours()[colour_box_frame] == default_colours()[colour_box_frame]; }},
      {"macros", [] { macro_table().macros.emplace_back(); },
       [] { return macro_table().macros.empty(); }},
      {"user menu", [] { user_menu_entries().push_back({}); },
       [] { return user_menu_entries().empty(); }},
      {"screen settings", [] { ui_settings().clock = !UiSettings{}.clock; },
       [] { return ui_settings().clock == UiSettings{}.clock; }},
      {"load hooks", [] { load_hooks().lock_retry = [](MsgArea*) { return 0; }; },
       [] { return !load_hooks().lock_retry; }},
      {"bookmark", [] { bookmark().uid = 7; }, [] { return bookmark().uid == 0; }},
      {"find keyword", [] { last_keyword() = "word"; }, [] { return last_keyword().empty(); }},
      {"search settings", [] { search_settings().write_file = "hits.txt"; },
       [] { return search_settings().write_file.empty(); }},
      {"identity", [] { current_identity().aka = 3; }, [] { return current_identity().aka == 0; }},
      {"compose steps", [] { compose_steps().edit_header = [](auto&&...) { return 0; }; },
       [] { return !compose_steps().edit_header; }},
      {"file candidates", [] { file_candidates().push_back({"FILES.TXT"}); },
       [] { return file_candidates().empty(); }},
  };
  // All changes come before the single reset, so one call has to undo them together.
  for (const Record& record : records) record.change();
  // Shows that each change took hold; without this, a change with no effect would let the last
  // loop pass even if nothing were reset.
  for (const Record& record : records) EXPECT_FALSE(record.at_start()) << record.name;
  reset_program_state();
  // EXPECT carries on after a failure, so one run names every record that was not restored.
  for (const Record& record : records) EXPECT_TRUE(record.at_start()) << record.name;
}

}  // namespace
}  // namespace ketlo::testing

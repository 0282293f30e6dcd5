// The search screens driven by keys: building a line of items and keeping it as the area's
// profile, the first use starting from the profile "default", the rules of the options box and
// the ten-item limit of a line.
#include "search/search_manager.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "search/find_database.h"
#include "search/search.h"
#include "search/search_items.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class SearchScreens : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    config().config_dir = dir_.path();
    capture_reports();
    record_.tag = "TEST.ECHO";
  }
  void TearDown() override {
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }
  static SearchItem item(const std::string& text) {
    SearchItem i = new_search_item();
    i.text = text;
    return i;
  }

  TempDir dir_;
  AreaRecord record_;
};

TEST_F(SearchScreens, ALineBuiltWithTheKeysIsListedAndKeptAsTheAreasProfile) {
  // No lines: the manager opens the editor on a new item at once.
  console().type("apple");
  console().add_keys({kKeyEnter, kKeyDown, kKeyEnter, kKeyEsc, kKeyEsc});
  console().add_keys({kKeyAltS, kKeyEsc});
  search_manager(record_, nullptr, FoundView{});
  EXPECT_TRUE(console().showed("apple       (BF--- ---)"));
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{"Find configuration saved."}));
  EXPECT_TRUE(console().showed(" Areas : Current         Messages: New"));

  reset_search();
  ASSERT_EQ(fdb_load(record_.tag), 0);
  ASSERT_EQ(search_settings().lines.size(), 1u);
  ASSERT_EQ(search_settings().lines[0].size(), 1u);
  EXPECT_EQ(search_settings().lines[0][0].text, "apple");
  EXPECT_EQ(search_settings().lines[0][0].places, kPlaceBody | kPlaceFrom);
}

TEST_F(SearchScreens, TheFirstUseStartsFromTheDefaultProfile) {
  search_settings().lines = {SearchLine{item("dflt")}};
  search_settings().scope = kScopeAllAreas | kScopeAllMessages;
  ASSERT_EQ(fdb_save(kDefaultProfile), 0);
  reset_search();
  console().add_key(kKeyEsc);
  search_manager(record_, nullptr, FoundView{});
  ASSERT_EQ(search_settings().lines.size(), 1u);
  EXPECT_EQ(search_settings().lines[0][0].text, "dflt");
  EXPECT_TRUE(console().showed(" Areas : All             Messages: All"));
}

TEST_F(SearchScreens, TheOptionsBoxKeepsNotToOnePlaceAndNeedsAPlace) {
  SearchItem cat = item("cat");
  console().add_keys({kKeyDown, kKeyEnter});                       // from as well as the body
  console().add_keys({kKeyEnd, kKeyEnter, kKeySpace});             // NOT over two places: refused
  console().add_keys({kKeyHome, kKeyEnter, kKeyDown, kKeyEnter});  // no place left
  console().add_keys({kKeyEsc, kKeySpace});                        // refused too
  console().add_keys({kKeyDown, kKeyEnter});                       // to: field
  console().add_keys({kKeyEnd, kKeyEnter, kKeyEsc});               // NOT over one place
  item_options_box(cat);
  EXPECT_TRUE(
      console().showed("Can't combine NOT with more than one place to search (From, To etc.)"));
  EXPECT_TRUE(console().showed("Please enter where to search for cat!"));
  EXPECT_EQ(cat.places, kPlaceTo);
  EXPECT_EQ(cat.options, kItemNot);
  EXPECT_EQ(item_letters(cat), "--T-- --!");
}

TEST_F(SearchScreens, ALineHoldsTenItemsAndGoesWithItsLastItem) {
  SearchLine line(kLineItemsMax, item("x"));
  console().add_keys({kKeyIns, kKeyEsc});
  edit_search_line(line);
  EXPECT_EQ(line.size(), kLineItemsMax);

  SearchLine two = {item("a"), item("b")};
  console().add_keys({kKeyDel, kKeyDel});
  edit_search_line(two);
  EXPECT_TRUE(two.empty());
}

}  // namespace
}  // namespace ketlo::testing

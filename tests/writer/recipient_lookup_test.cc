// lookup_recipient: the recipient name of a header, typed as a name or as an address, looked
// up in a nodelist compiled from the test nodelist; a found entry becomes the recipient.
#include "writer/recipient_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "nodelist/fdx_compile.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class RecipientLookup : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    capture_reports();
    own_addresses().list[0] = {1, 100, 7, 0};
    own_addresses().list[1] = {2, 280, 9, 0};
    own_addresses().count = 2;
    const std::string raw = std::string(KETLO_TEST_DATA) + "/nodelist/NODELIST.359";
    ASSERT_EQ(fdx_compile(raw, index_.path(), 0).error, "");
    config().fd_nodelist_dir = index_.path();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }

  TempDir index_;
};

TEST_F(RecipientLookup, ANameOrAnAddressBecomesTheEntrysAddressAndName) {
  struct Case {
    const char* typed;
    int default_aka;
    const char* name;  // null: not found
    NetAddress address;
  } const cases[] = {
      {"Heidi Hub", 0, "Heidi Hub", {2, 280, 1, 0}},
      {"otto under", 0, "Otto Under", {3, 3, 10, 0}},
      {"2:280/1.5", 0, "Alpha Gamma", {2, 280, 1, 5}},
      // Missing parts come from the default address: the second one is 2:280/9.
      {"280/4", 1, "Karl Hold", {2, 280, 4, 0}},
      {"100/1", 0, "Carol First", {1, 100, 1, 0}},
      {".8", 1, nullptr, {}},  // 2:280/9.8 is no entry
      {"/4", 1, nullptr, {}},  // not a digit or a point: a name
      {"Nobody Known", 0, nullptr, {}},
      {"", 0, nullptr, {}},
  };
  for (const Case& c : cases) {
    MessageRecord record;
    record.header.to = c.typed;
    record.header.dest = {9, 9, 9, 9};
    const int found = lookup_recipient(record, c.default_aka, 0);
    if (!c.name) {
      EXPECT_EQ(found, 0) << c.typed;
      EXPECT_EQ(record.header.to, c.typed);
      EXPECT_EQ(record.header.dest, (NetAddress{9, 9, 9, 9})) << c.typed;
      continue;
    }
    EXPECT_EQ(found, 1) << c.typed;
    EXPECT_EQ(record.header.to, c.name);
    EXPECT_EQ(record.header.dest, c.address) << c.typed;
  }
  EXPECT_EQ(console().present_count(), 0);  // asked not to: no window
}

TEST_F(RecipientLookup, AskingShowsTheListAndEscLeavesTheHeaderAsItWas) {
  MessageRecord record;
  record.header.to = "Alpha";
  console().add_keys({kKeyDown, kKeyEnter});
  ASSERT_EQ(lookup_recipient(record, 0, 1), 1);
  // One word is the start of a last name: the search lands on ALPHA GAMMA, Down moves on.
  EXPECT_EQ(console().at_key()[0].line(2).substr(1, 11), "Gamma Alpha");  // window from row 1
  EXPECT_EQ(record.header.to, "Dave Down");
  EXPECT_EQ(record.header.dest, (NetAddress{1, 100, 2, 0}));

  record.header.to = "Alpha";
  record.header.dest = {};
  console().add_key(kKeyEsc);
  EXPECT_EQ(lookup_recipient(record, 0, 1), 0);
  EXPECT_EQ(record.header.to, "Alpha");
  EXPECT_EQ(record.header.dest, NetAddress{});
}

}  // namespace
}  // namespace ketlo::testing

// The look-up handle over its sources: which source the configuration chooses, the search keys
// of name look-ups, and the plain user list.
#include <gtest/gtest.h>

#include <string>

#include "app/program_state.h"
#include "config/config.h"
#include "core/address.h"
#include "nodelist/fdx_compile.h"
#include "nodelist/name_key.h"
#include "nodelist/nodelist.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// An underscore separates words just as a blank does, runs of blanks count once and blanks at
// either end vanish. The comma appears only where there is more than one word, so Sysop stays
// Sysop.
TEST(NameKey, PutsTheLastWordFirst) {
  struct Case {
    const char* name;
    bool comma;
    const char* key;
  } const cases[] = {
      {"Alpha Beta Gamma", false, "Gamma Alpha Beta"},
      {"Alpha Beta Gamma", true, "Gamma, Alpha Beta"},
      {"Alpha_Gamma", false, "Gamma Alpha"},
      {"  Alpha   Gamma ", true, "Gamma, Alpha"},
      {"Sysop", true, "Sysop"},
      {"", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(name_key(c.name, c.comma), c.key) << c.name;
}

TEST(NameKey, FdxKeysAreCutAndUpperCasedByTheCodePageTable) {
  // The limit of 14 counts code page bytes, one per letter, so the last name alone fills the key
  // and is cut after ENB. The literals are split after \xE1 because the e that follows is a hex
  // digit and would join the escape.
  EXPECT_EQ(fdx_name_key("J\x81rgen M\x94llerstra\xE1"
                         "enbauer",
                         14),
            "M\x99LLERSTRA\xE1"
            "ENB");  // ü→Ü, ö→Ö; ß has no upper case
  EXPECT_EQ(cp437_upper("a\x82\x84\x86\x87\xA4z"), "A\x90\x8E\x8F\x80\xA5Z");
}

class SourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    own_addresses().list[0] = {2, 280, 1, 0};
    own_addresses().count = 1;
    capture_reports();
  }
  void TearDown() override { set_report_handler(nullptr); }

  // A user list of lines of 40 bytes, LF included.
  std::string write_user_list() {
    // The lines are in the order of their keys, last name first, and the neighbours expected by
    // the tests depend on it.
    std::string text;
    for (const char* line :
         {"Alpha, Omega                 2:280/7", "Gamma, Alpha                 2:280/1",
          "Gamma, Beta                  1:100/3", "Zeta                         3:3/3"}) {
      std::string padded(line);
      padded.resize(39, ' ');
      text += padded + "\n";
    }
    return dir_.write("users.lst", text);
  }

  TempDir dir_;
};

// A V7 directory blocks look-ups both by name and by address. The index is compiled first and
// found once the V7 setting is cleared, which shows that the setting alone kept the handle from
// opening.
TEST_F(SourcesTest, AV7DirectoryOpensNothingEvenWithAnIndexConfigured) {
  ASSERT_EQ(
      fdx_compile(std::string(KETLO_TEST_DATA) + "/nodelist/NODELIST.359", dir_.path(), 0).error,
      "");
  config().fd_nodelist_dir = dir_.path();
  config().v7_nodelist_dir = dir_.path();
  EXPECT_FALSE(nodelist_open(true));
  EXPECT_FALSE(nodelist_open(false));
  config().v7_nodelist_dir.clear();
  std::optional<NodelistHandle> handle = nodelist_open(false);
  ASSERT_TRUE(handle);
  EXPECT_EQ(nodelist_find(*handle, {2, 280, 2, 0}, "", nullptr), kNodelistFound);
  nodelist_close(*handle);
}

TEST_F(SourcesTest, TheUserListServesNameLookUpsOnly) {
  config().user_list_file = write_user_list();
  EXPECT_FALSE(nodelist_open(false));
  std::optional<NodelistHandle> handle = nodelist_open(true);
  ASSERT_TRUE(handle);
  NodelistEntry e;
  // The name becomes the key "Gamma, Alpha" and matches the second line whatever its case; the
  // entry gives the sysop back with the first name in front.
  ASSERT_EQ(nodelist_find(*handle, {}, "alpha gamma", &e), kNodelistFound);
  EXPECT_EQ(e.sysop, "Alpha Gamma");
  EXPECT_EQ(e.address, (NetAddress{2, 280, 1, 0}));
  // A user list line holds only a name and an address, so the other texts get a placeholder.
  EXPECT_EQ(e.system_name, "n.a.");
  EXPECT_EQ(e.location, "n.a.");
  ASSERT_EQ(nodelist_find(*handle, {}, "ZETA", &e), kNodelistFound);
  EXPECT_EQ(e.sysop, "Zeta");
  EXPECT_EQ(e.address, (NetAddress{3, 3, 3, 0}));

  // Not found: the position is the first line after the key.
  EXPECT_EQ(nodelist_find(*handle, {}, "Beta Delta", nullptr), kNodelistNotFound);
  // The key "Delta, Beta" falls between "Alpha, Omega" and "Gamma, Alpha", so the handle stands on
  // the latter.
  ASSERT_EQ(nodelist_read(*handle, e), 0);
  EXPECT_EQ(e.sysop, "Alpha Gamma");

  // The mark is set on Alpha Gamma. The moves below run off both ends of the list before
  // nodelist_back returns to it.
  nodelist_mark(*handle);
  ASSERT_EQ(nodelist_next(*handle, &e), 0);
  EXPECT_EQ(e.sysop, "Beta Gamma");
  ASSERT_EQ(nodelist_last(*handle, &e), 0);
  EXPECT_EQ(nodelist_next(*handle, nullptr), kNodelistPastLast);
  ASSERT_EQ(nodelist_first(*handle, &e), 0);
  EXPECT_EQ(e.sysop, "Omega Alpha");
  EXPECT_EQ(nodelist_prev(*handle, nullptr), kNodelistBeforeFirst);
  ASSERT_EQ(nodelist_back(*handle, &e), 0);
  EXPECT_EQ(e.sysop, "Alpha Gamma");
  nodelist_close(*handle);
}

// With 98 characters the line feed is byte 99 and the list opens; with 99 it is byte 100, one too
// late. The content need not look like an entry for the file to open.
TEST_F(SourcesTest, AUserListWithoutALineEndInItsFirst99BytesDoesNotOpen) {
  config().user_list_file = dir_.write("long.lst", std::string(99, 'x') + "\n");
  EXPECT_FALSE(nodelist_open(true));
  config().user_list_file = dir_.write("fits.lst", std::string(98, 'x') + "\n");
  std::optional<NodelistHandle> handle = nodelist_open(true);
  EXPECT_TRUE(handle);
  if (handle) nodelist_close(*handle);
  config().user_list_file = dir_.file("missing.lst");
  EXPECT_FALSE(nodelist_open(true));
}

TEST_F(SourcesTest, NoSourceConfiguredMeansNoHandle) {
  EXPECT_FALSE(nodelist_open(true));
  EXPECT_FALSE(nodelist_open(false));
  config().fd_nodelist_dir = dir_.path();  // no index there
  EXPECT_FALSE(nodelist_open(true));
  // Exactly one report is expected: an unset source stays silent, and only the configured
  // directory without an index is reported.
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{"Can't open index"}));
}

}  // namespace
}  // namespace ketlo::testing

#include "outside/file_picker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/report.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/ui_hooks.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

class FilePickerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    install_screen_handlers();
    root_ = dir_.file("root");
    fs::create_directories(root_ + "/sub/deeper");
    fs::create_directories(root_ + "/zips.zip");
    dir_.write("root/b.txt", std::string(1536, 'b'));
    dir_.write("root/a.zip", "a");
    dir_.write("root/c.zip", "c");
    dir_.write("root/a-name-longer-than-the-column.txt", "long");
    dir_.write("root/.hidden", "h");
    dir_.write("root/sub/inner.txt", "i");
  }
  void TearDown() override {
    set_report_handler(nullptr);
    set_fatal_handler(nullptr);
    set_out_of_memory_screen({});
    ScreenTest::TearDown();
  }

  TempDir dir_;
  std::string root_;
};

TEST_F(FilePickerTest, FoldersComeFirstWithTheParentAndSizesInKilobytes) {
  console().add_key(kKeyEsc);
  EXPECT_FALSE(pick_files(root_ + "/*.*", false));
  // Seen while the list waited: parent, directories, files, sizes rounded down, long names cut.
  EXPECT_TRUE(console().showed("  /..                    "));
  EXPECT_TRUE(console().showed("  /sub                   "));
  EXPECT_TRUE(console().showed("  /zips.zip              "));
  EXPECT_TRUE(console().showed("  a-name-longe       0 K "));
  EXPECT_TRUE(console().showed("  b.txt              1 K "));
  EXPECT_FALSE(console().showed(".hidden"));
  EXPECT_TRUE(console().showed(" \376 Path: " + root_ + "/*.*"));
}

TEST_F(FilePickerTest, AMaskListsTheMatchingFilesAndFoldersWithoutTheParent) {
  console().add_keys({kKeyDown, kKeyEnter});  // past /zips.zip to a.zip
  const auto chosen = pick_files(root_ + "/*.zip", false);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, std::vector<std::string>{root_ + "/a.zip"});
  EXPECT_FALSE(console().showed("/.."));
  EXPECT_FALSE(console().showed("b.txt"));
}

TEST_F(FilePickerTest, TaggedFilesComeBackInListOrderAndAFolderChangeDropsTags) {
  // Order: /.., /sub, /zips.zip, a-name…, a.zip, b.txt, c.zip.
  console().add_keys({kKeyEnd, kKeySpace});  // c.zip tagged, the bar wraps to the top
  console().add_keys({kKeyEnd, kKeyUp, kKeyUp, kKeySpace, kKeyCtrlEnter});  // a.zip
  auto chosen = pick_files(root_, true);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, (std::vector<std::string>{root_ + "/a.zip", root_ + "/c.zip"}));

  console().add_keys({kKeyEnd, kKeySpace, kKeyHome, kKeyDown, kKeyEnter});  // into /sub
  console().add_keys({kKeyCtrlEnter});
  chosen = pick_files(root_ + "/*", true);
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->empty());  // accepted with nothing tagged: an empty list, not none
}

TEST_F(FilePickerTest, FoldersAreWalkedDownAndUpAndTypedLettersJump) {
  // Into /sub, then inner.txt found by its letter.
  console().add_keys({kKeyDown, kKeyEnter, 'i', kKeyEnter});
  auto chosen = pick_files(root_ + "/*.*", false);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, std::vector<std::string>{root_ + "/sub/inner.txt"});
  // From sub/deeper (empty but for the parent) up to sub, Up wraps to the last entry.
  console().add_keys({kKeyEnter, kKeyUp, kKeyEnter});
  chosen = pick_files(root_ + "/sub/deeper", false);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, std::vector<std::string>{root_ + "/sub/inner.txt"});
  // An upper-case letter finds nothing; Down on the last entry wraps to the first.
  console().add_keys({'B', kKeyEnd, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc});
  EXPECT_FALSE(pick_files(root_ + "/*.*", false));
}

TEST_F(FilePickerTest, NothingMatchingSaysSo) {
  console().add_key(kKeyEnter);
  EXPECT_FALSE(pick_files(root_ + "/*.none", false));
  EXPECT_TRUE(console().showed("No files found.."));
  console().add_key(kKeyEnter);
  EXPECT_FALSE(pick_files(dir_.file("missing") + "/*.txt", true));
}

}  // namespace
}  // namespace ketlo::testing

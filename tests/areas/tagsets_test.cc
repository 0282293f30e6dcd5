/*
 * Saves, loads, describes and picks numbered tag sets against real files in a temporary directory.
 * The fixture fills the global area list with four areas and points config_dir at that directory,
 * so set n is the file ketlo<n>.tag there. Tests mark areas, call the function, then compare the
 * file's bytes or the marks left in the list. Dialog tests queue their keys first, because the
 * call itself reads them.
 */
#include "areas/tagsets.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "core/area.h"
#include "full_disk.h"
#include "platform/file.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class TagSetTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    config().config_dir = dir_.path();
    for (const char* tag : {"NETMAIL", "FIDO.TALK", "LINUX", "LOCAL"}) {
      auto record = area_new();
      record->tag = tag;
      record->kind = kKindEchomail;
      area_insert(std::move(record));
    }
  }
  void TearDown() override { ScreenTest::TearDown(); }
  std::string tagged() {
    std::string tags;
    for (AreaRecord* a = area_list().head; a; a = a->next)
      if (a->tagged) tags += a->tag + " ";
    return tags;
  }
  // Sets or clears the mark on every area. Each name needs a blank after it, the last one too:
  // "LINUX" alone would mark nothing.
  void tag(const std::string& which) {
    for (AreaRecord* a = area_list().head; a; a = a->next)
      a->tagged = which.find(a->tag + " ") != std::string::npos;
  }

  TempDir dir_;
};

TEST_F(TagSetTest, SavedSetLoadsBackAndClearsOtherTags) {
  tag("FIDO.TALK LINUX ");
  ASSERT_EQ(tagset_save(3, "my ~hobby~ areas"), 0);
  EXPECT_EQ(read_file(dir_.file("ketlo3.tag")), ";my ^hobby^ areas\nFIDO.TALK\nLINUX\n");
  EXPECT_EQ(tagset_description(3), "my ^hobby^ areas");
  // Marks exactly the areas outside the set, so the load has to clear marks as well as set them.
  tag("NETMAIL LOCAL ");
  ASSERT_EQ(tagset_load(3), 0);
  EXPECT_EQ(tagged(), "FIDO.TALK LINUX ");
}

// A set saved on a full disk fails and leaves the stored set whole.
TEST_F(TagSetTest, SaveThatDoesNotFitKeepsTheStoredSet) {
  FullDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
  config().config_dir = disk.path();
  tag("FIDO.TALK LINUX ");
  ASSERT_EQ(tagset_save(1, "kept"), 0);
  const std::string stored = read_file(disk.file("ketlo1.tag"));
  // Each tag has 28 characters plus its number, so one per line the new set needs about 64 KB.
  for (int i = 0; i < 2000; ++i) {
    auto record = area_new();
    record->tag = "A.VERY.LONG.AREA.TAG.NUMBER." + std::to_string(i);
    record->tagged = 1;
    area_insert(std::move(record));
  }
  disk.fill();
  EXPECT_EQ(tagset_save(1, "too big"), -1);
  EXPECT_EQ(read_file(disk.file("ketlo1.tag")), stored);
  EXPECT_FALSE(file_exists(disk.file("ketlo1.tag.new")));
}

TEST_F(TagSetTest, DescriptionsOfMissingAndBareFiles) {
  EXPECT_EQ(tagset_description(0), "Not found.");
  EXPECT_EQ(tagset_load(0), -1);
  // With no leading semicolon the first line is a tag, not a description. Case, CR line ends, an
  // empty line and an unknown tag must not spoil the load.
  dir_.write("ketlo1.tag", "linux\r\n\r\nfido.talk\nNOSUCHAREA\n");
  EXPECT_EQ(tagset_description(1), "No description present.");
  ASSERT_EQ(tagset_load(1), 0);
  EXPECT_EQ(tagged(), "FIDO.TALK LINUX ");
  tagset_save(2, std::string(70, 'd'));
  EXPECT_EQ(tagset_description(2), std::string(55, 'd'));
}

TEST_F(TagSetTest, PickerListsTheTenSets) {
  tagset_save(4, "work");
  console().add_keys({'4'});
  console().add_key(kKeyEnter);
  EXPECT_EQ(tagset_pick(), 4);
  EXPECT_TRUE(console().showed("0 - Not found."));
  EXPECT_TRUE(console().showed("4 - work"));
  console().add_key(kKeyEsc);
  EXPECT_EQ(tagset_pick(), -1);
}

TEST_F(TagSetTest, LoadDialogReportsAMissingSet) {
  console().add_keys({'7', kKeyEnter, kKeyEnter});
  tagset_load_dialog();
  EXPECT_TRUE(console().showed("Error reading tagfile!"));
}

TEST_F(TagSetTest, SaveDialogAsksForTheDescription) {
  tag("LOCAL ");
  console().add_keys({'5', kKeyEnter});
  console().type("evening");
  console().add_key(kKeyEnter);
  tagset_save_dialog();
  EXPECT_EQ(read_file(dir_.file("ketlo5.tag")), ";evening\nLOCAL\n");
  // Esc at the description cancels the save, so no file may appear.
  console().add_keys({'6', kKeyEnter, kKeyEsc});
  tagset_save_dialog();
  EXPECT_FALSE(ketlo::file_exists(dir_.file("ketlo6.tag")));
}

// A set written by hand may have a longer description than the dialog stores: it is shown
// cut to what is kept, not refused.
TEST_F(TagSetTest, SaveDialogShowsALongDescriptionCut) {
  std::string long_text;
  for (int i = 0; i < 7; ++i) long_text += "abcdefghij";
  // The text has 70 characters; Enter accepts the 55 that are kept, five repeats and "abcde".
  dir_.write("ketlo3.tag", ";" + long_text + "\nLOCAL\n");
  tag("LOCAL ");
  console().add_keys({'3', kKeyEnter, kKeyEnter});
  tagset_save_dialog();
  EXPECT_FALSE(console().showed("String too long to edit!"));
  EXPECT_EQ(read_file(dir_.file("ketlo3.tag")), ";" + long_text.substr(0, 55) + "\nLOCAL\n");
}

}  // namespace
}  // namespace ketlo::testing

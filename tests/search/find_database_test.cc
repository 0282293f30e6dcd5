// The find database against files built byte by byte from the format description, and the
// files it writes read back the same way.
#include "search/find_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "core/area.h"
#include "core/area_type.h"
#include "core/crc32.h"
#include "report_capture.h"
#include "search/search.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::captured_reports;

// Low byte first whatever the host's byte order: 0x0102 becomes the bytes 02 01.
std::string le16(uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string le32(uint32_t v) {
  return le16(static_cast<uint16_t>(v)) + le16(static_cast<uint16_t>(v >> 16));
}

// Cuts or zero-fills to exactly `size` bytes. A text that fills the field has no closing zero.
std::string field(const std::string& text, size_t size) {
  std::string out = text.substr(0, size);
  out.resize(size, '\0');
  return out;
}

// An item as it lies on disk. `next` links the flat list into lines: 1 means the next item belongs
// to the same line, 2 that it starts a new line, and 0xFF that this is the last item.
struct HandItem {
  std::string text;
  uint16_t options;
  uint16_t places;
  uint8_t next;
};

// One record: the 253-byte header laid out field by field, then the 26-byte items.
std::string record(const std::string& name, uint8_t deleted, uint16_t scope, uint16_t action,
                   const std::string& target, const std::vector<HandItem>& items) {
  std::string r = std::string("Art\0", 4) + '\x01' + static_cast<char>(deleted) + field(name, 60) +
                  le16(scope) + le16(2) + le16(action) + field("out.txt", 120) + field(target, 60) +
                  static_cast<char>(items.empty() ? 0 : 1);
  // Guards the layout itself: 4 + 1 + 1 + 60 + 3 * 2 + 120 + 60 + 1 = 253. The last header byte
  // says whether items follow, and each item adds 21 + 2 + 2 + 1 = 26.
  EXPECT_EQ(r.size(), 253u);
  for (const HandItem& i : items)
    r += field(i.text, 21) + le16(i.options) + le16(i.places) + static_cast<char>(i.next);
  return r;
}

// The index holds the CRC of the name in capitals, so any spelling of a name leads to the same
// entry.
uint32_t hash_of(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return crc32_block(name.data(), name.size(), 0xFFFFFFFF);
}

std::string entry(uint32_t hash, uint32_t offset) {
  return le32(hash) + le32(offset);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FindDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the directory is set, so the setting is made on a fresh state.
    reset_program_state();
    config().config_dir = dir_.path();
    testing::capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    reset_program_state();
  }
  void add_area(const std::string& tag) {
    auto area = area_new();
    area->tag = tag;
    area->description = tag;
    area->base_type = kAreaSquish | kAreaEchomail;
    area->kind = kKindEchomail;
    area_insert(std::move(area));
  }
  void write_db(const std::string& index, const std::string& data) {
    dir_.write("fdb.idx", index);
    dir_.write("fdb.dat", data);
  }
  std::string index() const { return read_file(dir_.file("fdb.idx")); }
  std::string data() const { return read_file(dir_.file("fdb.dat")); }

  testing::TempDir dir_;
};

// The name is spelt three ways, in the hash, in the record and in the call, and the target tag
// differs in case from the area's, so every comparison has to ignore case. The `next` values 1, 2,
// 0xFF must split the items into a line of two and a line of one.
TEST_F(FindDatabase, LoadsAHandBuiltProfileWithItsLinesAndTarget) {
  add_area("FIDO.TEST");
  const std::vector<HandItem> items = {
      {"cat", 0x1, 0x8, 1}, {"Bob", 0x2, 0x1, 2}, {"spam", 0x4, 0x4, 0xFF}};
  write_db(entry(hash_of("fido.test"), 0), record("Fido.Test", 0, 0x9, 0x8, "fido.test", items));
  ASSERT_EQ(fdb_load("FIDO.TEST"), 0);
  const SearchSettings& s = search_settings();
  EXPECT_EQ(s.scope, 0x9);
  EXPECT_EQ(s.direction, 2);
  EXPECT_EQ(s.action, kActionCopy);
  EXPECT_EQ(s.write_file, "out.txt");
  ASSERT_NE(s.target_area, nullptr);
  EXPECT_EQ(s.target_area->tag, "FIDO.TEST");
  ASSERT_EQ(s.lines.size(), 2u);
  ASSERT_EQ(s.lines[0].size(), 2u);
  EXPECT_EQ(s.lines[0][0].text, "cat");
  EXPECT_EQ(s.lines[0][0].options, 0x1);
  EXPECT_EQ(s.lines[0][1].text, "Bob");
  EXPECT_EQ(s.lines[0][1].places, kPlaceFrom);
  ASSERT_EQ(s.lines[1].size(), 1u);
  EXPECT_EQ(s.lines[1][0].options, kItemNot);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports().front();
}

TEST_F(FindDatabase, MissingTargetAreaFallsBackToReadAndNoLinesLoadsEmpty) {
  write_db(entry(hash_of("default"), 0), record("default", 0, 0x14, 0x10, "GONE", {}));
  // A line left from earlier settings, which loading a profile without items has to clear.
  search_settings().lines.push_back({SearchItem{}});
  ASSERT_EQ(fdb_load("default"), 0);
  EXPECT_EQ(search_settings().action, kActionRead);
  EXPECT_EQ(search_settings().target_area, nullptr);
  EXPECT_TRUE(search_settings().lines.empty());
}

// All three entries carry the same hash. The search must pass the record at 0 for its name and the
// one at 253 for its deleted flag, and take the one at 506. The scopes differ so that 0xA can only
// have come from the third.
TEST_F(FindDatabase, SameHashIsToldApartByTheStoredNameAndDeletedRecordsArePassedOver) {
  const uint32_t hash = hash_of("wanted");
  const std::string other = record("other", 0, 0x1, 1, "", {});
  const std::string old = record("wanted", 1, 0x2, 1, "", {});
  const std::string live = record("WANTED", 0, 0xA, 1, "", {});
  write_db(entry(hash, 0) + entry(hash, 253) + entry(hash, 506), other + old + live);
  ASSERT_EQ(fdb_load("Wanted"), 0);
  EXPECT_EQ(search_settings().scope, 0xA);
}

// A missing profile is an ordinary outcome: it shows in the return value and brings no report.
TEST_F(FindDatabase, NotFoundLeavesTheSettingsAsTheyAre) {
  write_db(entry(hash_of("a"), 0), record("a", 0, 0x1, 1, "", {}));
  search_settings().scope = 0x12;
  EXPECT_NE(fdb_load("b"), 0);
  EXPECT_EQ(search_settings().scope, 0x12);
  EXPECT_TRUE(captured_reports().empty());
}

// Each case damages one thing. Twelve bytes are no whole number of 8-byte index entries, 100 bytes
// end inside the header, and 7 is not among the `next` values used above.
TEST_F(FindDatabase, DamagedFilesAreReportedAndNeverWrittenTo) {
  struct Case {
    std::string index;
    std::string data;
    std::string message;
  };
  const std::string good = record("x", 0, 0x1, 1, "", {});
  std::string bad_version = good;
  bad_version[4] = 2;
  std::string bad_next = record("x", 0, 0x1, 1, "", {{"a", 0, 8, 7}});
  const std::vector<Case> cases = {
      {std::string(12, '\0'), good, "Find Index corrupt!"},
      {entry(hash_of("x"), 0), "Arx" + good.substr(3), "Invalid signature in find database!"},
      {entry(hash_of("x"), 0), bad_version, "Invalid version number in find database!"},
      {entry(hash_of("x"), 0), good.substr(0, 100), "Error reading find database!"},
      {entry(hash_of("x"), 0), bad_next, "Unknown 'next' field in find database!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    write_db(c.index, c.data);
    captured_reports().clear();
    fdb_load("x");
    EXPECT_EQ(captured_reports(), std::vector<std::string>{c.message});
    // A save does not run into the bad `next` value, so the checks for a refused save hold only
    // for the other cases.
    if (c.message == "Unknown 'next' field in find database!") continue;  // its index is sound
    captured_reports().clear();
    // Saving has to look through the existing files first, so it meets the same damage, gives the
    // same message and stops before it changes a byte.
    EXPECT_EQ(fdb_save("x"), -1);
    EXPECT_EQ(captured_reports(), std::vector<std::string>{c.message});
    EXPECT_EQ(index(), c.index);
    EXPECT_EQ(data(), c.data);
  }
}

// Records are appended and the index is redirected. The first save gives 253 + 78 = 331 bytes with
// its entry at 0. The second adds a bare header at 331, points the same entry there and sets the
// deleted byte of the old record.
TEST_F(FindDatabase, SavingTwiceKeepsOneEntryOnTheNewRecordAndRetiresTheOld) {
  SearchSettings& s = search_settings();
  s.scope = 0x9;
  s.action = kActionWrite;
  s.write_file = "found.txt";
  SearchItem a;
  a.text = "hello";
  a.options = kItemWholeWord;
  a.places = kPlaceBody;
  SearchItem b = a;
  b.text = "Bob";
  b.places = kPlaceFrom;
  s.lines = {{a, b}, {a}};
  ASSERT_EQ(fdb_save("MyArea"), 0);
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Find configuration saved."});
  const std::string first = data();
  ASSERT_EQ(first.size(), 253u + 3 * 26);
  EXPECT_EQ(index(), entry(hash_of("MYAREA"), 0));
  EXPECT_EQ(first.substr(0, 6), std::string("Art\0\x01\0", 6));
  EXPECT_EQ(first.substr(6, 7), std::string("MyArea\0", 7));
  EXPECT_EQ(first.substr(253, 6), std::string("hello\0", 6));
  // Byte 25 of an item is its `next`. Lines of two items and one item give 1, 2 and 0xFF.
  EXPECT_EQ(first[253 + 25], 1);
  EXPECT_EQ(first[253 + 26 + 25], 2);
  // Without the cast, a signed char would hold 0xFF as -1 and the comparison would fail.
  EXPECT_EQ(static_cast<uint8_t>(first[253 + 52 + 25]), 0xFF);

  s.scope = 0x12;
  s.lines.clear();
  ASSERT_EQ(fdb_save("myarea"), 0);
  const std::string both = data();
  ASSERT_EQ(both.size(), first.size() + 253);
  EXPECT_EQ(index(), entry(hash_of("MYAREA"), static_cast<uint32_t>(first.size())));
  EXPECT_EQ(both[5], 1) << "the first record is retired";
  EXPECT_EQ(both[first.size() + 5], 0);
  EXPECT_EQ(both[first.size() + 252], 0) << "no items follow";

  s.lines = {{a}};
  // Another name gets an entry of its own, which brings the index to 16 bytes, and must not
  // disturb the profile saved before.
  ASSERT_EQ(fdb_save("default"), 0);
  reset_search();
  ASSERT_EQ(fdb_load("MYAREA"), 0);
  EXPECT_EQ(search_settings().scope, 0x12);
  EXPECT_TRUE(search_settings().lines.empty());
  ASSERT_EQ(fdb_load("default"), 0);
  ASSERT_EQ(search_settings().lines.size(), 1u);
  EXPECT_EQ(search_settings().lines[0][0].text, "hello");
  EXPECT_EQ(index().size(), 16u);
}

// The stored field holds 60 of the 70 characters. Comparing the full name with the field would
// never match, and the second save would then add an entry; an index of 8 bytes shows that it
// replaced the first.
TEST_F(FindDatabase, ANameLongerThanItsFieldIsFoundAgain) {
  const std::string name(70, 'N');
  search_settings().scope = 0x11;
  ASSERT_EQ(fdb_save(name), 0);
  ASSERT_EQ(fdb_save(name), 0);
  EXPECT_EQ(index().size(), 8u);
  reset_search();
  ASSERT_EQ(fdb_load(name), 0);
  EXPECT_EQ(search_settings().scope, 0x11);
}

TEST_F(FindDatabase, UnwritableDirectoryGivesTheOpenMessage) {
  // Files cannot be created in a directory that does not exist, so the save fails at opening.
  config().config_dir = dir_.file("missing");
  EXPECT_EQ(fdb_save("x"), -1);
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Error opening datafiles for write!"});
}

}  // namespace
}  // namespace ketlo

// The five binary area files, each built byte by byte at the offsets of its layout: own
// addresses, every kind and format, skipped records, and files cut short.
#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "import_test_util.h"

namespace ketlo {
namespace {

using testing::captured_reports;
using testing::Record;

// One expected row of the area list. The kind has no column because expect_areas works it out from
// base_type, and aka is a position in the own-address list that SetUp fills, so 0 means 2:280/1
// and 1 means 2:280/1.5.
struct Expected {
  const char* tag;
  const char* description;
  // For a Hudson area this holds the board number in decimal, such as "42", not a directory or
  // file name.
  const char* path;
  uint16_t base_type;
  uint8_t aka;
  uint8_t group;
  uint32_t attr;
};

// Each test here writes a tosser's files into the test directory, puts the path of the main one
// into its slot of import_paths, calls a single reader, and then checks the area list and the
// reports. Reports and areas pile up within a test unless it clears them, so a second import in
// the same test is checked against the sum of both.
class BinaryImportTest : public testing::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The order fixes the aka numbers in the tables: the first address gets index 0 and the second
    // index 1. Swapping these two calls would break each row with a nonzero aka.
    own("2:280/1");
    own("2:280/1.5");
  }
  // Compares the tags as a list first, so a missing area, an extra one or a wrong order fails
  // before any field is looked at. That ASSERT also keeps the loop from dereferencing the result
  // of area() for a tag that was not imported. It returns from this helper alone; the calling test
  // carries on after it.
  void expect_areas(const std::vector<Expected>& expected) {
    std::vector<std::string> want;
    for (const Expected& e : expected) want.push_back(e.tag);
    ASSERT_EQ(tags(), want);
    for (const Expected& e : expected) {
      const AreaRecord* a = area(e.tag);
      EXPECT_EQ(a->description, e.description) << e.tag;
      EXPECT_EQ(a->path, e.path) << e.tag;
      EXPECT_EQ(a->base_type, e.base_type) << e.tag;
      // The double negation turns a masked bit into 0 or 1, so each product is either the kind
      // constant or nothing. For kAreaSquish | kAreaEchomail the sum is just kKindEchomail.
      EXPECT_EQ(a->kind, kKindEchomail * !!(e.base_type & kAreaEchomail) +
                             kKindNetmail * !!(e.base_type & kAreaNetmail) +
                             kKindLocal * !!(e.base_type & kAreaLocal))
          << e.tag;
      EXPECT_EQ(a->aka, e.aka) << e.tag;
      EXPECT_EQ(a->group, e.group) << e.tag;
      EXPECT_EQ(a->default_attr, e.attr) << e.tag;
    }
  }
};

// ---- Fastecho ------------------------------------------------------------------------------

// Revision 5 area record: storage, type, group and the own-address index in the flags word.
Record fastecho5_area(const std::string& tag, uint8_t type, unsigned storage, unsigned group,
                      unsigned aka, const std::string& path, const std::string& description,
                      uint16_t board = 0) {
  // 164 bytes is the revision 5 record size, and the reader steps through the file by it. The
  // cut-short test depends on it too: three records make the 492 bytes in its message.
  Record r(164);
  r.text(0, tag).u8(41, type).u16(42, board);
  // The group starts at bit 3, the storage at bit 8 and the address index at bit 12. FIDO.General
  // with group 3, storage 2 and aka 1 gives 0x18 + 0x200 + 0x1000 = 0x1218. A group above 31 would
  // spill into the storage bits, and a storage above 15 into the address index.
  r.u16(46, static_cast<uint16_t>(group << 3 | storage << 8 | aka << 12));
  return r.text(66, path).text(122, description);
}

// Lays out a whole revision 5 file: header, two extension blocks, one 306-byte record, then the
// areas. The count written to the header is an argument of its own, not areas.size(), so that a
// test can announce more records than the file holds.
std::string fastecho5_file(const std::vector<Record>& areas, uint16_t area_count) {
  Record header(4644);
  header.u16(0, 5).u16(6, 1).u16(8, area_count).text(12, "C:\\FE\\NETMAIL\\");
  // The long at 4640 is the length of both extension blocks with their 6-byte heads: 10 + 6 + 84 =
  // 100. It has to change with the blocks, or the reader would look for the areas at the wrong
  // offset.
  header.u16(3250, 2).u32(4640, 10 + 6 + 84);
  Record other(10);  // a block of another kind, skipped
  // A block starts with a 16-bit kind and a 32-bit length that counts only the data after these
  // six bytes. Length 4 therefore puts the next block at offset 10.
  other.u16(0, 3).u32(2, 4);
  Record addresses(6 + 84);
  // Block kind 7 holds the addresses in entries of 42 bytes, so two of them take 84 and the second
  // begins at 6 + 42 = 48. The index in an area's flags word selects one of these entries.
  addresses.u16(0, 7).u32(2, 84).address(6, 2, 280, 1).address(6 + 42, 2, 280, 1, 5);
  std::string file = header.str() + other.str() + addresses.str() + Record(306).str();
  for (const Record& r : areas) file += r.str();
  return file;
}

// Covers the storage numbers: 0 is Hudson, 1 *.MSG, 2 Squish and 3 JAM, while 7 drops the area
// without a report and 5 ends up as *.MSG. Tags come out in lower case, and an empty description
// is replaced by the tag. The netmail path from the header becomes an area ahead of the others and
// keeps its trailing slash, whereas the one of FIDO.General is removed.
TEST_F(BinaryImportTest, FastechoRevision5) {
  take_all_kinds();
  config().import_paths[slot_fastecho] = dir.write(
      "fastecho.cfg",
      fastecho5_file({fastecho5_area("FIDO.General", 0, 2, 3, 1, "C:\\FE\\GENERAL\\", "General"),
                      fastecho5_area("NET.AREA", 1, 1, 0, 0, "/fe/net", ""),
                      fastecho5_area("BADMAIL", 2, 3, 0, 0, "/fe/bad", "Bad mail"),
                      fastecho5_area("HUDSON.ECHO", 0, 0, 1, 0, "", "On a board", 42),
                      fastecho5_area("PASS.THRU", 0, 7, 0, 0, "/fe/pass", "Passed"),
                      fastecho5_area("ODD.STORAGE", 0, 5, 0, 0, "/fe/odd", "")},
                     6));
  import_fastecho();
  // The streamed message is evaluated only when the expectation fails, which means there is at
  // least one report, so indexing element 0 does not touch an empty vector.
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  expect_areas({
      {"Netmail", "Netmail", "C:/FE/NETMAIL/", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"fido.general", "General", "C:/FE/GENERAL", kAreaSquish | kAreaEchomail, 1, 3, 0x100},
      {"net.area", "net.area", "/fe/net", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"badmail", "Bad mail", "/fe/bad", kAreaJam | kAreaLocal, 0, 0, 0x100},
      {"hudson.echo", "On a board", "42", kAreaHudson | kAreaEchomail, 0, 1, 0x100},
      {"odd.storage", "odd.storage", "/fe/odd", kAreaMsg | kAreaEchomail, 0, 0, 0x100},
  });
}

// The expected message follows from the record size: 25 * 164 = 4100 bytes wanted and 3 * 164 =
// 492 found. take_all_kinds is not called, so the header's netmail path adds no area either and
// the list can be expected to stay empty.
TEST_F(BinaryImportTest, FastechoBatchCutShort) {
  // Thirty records announced, three there: the first batch of 25 comes up short.
  std::string file = fastecho5_file({fastecho5_area("ECHO", 0, 2, 0, 0, "/fe/echo", ""),
                                     fastecho5_area("NET", 1, 1, 0, 0, "/fe/net", ""),
                                     fastecho5_area("LOCAL", 2, 1, 0, 0, "/fe/local", "")},
                                    30);
  config().import_paths[slot_fastecho] = dir.write("fe.cfg", file);
  import_fastecho();
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0],
            "Error reading " + dir.file("fe.cfg") + "! (got 492, wanted 4100)");
  EXPECT_TRUE(tags().empty());  // the first batch of 25 is never complete
}

TEST_F(BinaryImportTest, FastechoRevision4KeepsTheMainAddressAndRevision6ItsLayout) {
  Record header(4644);
  // Revision 4 is given no address blocks, only the main address at 2134. It is set to 2:280/1.5,
  // the second own address, so that the area's index 0 must be translated through the address to
  // reach aka 1; copying the index would give 0 and fail.
  header.u16(0, 4).u16(8, 1).address(2134, 2, 280, 1, 5);
  Record area4(160);
  // A revision 4 record is 160 bytes, with path and description 8 bytes earlier than in revision
  // 5, at 58 and 114. The flags word stays at 46, and 2 << 8 means Squish with group 0 and address
  // index 0.
  area4.text(0, "OLD.ECHO").u16(46, 2 << 8).text(58, "/fe/old").text(114, "Old one");
  config().import_paths[slot_fastecho] = dir.write("fe4.cfg", header.str() + area4.str());
  import_fastecho();
  ASSERT_NE(area("old.echo"), nullptr);
  EXPECT_EQ(area("old.echo")->aka, 1);  // the only entry is the header's main address
  EXPECT_EQ(area("old.echo")->description, "Old one");

  Record header6(4644);
  // The header holds 100 at 4638 and one record of 100 bytes stands before the areas, where
  // revision 5 has one of 306. With a single address block, the length at 4640 is 6 + 84 = 90.
  header6.u16(0, 6).u16(6, 1).u16(8, 2).u16(4638, 100).u16(3250, 2).u32(4640, 6 + 84);
  Record block(6 + 84);
  block.u16(0, 7).u32(2, 84).address(6, 2, 280, 1).address(48, 2, 280, 1, 5);
  Record echo6(190);
  // Revision 6 splits the fields of the old flags word: the low byte at 60 is the address index
  // and the high byte the group, so 1 | 7 << 8 = 0x0701 is address 1 in group 7. The storage has a
  // word of its own at 62, where 3 is JAM.
  echo6.text(0, "NEW.ECHO").u16(60, 1 | 7 << 8).u16(62, 3).text(82, "/fe/new").text(138, "New");
  Record odd6(190);
  // Storage 5 is an error in this revision: the area is left out with a report, whereas the same
  // number in a revision 5 file gives a *.MSG area.
  odd6.text(0, "ODD6").u16(62, 5);
  config().import_paths[slot_fastecho] = dir.write(
      "fe6.cfg", header6.str() + block.str() + Record(100).str() + echo6.str() + odd6.str());
  import_fastecho();
  // Nothing was cleared between the two imports, so a count of one also proves that the revision 4
  // file was read without a report.
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Unknown storage type found in Fastecho area!");
  ASSERT_NE(area("new.echo"), nullptr);
  EXPECT_EQ(area("new.echo")->base_type, kAreaJam | kAreaEchomail);
  EXPECT_EQ(area("new.echo")->aka, 1);
  EXPECT_EQ(area("new.echo")->group, 7);
  EXPECT_EQ(area("odd6"), nullptr);
}

// The four runs share one list of reports, so the expected messages stand in the order of the
// runs. A new case needs its message at the matching place.
TEST_F(BinaryImportTest, FastechoErrors) {
  Record header(4644);
  header.u16(0, 7);
  config().import_paths[slot_fastecho] = dir.write("fe7.cfg", header.str());
  import_fastecho();
  // One byte is not even enough for the 16-bit revision number. The next case has a valid revision
  // 5 but only 4000 of the 4644 header bytes, so the two reach the read error at different points.
  config().import_paths[slot_fastecho] = dir.write("short.cfg", header.str().substr(0, 1));
  import_fastecho();
  config().import_paths[slot_fastecho] =
      dir.write("cut.cfg", Record(4644).u16(0, 5).str().substr(0, 4000));
  import_fastecho();
  // This path is named but never written. Failing to open it gives two reports, the second with
  // errno 2, which is ENOENT.
  config().import_paths[slot_fastecho] = dir.file("none.cfg");
  import_fastecho();
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{
                                    "Unsupported Fastecho version!",
                                    "Error reading " + dir.file("short.cfg") + "!",
                                    "Error reading " + dir.file("cut.cfg") + "!",
                                    "Can't open " + dir.file("none.cfg") + "!",
                                    "Errno is: 2",
                                }));
  EXPECT_TRUE(tags().empty());
}

// ---- GEcho ---------------------------------------------------------------------------------

Record gecho_area(const std::string& tag, uint8_t type, uint8_t format, const std::string& path,
                  const std::string& description, uint16_t board = 0, uint8_t aka = 0,
                  uint8_t group = 0, uint8_t flags = 0) {
  // A record is a fixed part of 250 bytes plus two entries of 9 bytes, 268 in all. The file header
  // states the 250 and the 2, so these numbers must agree with gecho_area_file or the second area
  // is read from the wrong offset.
  Record r(250 + 2 * 9);
  r.text(0, tag).text(51, description).text(112, path).u16(224, board).u8(226, group);
  // Bit 0x10 of the flags byte at 227 marks a deleted area. The format byte at 242 is 1 for
  // Hudson, 2 for *.MSG, 3 for JAM and 5 for Squish; 0 is a pass-through area, which is not
  // imported.
  return r.u8(227, flags).u8(230, aka).u8(241, type).u8(242, format);
}

std::string gecho_area_file(const std::vector<Record>& areas) {
  Record head(10);
  // The three words are the size of this header, the size of the fixed part of a record and the
  // number of 9-byte entries after it. There is no record count, which is why an incomplete tail
  // simply ends the reading, without a report.
  head.u16(0, 10).u16(2, 250).u16(4, 2);
  std::string file = head.str();
  for (const Record& r : areas) file += r.str();
  return file + std::string(100, 'x');  // a record cut short at the end is not read
}

TEST_F(BinaryImportTest, GechoNewLayout) {
  take_all_kinds();
  Record setup(5605);
  // Level 3 at 3861 selects the newer layout, with addresses from 5067 in steps of 8 bytes and the
  // bad-messages board at 5495. Byte 12 is the recovery board. The special boards are checked
  // against areas already listed, so the area file is read first and Recovery comes last in the
  // table.
  setup.u16(0, 2).u8(3860, 1).u8(3861, 3).u8(12, 9).text(665, "C:\\GE\\NET\\");
  setup.address(5067, 2, 280, 1).address(5075, 2, 280, 1, 5).u16(5495, 7);
  config().import_paths[slot_gecho] = dir.write("SETUP.GE", setup.str());
  dir.write("AREAFILE.GE",
            gecho_area_file({gecho_area("GE.ECHO", 0, 5, "/ge/echo\\", "An echo", 0, 1, 2),
                             gecho_area("GE.NET", 1, 2, "/ge/net", ""),
                             gecho_area("GE.LOCAL", 2, 3, "/ge/local", "Local"),
                             gecho_area("GE.HUDSON", 0, 1, "", "", 7),
                             gecho_area("GE.DELETED", 0, 5, "/ge/del", "", 0, 0, 0, 0x10),
                             gecho_area("GE.PASSTHRU", 0, 0, "/ge/pass", "")}));
  import_gecho();
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  expect_areas({
      {"Netmail", "Netmail", "C:/GE/NET/", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"ge.echo", "An echo", "/ge/echo", kAreaSquish | kAreaEchomail, 1, 2, 0x100},
      {"ge.net", "ge.net", "/ge/net", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"ge.local", "Local", "/ge/local", kAreaJam | kAreaLocal, 0, 0, 0x100},
      {"ge.hudson", "ge.hudson", "7", kAreaHudson | kAreaEchomail, 0, 0, 0x100},
      // Board 7 is in use, so no bad-messages area; the recovery board 9 is free.
      {"Recovery", "Recovery", "9", kAreaHudson | kAreaLocal, 0, 0, 0x100},
  });
  // The reader replaces the setup file's path in the slot with that of the area file it found
  // beside it. A test that imports again therefore has to set the slot again.
  EXPECT_EQ(config().import_paths[slot_gecho], dir.file("areafile.ge"));
}

TEST_F(BinaryImportTest, GechoOldLayoutNetmailAndLocalAreas) {
  take_all_kinds();
  Record setup(4800);  // shorter than 5605 bytes: not an error
  // Level 1 selects the older layout, where the addresses start at 32. Byte 11 is the board for
  // duplicates, which appears as the Dupes area.
  setup.u16(0, 2).u8(3860, 1).u8(3861, 1).u8(11, 11);
  // From 4117 there is one netmail board byte for each own address. Entry 1 belongs to 2:280/1.5,
  // so its value 3 becomes the area net1 on board 3.
  setup.address(32, 2, 280, 1).address(40, 2, 280, 1, 5).u8(4117 + 1, 3);
  setup.text(3701, "/ge/received").u8(4116, 5).text(3863, "/ge/bad");
  config().import_paths[slot_gecho] = dir.write("setup.ge", setup.str());
  dir.write("areafile.ge", gecho_area_file({gecho_area("OLD.ECHO", 0, 2, "/ge/old", "", 0, 1)}));
  import_gecho();
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // No netmail path is set in this setup file, yet the Netmail area is listed with an empty path.
  // Received_Netmail and Sent_Netmail are netmail areas without the low attribute bit that Netmail
  // and net1 have. In this layout the special areas come before those of the area file.
  expect_areas({
      {"Netmail", "Netmail", "", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"net1", "Netmail (2:280/1.5)", "3", kAreaHudson | kAreaNetmail, 1, 0, 0x101},
      {"Received_Netmail", "Received_Netmail", "/ge/received", kAreaMsg | kAreaNetmail, 0, 0,
       0x100},
      {"Sent_Netmail", "Sent_Netmail", "5", kAreaHudson | kAreaNetmail, 0, 0, 0x100},
      {"Bad_Messages", "Bad_Messages", "/ge/bad", kAreaMsg | kAreaLocal, 0, 0, 0x100},
      {"Dupes", "Dupes", "11", kAreaHudson | kAreaLocal, 0, 0, 0x100},
      {"old.echo", "old.echo", "/ge/old", kAreaMsg | kAreaEchomail, 1, 0, 0x100},
  });
}

TEST_F(BinaryImportTest, GechoErrors) {
  struct Case {
    uint16_t revision;
    uint8_t mark;
    uint8_t level;
    const char* message;
  };
  // Each row spoils one check: revision 2, then mark 1, then a level other than 0. The last row
  // passes all three and fails on the area file, so no areafile.ge may exist in the directory
  // before this loop has run.
  const Case kCases[] = {
      {3, 1, 3, "System file revision level mismatch"},
      {2, 0, 3, "System file revision level mismatch"},
      {2, 1, 0, "This is an older, unsupported version of GEcho."},
      {2, 1, 3, "Unable to open AREAFILE.GE"},
  };
  for (const Case& c : kCases) {
    captured_reports().clear();
    Record setup(5605);
    setup.u16(0, c.revision).u8(3860, c.mark).u8(3861, c.level);
    config().import_paths[slot_gecho] = dir.write("setup.ge", setup.str());
    import_gecho();
    EXPECT_EQ(captured_reports(), std::vector<std::string>{c.message});
  }
  // The last row of the loop left a valid setup.ge on disk, so this run gets as far as the area
  // file, whose 3 bytes are fewer than the 10 of its header.
  config().import_paths[slot_gecho] = dir.file("setup.ge");
  dir.write("areafile.ge", "abc");
  captured_reports().clear();
  import_gecho();
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Error reading AREAFILE header"});
  config().import_paths[slot_gecho] = dir.file("missing.ge");
  captured_reports().clear();
  import_gecho();
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Unable to open SETUP.GE"});
  EXPECT_TRUE(tags().empty());
}

// ---- Fmail ---------------------------------------------------------------------------------

Record fmail_config() {
  Record c(8192);
  // Addresses are 10 bytes apart from offset 46. The words from 206 hold a netmail board for each
  // address, so 206 + 2 is the entry of 2:280/1.5 and its 4 becomes net1 on board 4. The word at
  // 476 is the board for bad messages.
  c.address(46, 2, 280, 1).address(56, 2, 280, 1, 5).u16(206 + 2, 4).text(560, "/fm/net");
  return c.text(992, "/fm/personal").u16(476, 8);
}

Record fmail_new_area(const std::string& tag, uint8_t flags, const std::string& jam, uint16_t board,
                      const std::string& description = "", uint8_t active = 1, uint16_t aka = 0,
                      uint8_t group = 0) {
  Record r(900);
  // The reader takes an area only if the byte at 106 is set. In the byte at 107, 0 is echomail and
  // 1 local, and 2 has the area skipped. A path at 111 makes it a JAM area; with an empty path the
  // board at 172 is used, and with neither there is no area.
  r.text(4, tag).text(55, description).u8(106, active).u8(107, flags).text(111, jam);
  return r.u16(172, board).u16(233, aka).u8(235, group);
}

TEST_F(BinaryImportTest, FmailNewAreaFile) {
  take_all_kinds();
  config().import_paths[slot_fmail] = dir.write("fmail.cfg", fmail_config().str());
  Record head(50);
  // The header announces six records of 900 bytes. Because there is a count, the sixth record with
  // only 200 bytes is a reported error, unlike the silent tail of the GEcho file; the five
  // complete records before it are still processed.
  head.text(0, "FMAIL area file").u16(46, 6).u16(48, 900);
  std::string file = head.str() +
                     fmail_new_area("FM.JAM", 0, "/fm/jam\\", 0, "Jam echo", 1, 1, 4).str() +
                     fmail_new_area("FM.LOCAL", 1, "", 12).str() +
                     fmail_new_area("FM.INACTIVE", 0, "/fm/x", 0, "", 0).str() +
                     fmail_new_area("FM.SKIPPED", 2, "/fm/y", 0).str() +
                     fmail_new_area("FM.NOBASE", 0, "", 0).str();
  dir.write("fmail.ar", file + std::string(200, '\0'));  // the sixth record is cut short
  import_fmail();
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Error reading Fmail area file!"});
  // A backslash at the end of a JAM path is turned into a slash and kept, so "/fm/jam\" becomes
  // "/fm/jam/". The GEcho reader removes it from a Squish path.
  expect_areas({
      {"Netmail", "Netmail", "/fm/net", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"net1", "Netmail (2:280/1.5)", "4", kAreaHudson | kAreaNetmail, 1, 0, 0x101},
      {"Personal_Mail", "Personal_Mail", "/fm/personal", kAreaMsg | kAreaLocal, 0, 0, 0x100},
      {"Bad_Messages", "Bad_Messages", "8", kAreaHudson | kAreaLocal, 0, 0, 0x100},
      {"fm.jam", "Jam echo", "/fm/jam/", kAreaJam | kAreaEchomail, 1, 4, 0x100},
      {"fm.local", "fm.local", "12", kAreaHudson | kAreaLocal, 0, 0, 0x100},
  });
  EXPECT_EQ(config().import_paths[slot_fmail], dir.file("fmail.ar"));
}

TEST_F(BinaryImportTest, FmailOldAreaFileFromOffsetZero) {
  config().import_paths[slot_fmail] = dir.write("fmail.cfg", fmail_config().str());
  // The old file has no header: 768-byte records start at offset 0, with the board at 80, the
  // address index at 82, the active byte at 94, the local byte at 95 and the tag at 129. The 100
  // bytes left over at the end are ignored without a report.
  Record echo(768);
  echo.text(25, "Old echo").u8(76, 2).u16(80, 17).u16(82, 1).u8(94, 1).text(129, "OLD.ECHO");
  Record local(768);
  local.u16(80, 18).u8(94, 1).u8(95, 1).text(129, "OLD.LOCAL");
  // Board 0 means that the area has no message base, so this one is dropped although it is active.
  Record no_board(768);
  no_board.u8(94, 1).text(129, "NO.BOARD");
  dir.write("fmail.ar", echo.str() + local.str() + no_board.str() + std::string(100, '\0'));
  import_fmail();
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // Netmail and local areas are not taken without their options.
  expect_areas({{"old.echo", "Old echo", "17", kAreaHudson | kAreaEchomail, 1, 2, 0x100}});
}

TEST_F(BinaryImportTest, FmailErrors) {
  // 5000 bytes are fewer than the 8192 of the configuration record. The second run has a complete
  // record and fails only because no fmail.ar lies beside it.
  config().import_paths[slot_fmail] = dir.write("short.cfg", std::string(5000, '\0'));
  import_fmail();
  config().import_paths[slot_fmail] = dir.write("fmail.cfg", fmail_config().str());
  import_fmail();
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{
                                    "Error reading " + dir.file("short.cfg") + "!",
                                    "Can't open " + dir.file("fmail.ar") + "!",
                                }));
}

// ---- The record area file ------------------------------------------------------------------

Record area_record(const std::string& tag, uint8_t type, uint8_t format, const std::string& path,
                   const std::string& description = "", uint16_t point = 0, uint8_t group = 0) {
  Record r(400);
  // The format byte at 103 is 0 for Hudson, 1 for *.MSG, 3 for Squish and 4 for JAM. Format 2 is
  // pass-through and 9 is unknown; both leave the area out without a report, as does an empty tag.
  r.counted(0, tag).counted(41, description).u8(102, type).u8(103, format).counted(104, path);
  // The own address is stored in full instead of as an index, and the reader looks it up: point 5
  // gives 2:280/1.5 and so aka 1, point 0 gives aka 0.
  return r.address(230, 2, 280, 1, point).u8(238, group);
}

TEST_F(BinaryImportTest, RecordAreaFile) {
  take_all_kinds();
  config().import_paths[slot_record_areas] =
      dir.write("areas.xm", area_record("XM.ECHO", 0, 3, "/xm/echo", "An echo", 5, 6).str() +
                                area_record("XM.NET", 1, 1, "/xm/net").str() +
                                area_record("XM.LOCAL", 2, 4, "/xm/local", "Local").str() +
                                area_record("XM.HUDSON", 0, 0, "", "Board four").str() +
                                area_record("XM.PASS", 0, 2, "/xm/pass").str() +
                                area_record("", 0, 3, "/xm/unused").str() +
                                area_record("XM.FUTURE", 0, 9, "/xm/future").str() +
                                area_record("XM.CUT", 0, 3, "/xm/cut").str().substr(0, 300));
  import_record_area_file();
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // The Hudson record holds no board number. Its board is its position in the file counted from 1,
  // and XM.HUDSON is the fourth record, hence the path "4". Inserting a record before it changes
  // this expectation.
  expect_areas({
      {"xm.echo", "An echo", "/xm/echo", kAreaSquish | kAreaEchomail, 1, 6, 0x100},
      {"xm.net", "xm.net", "/xm/net", kAreaMsg | kAreaNetmail, 0, 0, 0x101},
      {"xm.local", "Local", "/xm/local", kAreaJam | kAreaLocal, 0, 0, 0x100},
      {"xm.hudson", "Board four", "4", kAreaHudson | kAreaEchomail, 0, 0, 0x100},
  });
  config().import_paths[slot_record_areas] = dir.file("none.xm");
  import_record_area_file();
  EXPECT_EQ(captured_reports(),
            std::vector<std::string>{"Can't open " + dir.file("none.xm") + "!"});
}

// ---- The area base -------------------------------------------------------------------------

Record areabase_record(const std::string& tag, uint8_t type, uint8_t format,
                       const std::string& path, uint8_t aka_number = 0,
                       const std::string& description = "", uint8_t first = 0) {
  Record r(396);
  // A nonzero byte at 0 marks a record that is not in use. The group at 185 is fixed to 1 here,
  // which is why each expected row has group 1.
  r.u8(0, first).u8(1, type).counted(63, tag).counted(124, description).u8(185, 1);
  // The address number counts from 1: 2 is the second address and gives aka 1, while 1 gives aka
  // 0. A 0, as in AB.LOCAL, also ends up as aka 0.
  return r.u8(191, aka_number).u8(259, format).counted(260, path);
}

TEST_F(BinaryImportTest, AreaBeside) {
  take_all_kinds();
  // The addresses start at 333 in entries of 34 bytes, and 680 bytes are room for twenty of them.
  // The reader needs the whole 1013 bytes, as the error test below shows with a file of 400.
  Record main(333 + 680);
  main.address(333, 2, 280, 1).address(333 + 34, 2, 280, 1, 5);
  config().import_paths[slot_areabase] = dir.write("wtrgate.cfg", main.str());
  // The records follow a head of 26 bytes. AB.CUT lacks just its last byte, and that is enough for
  // it to be left out, without a report.
  dir.write("AREABASE.TDB", Record(26).str() +
                                areabase_record("AB.ECHO", 0, 2, "/ab/echo", 2, "Echo").str() +
                                areabase_record("AB.NET", 1, 1, "/ab/net", 1).str() +
                                areabase_record("AB.LOCAL", 2, 3, "/ab/local").str() +
                                areabase_record("AB.GONE", 0, 2, "/ab/gone", 0, "", 1).str() +
                                areabase_record("AB.PASS", 0, 0, "/ab/pass").str() +
                                areabase_record("AB.CUT", 0, 2, "/ab/cut").str().substr(0, 395));
  import_areabase();
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  expect_areas({
      {"ab.echo", "Echo", "/ab/echo", kAreaSquish | kAreaEchomail, 1, 1, 0x100},
      {"ab.net", "ab.net", "/ab/net", kAreaMsg | kAreaNetmail, 0, 1, 0x101},
      {"ab.local", "ab.local", "/ab/local", kAreaJam | kAreaLocal, 0, 1, 0x100},
  });
  EXPECT_EQ(config().import_paths[slot_areabase], dir.file("areabase.tdb"));
}

TEST_F(BinaryImportTest, AreaBaseErrors) {
  config().import_paths[slot_areabase] = dir.write("short.cfg", std::string(400, '\0'));
  import_areabase();
  // 1013 zero bytes are long enough to pass as the main file, so the failure moves on to the area
  // base missing beside it.
  config().import_paths[slot_areabase] = dir.write("wtrgate.cfg", std::string(1013, '\0'));
  import_areabase();
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{
                                    "Error reading " + dir.file("short.cfg") + "!",
                                    "Can't open " + dir.file("areabase.tdb") + "!",
                                }));
}

TEST_F(BinaryImportTest, HudsonBoardFree) {
  std::string line = "ECHOAREA \"b\" B12 12 -H";
  ConfigReader().read_line(line, 1);
  line = "ECHOAREA \"m\" M13 13";
  ConfigReader().read_line(line, 2);
  EXPECT_FALSE(hudson_board_free(12));
  // 256 + 12 = 268 has the same low byte as board 12 and is not free either.
  EXPECT_FALSE(hudson_board_free(256 + 12));
  EXPECT_TRUE(hudson_board_free(13));  // a *.MSG area's path is no board
  EXPECT_TRUE(hudson_board_free(1));
}

// ---- All readers in their turn -------------------------------------------------------------

// Every reader offers "shared" and an area of its own, and ketlo.cfg names the files in the
// reverse order: the list shows squish.cfg first, then the slots in their order with our own
// FIDOCONFIG last; of the equal tags the first read wins, and ketlo.cfg's MINE beats them all.
TEST_F(BinaryImportTest, EveryReaderInItsTurn) {
  // "mine" differs from ketlo.cfg's MINE only in case and still counts as the same tag, so it adds
  // nothing to the list.
  dir.write("squish.cfg",
            "EchoArea   shared /squish/shared -$\n"
            "EchoArea   mine /squish/mine\n"
            "EchoArea   squish.only /squish/only\n");
  // The first line of an areas.bbs is a heading and gives no area. After it the path comes before
  // the tag, the reverse of squish.cfg.
  dir.write("areas.bbs", "header\n/bbs/shared shared\n/bbs/only bbs.only\n");
  dir.write("fastecho.cfg", fastecho5_file({fastecho5_area("SHARED", 0, 2, 0, 0, "/fe/shared", ""),
                                            fastecho5_area("FE.ONLY", 0, 2, 0, 0, "/fe/only", "")},
                                           2));
  dir.write("setup.ge", Record(5605).u16(0, 2).u8(3860, 1).u8(3861, 3).str());
  dir.write("areafile.ge", gecho_area_file({gecho_area("SHARED", 0, 5, "/ge/shared", ""),
                                            gecho_area("GE.ONLY", 0, 5, "/ge/only", "")}));
  dir.write("areas.xm", area_record("SHARED", 0, 3, "/xm/shared").str() +
                            area_record("XM.ONLY", 0, 3, "/xm/only").str());
  // An all-zero record is a valid configuration: it names no addresses and no special areas, so
  // this file contributes only what fmail.ar holds.
  dir.write("fmail.cfg", Record(8192).str());
  dir.write("fmail.ar", Record(50).text(0, "fmail").u16(46, 2).u16(48, 900).str() +
                            fmail_new_area("SHARED", 0, "/fm/shared", 0).str() +
                            fmail_new_area("FM.ONLY", 0, "/fm/only", 0).str());
  dir.write("soup.cfg", "Newsgroup   shared /news/shared n\nNewsgroup   soup.only /news/only n\n");
  dir.write("wtrgate.cfg", Record(333 + 680).str());
  dir.write("areabase.tdb", Record(26).str() + areabase_record("SHARED", 0, 2, "/ab/shared").str() +
                                areabase_record("AB.ONLY", 0, 2, "/ab/only").str());
  dir.write("fido.cfg", "EchoArea shared /fc/shared\nEchoArea fc.only /fc/only\n");
  dir.write("ketlo.cfg",
            "ECHOAREA \"Mine\" MINE /ketlo/mine\n"
            "FIDOCONFIG fido.cfg\n"
            "WTRGATECFG wtrgate.cfg\n"
            "SOUP2SQCFG soup.cfg\n"
            "FMAILCFG fmail.cfg\n"
            "XMAILCFG areas.xm\n"
            "GECHOCFG setup.ge\n"
            "FASTECHOCFG fastecho.cfg\n"
            "AREASBBS areas.bbs\n"
            "SQUISHCFG squish.cfg\n");
  read_config(dir.path(), nullptr);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // Each reader's own tag proves that it ran, and its place shows when. "shared" appears once, and
  // the empty report list above shows that the later duplicates are dropped silently.
  EXPECT_EQ(tags(), (std::vector<std::string>{"MINE", "shared", "squish.only", "bbs.only",
                                              "fe.only", "ge.only", "xm.only", "fm.only",
                                              "soup.only", "ab.only", "fc.only"}));
  // The path tells which of the nine "shared" entries was kept, since the tag alone looks the same
  // from any of them.
  EXPECT_EQ(area("shared")->path, "/squish/shared");
  EXPECT_EQ(area("MINE")->path, "/ketlo/mine");
}

}  // namespace
}  // namespace ketlo

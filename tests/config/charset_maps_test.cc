// The map files as other tools write them, the caches and miss lists, the per-area rules, and
// the files ketmaps writes read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "charset_file_util.h"
#include "config/charset_maps.h"
#include "config/charset_rules.h"
#include "config/config.h"
#include "config/config_reader.h"
#include "config_test_util.h"
#include "core/area.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// Checks the lookup of character set maps in readmaps.dat and writmaps.dat, and the rules that
// give areas their input and output sets. Tests write map files into a temporary directory, which
// the fixture makes the configuration directory, and load from it; a map that is found becomes
// current_charset_map(). A load answers 1 for a map found, 0 for a file without it and -1 for a
// file that cannot be used. Maps and misses are remembered between calls, so the order of loads
// and file changes inside a test matters.
class CharsetMapsTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    config().config_dir = dir.path();
  }
  // Replaces the whole file and leaves the remembered maps and misses alone; a test that wants the
  // new contents searched for a missed name has to call charset_maps_reset() first.
  void write_read_maps(const std::vector<std::string>& records) {
    dir.write("readmaps.dat", map_file(records));
  }
  TempDir dir;
};

// A read map is chosen by its source name and its level together. LATIN-1 is in the file at both
// levels, with the level 2 record first, so the fill letters 'B' and 'C' tell which record was
// taken. GERMAN exists at level 1 only, and asking for level 2 gives a plain 0 without a report.
TEST_F(CharsetMapsTest, ReadMapsAreFoundByNameAndLevelAnyCase) {
  write_read_maps({map_record("GERMAN", "IBMPC", 1, 'A'), map_record("LATIN-1", "IBMPC", 2, 'B'),
                   map_record("LATIN-1", "IBMPC", 1, 'C')});
  EXPECT_EQ(load_charset_map("latin-1", 1, MapDirection::read), 1);
  EXPECT_EQ(current_charset_map().source, "LATIN-1");
  EXPECT_EQ(current_charset_map().table[5][1], 'C');
  EXPECT_EQ(load_charset_map("Latin-1", 2, MapDirection::read), 1);
  EXPECT_EQ(current_charset_map().table[5][1], 'B');
  EXPECT_EQ(load_charset_map("GERMAN", 2, MapDirection::read), 0);
  EXPECT_TRUE(captured_reports().empty());
}

// The record has level 7 and the load asks for level 2, yet it is found: for writing, the level
// plays no part. The name is compared with the target, so IBMPC, which is only the source here, is
// not found.
TEST_F(CharsetMapsTest, WriteMapsAreFoundByTargetAlone) {
  dir.write("writmaps.dat", map_file({map_record("IBMPC", "LATIN-1", 7, 'W')}));
  EXPECT_EQ(load_charset_map("LATIN-1", 2, MapDirection::write), 1);
  EXPECT_EQ(current_charset_map().table[0][1], 'W');
  EXPECT_EQ(load_charset_map("IBMPC", 2, MapDirection::write), 0);
}

// The level 2 record of SWEDISH comes first in the file, so the answer 1 shows that level 1 is
// tried first whatever the file order. The map behind the answer is also left as the current one,
// which the 'y' proves.
TEST_F(CharsetMapsTest, LevelIsOneBeforeTwoAndZeroWhenAbsent) {
  write_read_maps({map_record("SWEDISH", "IBMPC", 2, 'x'), map_record("SWEDISH", "IBMPC", 1, 'y'),
                   map_record("KOI8-R", "IBMPC", 2, 'z')});
  EXPECT_EQ(charset_level("swedish"), 1);
  EXPECT_EQ(current_charset_map().table[0][1], 'y');
  EXPECT_EQ(charset_level("KOI8-R"), 2);
  EXPECT_EQ(charset_level("CP1251"), 0);
}

TEST_F(CharsetMapsTest, AMissIsRememberedAndTheFileNotSearchedAgain) {
  write_read_maps({map_record("GERMAN", "IBMPC", 1, 'A')});
  EXPECT_EQ(load_charset_map("KOI8-R", 2, MapDirection::read), 0);
  // The file now has the map, but the earlier miss still answers for it.
  write_read_maps({map_record("KOI8-R", "IBMPC", 2, 'K')});
  EXPECT_EQ(load_charset_map("KOI8-R", 2, MapDirection::read), 0);
  // The miss is for this level only.
  EXPECT_EQ(load_charset_map("KOI8-R", 1, MapDirection::read), 0);
  charset_maps_reset();
  EXPECT_EQ(load_charset_map("KOI8-R", 2, MapDirection::read), 1);
}

// Eleven names are missed, SET0 to SET10. The first ten fill the list; the eleventh is not kept
// and pushes none of the others out. After the file gains both maps, SET9 is still answered from
// the list with 0, while SET10 is searched for again and found.
TEST_F(CharsetMapsTest, TheMissListHoldsTenNames) {
  write_read_maps({map_record("GERMAN", "IBMPC", 1, 'A')});
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(load_charset_map("SET" + std::to_string(i), 2, MapDirection::read), 0);
  write_read_maps({map_record("SET9", "IBMPC", 2, '9'), map_record("SET10", "IBMPC", 2, 'T')});
  EXPECT_EQ(load_charset_map("SET9", 2, MapDirection::read), 0);
  EXPECT_EQ(load_charset_map("SET10", 2, MapDirection::read), 1);
}

TEST_F(CharsetMapsTest, TheCacheKeepsTheTwoMapsUsedLast) {
  write_read_maps({map_record("A", "IBMPC", 2, 'a'), map_record("B", "IBMPC", 2, 'b'),
                   map_record("C", "IBMPC", 2, 'c')});
  ASSERT_EQ(load_charset_map("A", 2, MapDirection::read), 1);
  ASSERT_EQ(load_charset_map("B", 2, MapDirection::read), 1);
  ASSERT_EQ(load_charset_map("A", 2, MapDirection::read), 1);  // A is now the one used last
  ASSERT_EQ(load_charset_map("C", 2, MapDirection::read), 1);  // and C takes B's place
  // With the file gone, only a remembered map can still be loaded. B is asked for last: it has
  // lost its place, so the load has to go to the file and gives -1.
  std::remove(dir.file("readmaps.dat").c_str());
  EXPECT_EQ(load_charset_map("A", 2, MapDirection::read), 1);
  EXPECT_EQ(current_charset_map().table[0][1], 'a');
  EXPECT_EQ(load_charset_map("C", 2, MapDirection::read), 1);
  EXPECT_EQ(load_charset_map("B", 2, MapDirection::read), -1);
}

// Five bytes are too few for the header. This gives -1 like a missing file, but here the user is
// also told, with the full path in the message.
TEST_F(CharsetMapsTest, AFileCutShortInItsHeaderIsReported) {
  dir.write("readmaps.dat", std::string(5, 'x'));
  EXPECT_EQ(load_charset_map("GERMAN", 1, MapDirection::read), -1);
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Error reading " + dir.file("readmaps.dat") + "!");
}

TEST_F(CharsetMapsTest, ARecordCutShortEndsTheFile) {
  std::string bytes = map_file({map_record("GERMAN", "IBMPC", 1, 'A')});
  // The second record stops after 200 bytes, before its end. It counts as absent rather than as a
  // read error, and the complete record before it stays usable.
  bytes += map_record("KOI8-R", "IBMPC", 2, 'K').substr(0, 200);
  dir.write("readmaps.dat", bytes);
  EXPECT_EQ(load_charset_map("KOI8-R", 2, MapDirection::read), 0);
  EXPECT_EQ(load_charset_map("GERMAN", 1, MapDirection::read), 1);
  EXPECT_TRUE(captured_reports().empty());
}

// Running without map files is a normal set-up, so the -1 comes without a report.
TEST_F(CharsetMapsTest, NoMapFilesIsNoErrorBox) {
  EXPECT_EQ(load_charset_map("LATIN-1", 2, MapDirection::read), -1);
  EXPECT_EQ(load_charset_map("LATIN-1", 2, MapDirection::write), -1);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(CharsetMapsTest, RecordsSurviveEncodingAndDecoding) {
  const std::string raw = map_record("KOI8-R", "IBMPC", 2, 'q');
  // Decoding works on the raw bytes of one record, without the file header that map_file puts in
  // front.
  const CharsetMap map = decode_charset_map(reinterpret_cast<const uint8_t*>(raw.data()));
  EXPECT_EQ(map.level, 2);
  EXPECT_EQ(map.source, "KOI8-R");
  EXPECT_EQ(map.target, "IBMPC");
  const auto encoded = encode_charset_map(map);
  // Everything but the uninterpreted bytes (0-5, 8-15), which are written as zeros.
  EXPECT_EQ(std::string(encoded.begin() + 16, encoded.end()), raw.substr(16));
  EXPECT_EQ(encoded[6], 2);
}

// ketmaps writes the files from the built-in table; the reader above reads them back.
TEST_F(CharsetMapsTest, FilesWrittenByKetmapsAreReadBack) {
  // The program gets the code page, the directory to write to and one set beyond its usual ones.
  // Its normal output is dropped, and a status of 0 from system() means that it ran and succeeded.
  const std::string command =
      std::string(KETLO_BINARY_DIR) + "/ketmaps --page CP866 " + dir.path() + " CP1257 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Also makes the KOI8-R map current, which the next check depends on. The table starts at byte
  // 0x80, so 0xF0 is row 0x70, and column 1 holds the resulting byte.
  EXPECT_EQ(charset_level("KOI8-R"), 2);
  // KOI8-R 0xF0 is the capital Pe, CP866 0x8F.
  EXPECT_EQ(current_charset_map().table[0xF0 - 0x80][1], 0x8F);
  EXPECT_EQ(charset_level("GERMAN"), 1);
  EXPECT_EQ(charset_level("CP1257"), 2);  // the extra set
  EXPECT_EQ(load_charset_map("LATIN-1", 2, MapDirection::write), 1);
  EXPECT_EQ(load_charset_map("ASCII", 2, MapDirection::write), 1);
  // CP866 0x8F (Pe) has no ASCII form.
  EXPECT_EQ(current_charset_map().table[0x0F][1], '?');
  std::vector<CharsetMap> maps;
  // Reads all the records at once instead of searching for one, to check that every read map leads
  // to IBMPC, even though the files were made for CP866.
  ASSERT_TRUE(read_charset_file(MapDirection::read, &maps));
  for (const CharsetMap& map : maps) EXPECT_EQ(map.target, "IBMPC");
}

TEST_F(CharsetMapsTest, KetmapsRefusesASetItCannotMap) {
  for (const char* set : {"NOSUCH", "ISO-8859-5"}) {
    const std::string command =
        std::string(KETLO_BINARY_DIR) + "/ketmaps " + dir.path() + " " + set + " 2> /dev/null";
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only after a normal exit, hence the order. Comparing with
    // exactly 1 also tells a refusal from the shell's 127 for a program it could not find.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << set;
    // The refusal has to come before anything is written. Both rounds share one directory, so a
    // file left by the first set would show up in the second as well.
    EXPECT_FALSE(std::filesystem::exists(dir.file("readmaps.dat"))) << set;
  }
}

// ---- ConvertOutput and AssumeCharset rules.

class CharsetRulesTest : public ConfigFixture {
 protected:
  // The list takes over the area; the pointer handed back is for looking at it only.
  AreaRecord* add_area(const std::string& tag) {
    auto area = area_new();
    area->tag = tag;
    return area_insert(std::move(area));
  }
};

// Only a star at one end counts, and letter case does not. "*.GER" needs the dot too, so the tag
// GER fails. A star in the middle matches nothing, and a pattern without a star does not match
// even its own text here.
TEST_F(CharsetRulesTest, PatternsMatchTheStartOrTheEndOfATag) {
  struct Case {
    const char* pattern;
    const char* tag;
    bool match;
  };
  const Case cases[] = {
      {"*.GER", "FIDO.GER", true},  {"*.ger", "Net.Ger", true},  {"*.GER", "GER", false},
      {"FIDO*", "fido.test", true}, {"FIDO*", "NETFIDO", false}, {"*", "ANY", true},
      {"A*B", "AB", false},         {"A*B", "AXB", false},       {"TAG", "TAG", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(charset_pattern_match(c.pattern, c.tag), c.match) << c.pattern << " " << c.tag;
}

TEST_F(CharsetRulesTest, OutputRulesThenAssumeRulesInFileOrder) {
  AreaRecord* ger = add_area("NET.GER");
  AreaRecord* fido = add_area("FIDO.GER");
  AreaRecord* ru = add_area("RU.TALK");
  AreaRecord* other = add_area("A.B");
  // NET.GER fits only the first rule, and FIDO.GER the first two. "ru.talk" has no star and is
  // taken as a whole tag in any case. "A*B" reaches no area, so A.B keeps the default ASCII.
  config().convert_output_rules = {
      {"LATIN-1", "*.GER"}, {"CP850", "FIDO*"}, {"KOI8-R", "ru.talk"}, {"MAC", "A*B"}};
  // RU.TALK fits all three rules and ends with the last, KOI8-R; A.B fits only the star and gets
  // UTF-8.
  config().assume_charset_rules = {{"CP866", "RU.TALK"}, {"UTF-8", "*"}, {"KOI8-R", "RU.TALK"}};
  apply_charset_rules();
  EXPECT_EQ(ger->charset_out, "LATIN-1");
  EXPECT_EQ(fido->charset_out, "CP850");  // the later rule wins
  EXPECT_EQ(ru->charset_out, "KOI8-R");
  EXPECT_EQ(other->charset_out, "ASCII");
  EXPECT_EQ(ru->charset_in, "KOI8-R");
  EXPECT_EQ(other->charset_in, "UTF-8");
  // The rules are used up once applied, so a second call would have none left to work through.
  EXPECT_TRUE(config().convert_output_rules.empty());
  EXPECT_TRUE(config().assume_charset_rules.empty());
}

// FIRST stands before the default lines and keeps IBMPC and ASCII. SECOND comes after them and
// takes CP866 and LATIN-1. RU.LOCAL gets the same defaults, but the rules at the end of the file
// replace both with KOI8-R and UTF-8.
TEST_F(CharsetRulesTest, ReadConfigAppliesTheRulesAndTheDefaults) {
  TempDir dir;
  dir.write("ketlo.cfg",
            "LocalArea \"1\" FIRST /tmp/first\n"
            "DefaultOutput LATIN-1\nDefaultInput CP866\n"
            "LocalArea \"2\" SECOND /tmp/second\nLocalArea \"3\" RU.LOCAL /tmp/ru\n"
            "ConvertOutput UTF-8 RU.*\nAssumeCharset KOI8-R RU.LOCAL\n");
  read_config(dir.path(), nullptr);
  // The text after << is evaluated only if the check fails, and then there is a first report to
  // show.
  ASSERT_TRUE(captured_reports().empty()) << captured_reports()[0];
  std::vector<std::string> sets;
  for (AreaRecord* area = area_list().head; area; area = area->next)
    sets.push_back(area->tag + " " + area->charset_in + " " + area->charset_out);
  // Sorted because the order of the area list is not what is checked here.
  std::sort(sets.begin(), sets.end());
  EXPECT_EQ(sets, (std::vector<std::string>{"FIRST IBMPC ASCII", "RU.LOCAL KOI8-R UTF-8",
                                            "SECOND CP866 LATIN-1"}));
}

}  // namespace
}  // namespace ketlo::testing

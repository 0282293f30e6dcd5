// Translation of messages read and written: every supported set into the display page through
// map files and through iconv, the map entries and levels, the set a message names, UTF-8
// characters the page lacks and cut between pieces, and the CHRS line of a message written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "charset_file_util.h"
#include "config/charset_maps.h"
#include "config/charset_table.h"
#include "config/config.h"
#include "message/charset.h"
#include "message/txtblock.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class CharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    config().config_dir = dir.path();
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    reset_program_state();
  }
  static std::string chrs(const std::string& name, int level) {
    return "\x01"
           "CHRS: " +
           name + " " + std::to_string(level);
  }
  // The text as a message with this control information shows it.
  static std::string read_as(const std::string& control, const std::string& text) {
    ReadTranslation translation(control);
    std::string piece = text;
    translation.piece(piece, true);
    return piece;
  }
  TempDir dir;
};

struct SetCase {
  const char* set;
  int level;
  CodePageId page;
  const char* bytes;
  const char* local;
};

// Letters of each set and the same letters in the display page; "?" where the page lacks one.
const SetCase kSets[] = {
    {"LATIN-1", 2, CodePageId::cp437,
     "Gr\xFC\xDF"
     "e \xE4\xF6 \xA4",
     "Gr\x81\xE1"
     "e \x84\x94 ?"},
    {"CP850", 2, CodePageId::cp437, "\x8E\xD0", "\x8E?"},
    {"CP1252", 2, CodePageId::cp850, "\xC7\xE1", "\x80\xA0"},
    {"KOI8-R", 2, CodePageId::cp866, "\xF0\xD2\xC9\xD7\xC5\xD4", "\x8F\xE0\xA8\xA2\xA5\xE2"},
    {"KOI8-U", 2, CodePageId::cp866, "\xA4\xB4", "\xF3\xF2"},
    {"CP1251", 2, CodePageId::cp866, "\xCF\xF0\xE8\xE2\xE5\xF2", "\x8F\xE0\xA8\xA2\xA5\xE2"},
    {"ISO-8859-5", 2, CodePageId::cp866, "\xBF\xE0", "\x8F\xE0"},
    {"MAC", 2, CodePageId::cp437, "\x8A", "\x84"},
    {"CP866", 2, CodePageId::cp437, "\x8F\xE0 ok", "?? ok"},
    {"GERMAN", 1, CodePageId::cp437, "[\\]{|}~ A", "\x8E\x99\x9A\x84\x94\x81\xE1 A"},
    {"SWEDISH", 1, CodePageId::cp850, "}", "\x86"},
};

TEST_F(CharsetTest, EverySetThroughIconv) {
  for (const SetCase& c : kSets) {
    config().display_code_page = c.page;
    EXPECT_EQ(read_as(chrs(c.set, c.level), c.bytes), c.local) << c.set;
  }
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(CharsetTest, EverySetThroughMapFiles) {
  // A map file for each set, written from the layout, with the tables iconv gives; the files
  // are for CP437 and say nothing of the display page, so the CP437 cases show the same text.
  std::vector<std::string> records;
  for (const SetCase& c : kSets) {
    if (c.page != CodePageId::cp437) continue;
    CharsetMap built;
    ASSERT_TRUE(build_read_map(c.set, CodePageId::cp437, &built)) << c.set;
    MapTable table;
    for (size_t i = 0; i < 128; ++i) table[i] = {built.table[i][0], built.table[i][1]};
    records.push_back(map_record(built.source, "IBMPC", c.level, table));
  }
  dir.write("readmaps.dat", map_file(records));
  config().display_code_page = CodePageId::cp866;  // the file wins over the display page
  for (const SetCase& c : kSets) {
    if (c.page != CodePageId::cp437) continue;
    EXPECT_EQ(read_as(chrs(c.set, c.level), c.bytes), c.local) << c.set;
  }
}

TEST_F(CharsetTest, AMapFileHoldingTheSetWinsOverIconv) {
  MapTable table;
  table.fill({0, '*'});
  dir.write("readmaps.dat", map_file({map_record("LATIN-1", "IBMPC", 2, table)}));
  EXPECT_EQ(read_as(chrs("LATIN-1", 2), "a\xE4"), "a*");
}

TEST_F(CharsetTest, MapEntriesGiveOneTwoOrNoCharacters) {
  MapTable table;
  table.fill({0, 'x'});
  table[0x04] = {'a', 'e'};   // 0x84 and 0x04
  table[0x05] = {0, 0};       // 0x85: removed
  table[0x06] = {1, 'Y'};     // 0x86
  table[0x07] = {0x10, 'Z'};  // 0x87: not a valid pair
  table[0x08] = {'a', 0x10};  // 0x88: second below blank
  dir.write("readmaps.dat", map_file({map_record("TEST", "IBMPC", 2, table),
                                      map_record("TEST", "IBMPC", 1, table)}));
  ASSERT_EQ(load_charset_map("TEST", 2, MapDirection::read), 1);
  EXPECT_EQ(translate_text("\x84\x85\x86\x87\x88\x04-", 2),
            "ae"
            "Y??\x04-");
  ASSERT_EQ(load_charset_map("TEST", 1, MapDirection::read), 1);
  EXPECT_EQ(translate_text("\x04\x84-", 1), "aeaex");
  EXPECT_EQ(translate_text("any", 0), "any");
}

TEST_F(CharsetTest, TheSetAMessageNames) {
  dir.write("readmaps.dat", map_file({map_record("SWEDISH", "IBMPC", 1, 's'),
                                      map_record("NORDIC", "IBMPC", 2, 'n')}));
  struct Case {
    std::string control;
    int level;
  };
  const Case cases[] = {
      {chrs("IBMPC", 2), 0},
      {chrs("ibmpc", 1), 0},
      {chrs("ASCII", 1), 0},
      {"\x01"
       "CHRS: LATIN-1",
       0},  // a CHRS line without its level
      {"\x01"
       "CHARSET: SWEDISH",
       1},  // the level from the map file
      {"\x01"
       "CHARSET: NORDIC",
       2},
      {"\x01"
       "CHARSET: KOI8-R",
       2},  // the level of the built-in table
      {"\x01"
       "CHARSET: LATIN-1 2",
       2},
      {"\x01"
       "CHARSET: NOSUCHSET",
       0},
      {chrs("NOSUCHSET", 2), 0},
      {chrs("UTF-8", 4), kCharsetLevelUtf8},
      {chrs("utf-8", 2), kCharsetLevelUtf8},
      {"\x01"
       "CHRS: UTF-8",
       kCharsetLevelUtf8},  // UTF-8 whatever level it names, or none
      {"\x01MSGID: 2:1/1 1\x01"
       "CHRS: KOI8-R 2\x01"
       "CHARSET: SWEDISH",
       2},  // CHRS first
      {"\x01"
       "CHRS: ../../etc/x 2",
       0},  // no name of a path reaches iconv
  };
  for (const Case& c : cases) EXPECT_EQ(charset_read_level(c.control), c.level) << c.control;
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(CharsetTest, MessagesWithoutASetLineTakeTheAssumedSet) {
  AreaRecord area;
  area.charset_in = "IBMPC";
  charset_enter_area(area);
  EXPECT_EQ(charset_read_level("\x01MSGID: 2:1/1 1"), 0);
  area.charset_in = "LATIN-1";
  charset_enter_area(area);
  EXPECT_EQ(assumed_charset(), "LATIN-1");
  EXPECT_EQ(read_as("", "\xE4"), "\x84");
  charset_assume("UTF-8");  // the reader's character-set command
  EXPECT_EQ(read_as("\x01MSGID: 2:1/1 1", "\xC3\xA4"), "\x84");
}

TEST_F(CharsetTest, AMessageOfAnotherAreaTakesThatAreasOwnSet) {
  AreaRecord open_area, other;
  open_area.tag = "OPEN";
  open_area.charset_in = "LATIN-1";
  other.tag = "OTHER";
  other.charset_in = "CP850";
  charset_enter_area(open_area);
  charset_assume("MAC");  // the user's choice for the open area
  const auto read_in = [](const AreaRecord& area, std::string text) {
    ReadTranslation translation("", area);
    translation.piece(text, true);
    return text;
  };
  EXPECT_EQ(read_in(open_area, "\x8A"), "\x84");  // MAC a-umlaut
  EXPECT_EQ(read_in(other, "\x84"), "\x84");      // CP850 a-umlaut is CP437's too
  EXPECT_EQ(read_in(other, "\xD0"), "?");         // CP850 eth is not in CP437
  EXPECT_EQ(assumed_charset(), "MAC");            // reading the other area changed nothing
  EXPECT_TRUE(charset_area_entered(open_area));
  EXPECT_FALSE(charset_area_entered(other));
  charset_enter_area(open_area);  // entering again forgets the choice
  EXPECT_EQ(read_in(open_area, "\xE4"), "\x84");
}

TEST_F(CharsetTest, Utf8CharactersTheDisplayPageLacksAreOneReplacementEach) {
  config().display_code_page = CodePageId::cp437;
  // U+00FC U+00DF, an em dash, two CJK characters, an emoji, a byte-order mark, a lone
  // continuation byte, a lead byte without its continuation, an overlong slash.
  const std::string text =
      "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 "
      "\x80 \xC3 \xC0\xAF!";
  EXPECT_EQ(read_as(chrs("UTF-8", 4), text),
            "Gr\x81\xE1"
            "e ? ?? ? ? ? ??"
            "!");
  config().display_code_page = CodePageId::cp866;
  EXPECT_EQ(read_as(chrs("UTF-8", 4), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"),
            "\x8F\xE0\xA8\xA2\xA5\xE2");
}

TEST_F(CharsetTest, Utf8CharactersCutBetweenPiecesAreJoined) {
  const std::string text =
      "a\xC3\xBC"
      "b\xE2\x94\x80"
      "c\xF0\x9F\x98\x80";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    ReadTranslation translation(chrs("UTF-8", 4));
    std::string first = text.substr(0, cut), second = text.substr(cut);
    translation.piece(first, false);
    translation.piece(second, true);
    EXPECT_EQ(first + second,
              "a\x81"
              "b\xC4"
              "c?")
        << cut;
  }
  // A character still open at the end of the text is one replacement.
  ReadTranslation translation(chrs("UTF-8", 4));
  std::string piece = "x\xE2\x94";
  translation.piece(piece, false);
  EXPECT_EQ(piece, "x");
  piece.clear();
  translation.piece(piece, true);
  EXPECT_EQ(piece, "?");
}

TEST_F(CharsetTest, HeaderFieldsAreTranslatedAndCut) {
  config().display_code_page = CodePageId::cp866;
  ReadTranslation translation(chrs("KOI8-R", 2));
  MsgHeader header;
  header.from = "\xE9\xD7\xC1\xCE";  // Ivan
  header.to = "All";
  header.subject = std::string(120, '\xC1');
  for (std::string* field : {&header.from, &header.to, &header.subject}) translation.field(*field);
  EXPECT_EQ(header.from, "\x88\xA2\xA0\xAD");
  EXPECT_EQ(header.to, "All");
  EXPECT_EQ(header.subject, std::string(99, '\xA0'));
  // A UTF-8 field cut inside a character by the format keeps no garbage byte.
  ReadTranslation utf8(chrs("UTF-8", 4));
  std::string cut_field = "ab\xD0";
  utf8.field(cut_field);
  EXPECT_EQ(cut_field, "ab?");
}

// ---- Writing.

TEST_F(CharsetTest, WritingAddsTheChrsLineOfTheOutputSet) {
  config().charset_words = {"GERMAN"};
  const std::string control =
      "\x01MSGID: 2:1/1 1\x01"
      "CHRS: CP866 2\x01"
      "CHARSET: X\x01PID: me";
  struct Case {
    const char* set;
    std::string line;
  };
  const Case cases[] = {
      {"LATIN-1",
       "\x01"
       "CHRS: LATIN-1 2"},
      {"GERMAN",
       "\x01"
       "CHRS: GERMAN 1"},
      {"IBMPC",
       "\x01"
       "CHRS: IBMPC 2"},
      {"UTF-8",
       "\x01"
       "CHRS: UTF-8 4"},
      {"ASCII", ""},
      {"NOSUCHSET", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WriteTranslation(c.set).control(control), "\x01MSGID: 2:1/1 1\x01PID: me" + c.line)
        << c.set;
  config().charset_words = {"IBMPC"};
  EXPECT_EQ(WriteTranslation("IBMPC").control(""),
            "\x01"
            "CHRS: IBMPC 1");
}

TEST_F(CharsetTest, WritingConvertsTheTextIntoTheOutputSet) {
  config().display_code_page = CodePageId::cp437;
  const std::string local =
      "Gr\x81\xE1"
      "e \xC4\xDA\xB3 \r\x01x";
  struct Case {
    const char* set;
    std::string stored;
  };
  const Case cases[] = {
      {"IBMPC", local},
      {"CP437", local},
      {"LATIN-1",
       "Gr\xFC\xDF"
       "e -+| \r\x01x"},
      {"ASCII", "Gruesse -+| \r\x01x"},
      {"NOSUCHSET", "Gruesse -+| \r\x01x"},
      {"GERMAN", "Gr}~e -+| \r\x01x"},
      {"UTF-8",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x94\x80\xE2\x94\x8C\xE2\x94\x82 \r\x01x"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteTranslation(c.set).text(local), c.stored) << c.set;
}

TEST_F(CharsetTest, AWriteMapFileWinsAndItsAbsenceFallsBackToAscii) {
  MapTable table;
  table.fill({0, '#'});
  dir.write("writmaps.dat", map_file({map_record("IBMPC", "LATIN-1", 0, table),
                                      map_record("IBMPC", "ASCII", 0, {})}));
  EXPECT_EQ(WriteTranslation("LATIN-1").text("a\x81"), "a#");
  // A set the file lacks is written through the file's ASCII map, without CHRS.
  WriteTranslation other("NOSUCHSET");
  EXPECT_EQ(other.text("a\x81"), "a");
  EXPECT_EQ(other.control(""), "");
}

TEST_F(CharsetTest, Utf8HeadersAreCutAtACharacterBoundary) {
  config().display_code_page = CodePageId::cp866;
  MsgHeader header;
  header.from = std::string(30, '\xA0');  // 60 bytes in UTF-8
  header.to = "Ivan";
  header.subject = std::string(40, '\x8F');
  WriteTranslation("UTF-8").header(header);
  EXPECT_EQ(header.from.size(), 34u);
  EXPECT_EQ(header.to, "Ivan");
  EXPECT_EQ(header.subject.size(), 70u);
  // What was written reads back as it was, as far as it was kept.
  ReadTranslation back(chrs("UTF-8", 4));
  back.field(header.from);
  EXPECT_EQ(header.from, std::string(17, '\xA0'));
}

TEST_F(CharsetTest, Utf8WrittenReadsBackTheSame) {
  config().display_code_page = CodePageId::cp866;
  std::string all;
  for (int c = 0x20; c < 0x100; ++c) all += static_cast<char>(c);
  EXPECT_EQ(read_as(chrs("UTF-8", 4), WriteTranslation("UTF-8").text(all)), all);
}

TEST_F(CharsetTest, CharsetForWritingConvertsHeaderAndEveryBlockAndKeepsOneChrsLine) {
  config().display_code_page = CodePageId::cp866;
  TextBlocks blocks(8, 4, 12);  // small blocks, so that the text spans several
  blocks.append("\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r");
  ASSERT_GT(blocks.blocks().size(), 1u);
  MsgHeader header;
  header.from = "\x88\xA2\xA0\xAD";
  header.to = "All";
  header.subject = "\x92\xA5\xE1\xE2";
  const std::string control =
      "\x01MSGID: 2:1/1 1\x01"
      "CHRS: CP866 2\x01"
      "CHARSET: CP866";
  EXPECT_EQ(charset_for_writing("KOI8-R", blocks, control, header),
            "\x01MSGID: 2:1/1 1\x01"
            "CHRS: KOI8-R 2");
  EXPECT_EQ(blocks.text(), "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2!\r");
  EXPECT_EQ(header.from, "\xE9\xD7\xC1\xCE");
  EXPECT_EQ(header.subject, "\xF4\xC5\xD3\xD4");
  for (const TxtBlock& block : blocks.blocks()) EXPECT_LT(block.used(), block.capacity);

  // Into UTF-8 the text grows; the stored message reads back in the display page.
  TextBlocks utf8(8, 4, 12);
  utf8.append("\x8F\xE0\xA8\xA2\xA5\xE2\r");
  MsgHeader plain;
  EXPECT_EQ(charset_for_writing("UTF-8", utf8,
                                "\x01"
                                "CHRS: UTF-8 4",
                                plain),
            "\x01"
            "CHRS: UTF-8 4");
  EXPECT_EQ(utf8.text(), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r");
  for (const TxtBlock& block : utf8.blocks()) EXPECT_LT(block.used(), block.capacity);
}

TEST_F(CharsetTest, TheOutgoingSetOfAnArea) {
  AreaRecord area;
  area.charset_in = "CP866";
  area.charset_out = "KOI8-R";
  const std::string original =
      "\x01MSGID: 2:1/1 1\x01"
      "CHRS: UTF-8 4";
  EXPECT_EQ(outgoing_charset(area, &original), "KOI8-R");
  area.charset_out = "auto";
  EXPECT_EQ(outgoing_charset(area, &original), "UTF-8");
  const std::string plain = "\x01MSGID: 2:1/1 1";
  EXPECT_EQ(outgoing_charset(area, &plain), "CP866");
  EXPECT_EQ(outgoing_charset(area, nullptr), "CP866");
}

}  // namespace
}  // namespace ketlo::testing

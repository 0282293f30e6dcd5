/*
 * Checks how areas enter the global area list and what is derived from them: the format, the list
 * order and the exit code. The fixture's add passes a record from area_new to area_insert, and
 * tags walks the linked list to read the result back. List, sort keys and own addresses are shared
 * state, reset around each fixture test. Sort keys are set before the first add, because records
 * take their places as they are inserted.
 */
#include "core/area.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "core/address.h"
#include "core/exit_code.h"
#include "core/report.h"

namespace ketlo {
namespace {

std::vector<std::string> g_reports;
void capture(const std::string& text) {
  g_reports.push_back(text);
}

class AreaListTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_program_state(); }
  void TearDown() override { reset_program_state(); }

  // Returns what area_insert returns: for a tag already in the list, that is the record kept, not
  // the new one.
  AreaRecord* add(const char* tag, uint16_t kind, uint16_t format = kAreaMsg,
                  const char* path = "") {
    auto record = area_new();
    record->tag = tag;
    record->description = tag;
    record->kind = kind;
    record->base_type = format | kind_base_bit(kind);
    record->path = path;
    return area_insert(std::move(record));
  }

  std::vector<std::string> tags() {
    std::vector<std::string> result;
    const AreaRecord* prev = nullptr;
    for (AreaRecord* a = area_list().head; a; a = a->next) {
      // Checks the back links on the way, so reading the tags covers both directions of the list.
      EXPECT_EQ(a->prev, prev);
      prev = a;
      result.push_back(a->tag);
    }
    return result;
  }
};

// One order decides an area's format wherever it is asked: Squish, JAM, Hudson, else *.MSG.
TEST(AreaFormat, WeighsTheFormatBitsInOneOrder) {
  struct Case {
    uint16_t type;
    AreaFormat format;
  };
  // Kind bits have no say: Hudson, *.MSG and netmail together give hudson. Without any format bit,
  // as in the last two cases, the result is msg.
  for (const Case& c : {Case{kAreaSquish | kAreaJam | kAreaHudson, AreaFormat::squish},
                        Case{kAreaMsg | kAreaSquish, AreaFormat::squish},
                        Case{kAreaJam | kAreaHudson | kAreaMsg, AreaFormat::jam},
                        Case{kAreaHudson | kAreaMsg | kAreaNetmail, AreaFormat::hudson},
                        Case{kAreaMsg | kAreaEchomail, AreaFormat::msg},
                        Case{kAreaEchomail, AreaFormat::msg}, Case{0, AreaFormat::msg}})
    EXPECT_EQ(area_format(c.type), c.format) << std::hex << c.type;
}

TEST_F(AreaListTest, FreshRecordDefaults) {
  auto record = area_new();
  EXPECT_EQ(record->lastread, -1);
  EXPECT_EQ(record->high_msg, -1);
  EXPECT_EQ(record->default_attr, 0x100u);
  EXPECT_EQ(record->charset_in, "IBMPC");
  EXPECT_EQ(record->charset_out, "ASCII");
  EXPECT_EQ(record->scanned, 0);
}

// Tags match without regard to case. The second NET_MAIL turns the first from *.MSG into Squish
// but leaves its path alone; the second LOCAL is *.MSG and does not change the JAM area.
TEST_F(AreaListTest, DuplicateTagsAndMsgBecomingSquish) {
  add("NET_MAIL", kKindNetmail, kAreaMsg, "/fido/netmail");
  AreaRecord* kept = add("net_mail", kKindNetmail, kAreaSquish, "/other");
  add("LOCAL", kKindLocal, kAreaJam);
  add("local", kKindLocal, kAreaMsg);
  EXPECT_EQ(tags(), (std::vector<std::string>{"NET_MAIL", "LOCAL"}));
  EXPECT_EQ(kept->path, "/fido/netmail");
  EXPECT_EQ(kept->base_type, kAreaSquish | kAreaNetmail);
  EXPECT_EQ(area_list().head->next->base_type, kAreaJam | kAreaLocal);
}

TEST_F(AreaListTest, UnsortedKeepsDefinitionOrder) {
  for (const char* tag : {"Z", "A", "M"}) add(tag, kKindEchomail);
  EXPECT_EQ(tags(), (std::vector<std::string>{"Z", "A", "M"}));
}

TEST_F(AreaListTest, SortByKindThenTag) {
  // Kinds run netmail, local, echomail, news, mail. Within a kind case is ignored: echo.a precedes
  // ECHO.B, though a byte comparison would put the capital first.
  area_list().sort_keys = "TN";
  add("ECHO.B", kKindEchomail);
  add("LOCAL", kKindLocal);
  add("NETMAIL2", kKindNetmail);
  add("echo.a", kKindEchomail);
  add("NETMAIL1", kKindNetmail);
  add("NEWS", kKindNews);
  add("EMAIL", kKindMail);
  EXPECT_EQ(tags(), (std::vector<std::string>{"NETMAIL1", "NETMAIL2", "LOCAL", "echo.a", "ECHO.B",
                                              "NEWS", "EMAIL"}));
}

TEST_F(AreaListTest, SortByAkaGroupAndDescriptionEqualKeepOrder) {
  own_addresses().list[0] = {2, 280, 1, 0};
  own_addresses().list[1] = {1, 100, 1, 0};
  // The aka counts by its address, not its index: second has index 1, but 1:100/1 sorts before
  // 2:280/1. Group then puts third (1) ahead of first and fourth (2), which tie and stay as
  // inserted.
  area_list().sort_keys = "AgX";
  auto put = [&](const char* tag, uint8_t aka, uint8_t group) {
    auto record = area_new();
    record->tag = tag;
    record->kind = kKindEchomail;
    record->aka = aka;
    record->group = group;
    area_insert(std::move(record));
  };
  put("first", 0, 2);
  put("second", 1, 9);
  put("third", 0, 1);
  put("fourth", 0, 2);
  EXPECT_EQ(tags(), (std::vector<std::string>{"second", "third", "first", "fourth"}));
}

TEST_F(AreaListTest, NoTypeIsReportedButInserted) {
  g_reports.clear();
  set_report_handler(capture);
  add("WHAT", 0);
  set_report_handler(nullptr);
  EXPECT_EQ(g_reports, std::vector<std::string>{"No type!!"});
  EXPECT_EQ(tags(), std::vector<std::string>{"WHAT"});
}

// The kinds add up: netmail and echomail together give 3, local 4, mail 8, news 16. ODD has kind 9
// and adds nothing to the 8 of MAIL.
TEST_F(AreaListTest, ExitCodeFromWrittenAreas) {
  AreaRecord* net = add("NET", kKindNetmail);
  AreaRecord* echo = add("ECHO", kKindEchomail);
  AreaRecord* local = add("LOC", kKindLocal);
  AreaRecord* mail = add("MAIL", kKindMail);
  AreaRecord* news = add("NEWS", kKindNews);
  AreaRecord* odd = add("ODD", 9);
  EXPECT_EQ(compute_exit_code(), 0);
  net->written = echo->written = 1;
  EXPECT_EQ(compute_exit_code(), 3);
  net->written = echo->written = 0;
  local->written = 1;
  EXPECT_EQ(compute_exit_code(), 4);
  local->written = 0;
  news->written = 1;
  EXPECT_EQ(compute_exit_code(), 16);
  news->written = 0;
  mail->written = odd->written = 1;
  EXPECT_EQ(compute_exit_code(), 8);
}

}  // namespace
}  // namespace ketlo

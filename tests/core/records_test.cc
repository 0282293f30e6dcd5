// String lists, addresses, CRCs and mark lists: the small shared records.
#include <gtest/gtest.h>

#include "core/address.h"
#include "core/crc32.h"
#include "core/marklist.h"
#include "core/report.h"
#include "core/strlist.h"

namespace ketlo {
namespace {

// Shared by the whole process, so a test clears it before installing capture and then counts only
// its own reports.
std::vector<std::string> g_reports;
void capture(const std::string& text) {
  g_reports.push_back(text);
}

TEST(StringList, PrintedLengths) {
  StringList list;
  strlist_add(list, "A.ZIP");
  strlist_add(list, "B.ZIP");
  // Five letters each plus one separating blank: 5 + 1 + 5 = 11.
  EXPECT_EQ(strlist_text_length(list), 11u);
  // The extra adds its two letters and two more characters, so the length grows by 4, from 11 to
  // 15.
  list[1].extra = "PW";
  EXPECT_EQ(strlist_text_length(list), 15u);
  strlist_add(list, "");
  EXPECT_EQ(strlist_text_length(list), 15u);  // an empty item adds no blank
}

TEST(StringList, FrontBackBytesCopyRemove) {
  StringList list;
  // The last argument puts the item at the front, so "first", added second, ends up at index 0.
  strlist_add(list, "second", std::nullopt, true);
  strlist_add(list, "first", "pw", true);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, "first");
  EXPECT_EQ(list[0].extra, std::optional<std::string>("pw"));
  // A length of zero is refused and leaves the list as it was.
  EXPECT_FALSE(strlist_add_bytes(list, "x", 0));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(strlist_add_bytes(list, "thirdXX", 5));
  EXPECT_EQ(list[2].text, "third");
  StringList copy;
  strlist_add(copy, "own");
  // Copying appends to the target: "own" stays at index 0, the three source items follow, and
  // list[0] becomes copy[1].
  strlist_copy(list, copy);
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[1], list[0]);

  g_reports.clear();
  set_report_handler(capture);
  // Index 9 is past the four items, so the call reports the mistake and removes nothing. The
  // handler is taken off again before the checks.
  strlist_remove(copy, 9);
  set_report_handler(nullptr);
  EXPECT_EQ(copy.size(), 4u);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0], "Attempt to remove non-existant element from stringlist!");
  strlist_remove(copy, 0);
  EXPECT_EQ(copy[0].text, "first");
}

class Address : public ::testing::Test {
 protected:
  void SetUp() override {
    // Address 0 supplies the parts that a short text leaves out when the aka argument is 0.
    own_addresses().list[0] = {2, 280, 1, 0};
    own_addresses().count = 1;
  }
  // The own addresses are global, so they are reset to keep this one out of later tests.
  void TearDown() override { own_addresses() = OwnAddresses{}; }
};

TEST_F(Address, FromTextWithDefaults) {
  struct Case {
    const char* text;
    int aka;
    NetAddress start;
    NetAddress expected;
  } cases[] = {
      {"2/100", 0, {}, {2, 2, 100, 0}},        {"100", 0, {}, {2, 280, 100, 0}},
      {".5", 0, {}, {2, 280, 1, 5}},           {"1:2/3", -1, {9, 9, 9, 9}, {1, 2, 3, 0}},
      {"3.4", -1, {9, 9, 9, 9}, {9, 9, 3, 4}}, {"21:1/101.7", 0, {}, {21, 1, 101, 7}},
      {"2:280/1x", 0, {}, {2, 280, 1, 0}},
  };
  for (const Case& c : cases) {
    // The target starts with known values because with aka -1 the missing parts keep them: "3.4"
    // turns 9:9/9.9 into 9:9/3.4. A point is not kept once a node is given, so "1:2/3" ends with
    // point 0.
    NetAddress out = c.start;
    address_from_text(c.text, out, c.aka);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST_F(Address, CompareAndMatch) {
  const uint16_t w = kAddressWildcard;
  EXPECT_EQ(address_matches({2, 280, 1, 5}, {2, 280, w, w}), 1);
  EXPECT_EQ(address_matches({2, 280, 1, 5}, {2, 200, w, w}), 0);
  EXPECT_EQ(address_matches({2, 280, 1, 5}, {2, 280, 1, 5}), 1);
  // The zone decides before the net is looked at, so net 999 in zone 1 still sorts below zone 2.
  EXPECT_LT(address_compare({1, 999, 9, 9}, {2, 1, 1, 1}), 0);
  EXPECT_GT(address_compare({2, 280, 1, 6}, {2, 280, 1, 5}), 0);
  EXPECT_EQ(address_compare({2, 280, 1, 5}, {2, 280, 1, 5}), 0);
  EXPECT_GT(address_compare({60000, 0, 0, 0}, {1, 0, 0, 0}), 0);  // unsigned parts
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(crc32_block("all", 3, 0xFFFFFFFFu), 0xC4E78E22u);
  EXPECT_EQ(keyword_crc("address"), 0xCDF46E64u);
  EXPECT_EQ(keyword_crc("AreasBBS"), 0x6B2D2476u);
  // The standard check value is the inverted form.
  EXPECT_EQ(~crc32_block("123456789", 9, 0xFFFFFFFFu), 0xCBF43926u);
}

TEST(MarkList, SortedUniqueAndBounded) {
  MarkList marks;
  // Adding 5 a second time succeeds but stores nothing new, which leaves 1, 3, 5.
  for (uint32_t uid : {5u, 1u, 3u, 5u}) EXPECT_TRUE(marks.add(uid));
  EXPECT_EQ(marks.ids(), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_TRUE(marks.remove(3));
  EXPECT_FALSE(marks.remove(3));
  EXPECT_TRUE(marks.contains(5));
  MarkList full;
  // Even numbers fill the list and leave 1 as an id that is not in it. At capacity a new id is
  // refused, while a stored one still counts as added.
  for (uint32_t i = 0; i < MarkList::kCapacity; ++i) ASSERT_TRUE(full.add(i * 2));
  EXPECT_FALSE(full.add(1));
  EXPECT_TRUE(full.add(2));  // already there
  EXPECT_EQ(full.size(), MarkList::kCapacity);
}

}  // namespace
}  // namespace ketlo

/*
 * Exercises a chain of text blocks: a block grows by steps up to its limit, then the text goes on
 * in a further block, and reading, copying and writing treat the chain as one text. The tests also
 * look inside the blocks, since where the text lies is part of what is promised. Chains are plain
 * pointers, so a test frees each one it made, and a block hung onto a chain by hand is freed with
 * that chain. Error reports are caught in a global list that is emptied before each test.
 */
#include "writer/txtblock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/report.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

std::vector<std::string> g_reports;
void capture(const std::string& text) {
  g_reports.push_back(text);
}

class TxtBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    set_report_handler(capture);
  }
  void TearDown() override { set_report_handler(nullptr); }
};

TEST_F(TxtBlockTest, GrowsToItsLimitThenContinues) {
  TxtBlock* chain = blocks_new(1024, 1024, 2048);
  std::string all;
  for (int i = 0; i < 3000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    blocks_append(chain, &c, 1);
    all += c;
  }
  // The first block grows once, from 1024 to its limit of 2048, and keeps one byte free. The other
  // 3000 - 2047 = 953 characters go to a new block of the starting size.
  EXPECT_EQ(chain->capacity, 2048u);
  EXPECT_EQ(chain->used, 2047u);
  ASSERT_NE(chain->next, nullptr);
  EXPECT_EQ(chain->next->capacity, 1024u);
  EXPECT_EQ(chain->next->used, 953u);
  EXPECT_EQ(chain->next->next, nullptr);
  EXPECT_EQ(blocks_text(chain), all);
  EXPECT_EQ(blocks_length(chain), 3000u);
  blocks_free(chain);
}

TEST_F(TxtBlockTest, LargeAppendRaisesTheGrowth) {
  TxtBlock* chain = blocks_new(1024, 1024, 64000);
  std::string big(5000, 'x');
  blocks_append(chain, big.c_str());
  // The growth step of 1024 is too small for 5000 characters, so it is raised to their number plus
  // 10. One step then takes the block from 1024 to 6034, and the text stays in one piece.
  EXPECT_EQ(chain->growth, 5010u);
  EXPECT_EQ(chain->capacity, 1024u + 5010u);
  EXPECT_EQ(chain->used, 5000u);
  EXPECT_EQ(chain->next, nullptr);
  blocks_free(chain);
}

// A null text is ignored whatever its length, and so is an empty text with length -1 or 3. On an
// empty chain the last character reads as 0 and dropping it does nothing.
TEST_F(TxtBlockTest, EmptyTextRules) {
  TxtBlock* chain = blocks_new(16, 16, 64);
  blocks_append(chain, nullptr, 5);
  blocks_append(chain, "", -1);
  blocks_append(chain, "", 3);
  EXPECT_EQ(chain->used, 0u);
  EXPECT_EQ(blocks_last_char(chain), 0);
  blocks_drop_last(chain);
  EXPECT_EQ(chain->used, 0u);
  // Length 1 is the exception: it stores one zero byte, so a single character of value 0 can be
  // appended.
  blocks_append(chain, "", 1);
  EXPECT_EQ(chain->used, 1u);
  blocks_free(chain);
}

TEST_F(TxtBlockTest, LastCharacterAcrossAnEmptyLastBlock) {
  // Three characters fill this block, since one of its 4 bytes stays free.
  TxtBlock* chain = blocks_new(4, 4, 4);
  blocks_append(chain, "ab ");
  chain->next = blocks_new(4, 4, 4);  // an empty block behind the text
  EXPECT_EQ(blocks_last_char(chain), ' ');
  blocks_set_last(chain, '\r');
  EXPECT_EQ(blocks_text(chain), "ab\r");
  blocks_drop_last(chain);
  EXPECT_EQ(blocks_text(chain), "ab");
  TxtBlock* empty = blocks_new(4, 4, 4);
  // With no last character to replace, the call adds one.
  blocks_set_last(empty, 'z');
  EXPECT_EQ(blocks_text(empty), "z");
  blocks_free(chain);
  blocks_free(empty);
}

TEST_F(TxtBlockTest, CompactMergesAShortLastBlock) {
  TxtBlock* chain = blocks_new(1024, 1024, 1024);
  std::string text(1023, 'a');
  text += std::string(100, 'b');
  blocks_append(chain, text.c_str());
  // The 1123 bytes cannot fit one 1024 block: a second block holds them (growth raised).
  ASSERT_NE(chain->next, nullptr);
  TxtBlock* small = blocks_new(8, 8, 8);
  blocks_append(small, "x");
  // The chain owns the small block from here on, so the test does not free it itself.
  chain->next->next = small;
  // The last block holds 1 character, fewer than the 1024 asked for, so it is merged into the one
  // before: 1123 + 1 = 1124. The returned block is the new end of the chain, and the pointer to
  // the small one must not be used any more.
  TxtBlock* end = blocks_compact(chain, 1024);
  EXPECT_EQ(end, chain->next);
  EXPECT_EQ(end->next, nullptr);
  EXPECT_EQ(end->used, 1124u);
  EXPECT_EQ(blocks_text(chain), text + "x");
  EXPECT_EQ(blocks_compact(chain, 10), end);  // long enough: unchanged
  TxtBlock* single = blocks_new(4, 4, 4);
  // A single block has none before it to merge into, so it stays, however short.
  EXPECT_EQ(blocks_compact(single, 100), single);
  EXPECT_EQ(blocks_compact(nullptr, 1), nullptr);
  blocks_free(chain);
  blocks_free(single);
}

TEST_F(TxtBlockTest, CopyIsIndependent) {
  TxtBlock* chain = blocks_new(8, 8, 16);
  blocks_append(chain, "0123456789abcdefghij");
  TxtBlock* copy = blocks_copy(chain);
  blocks_append(chain, "more");
  EXPECT_EQ(blocks_text(copy), "0123456789abcdefghij");
  EXPECT_EQ(copy->capacity, chain->capacity);
  blocks_free(chain);
  blocks_free(copy);
}

TEST_F(TxtBlockTest, FilesInAndOut) {
  testing::TempDir dir;
  std::string path = dir.write("in.txt", "first line\nsecond\r\n");
  TxtBlock* chain = blocks_from_file(path);
  ASSERT_NE(chain, nullptr);
  // Both line ends become one CR: the LF of the first line and the CR LF of the second.
  EXPECT_EQ(blocks_text(chain), "first line\rsecond\r");
  ASSERT_EQ(write_blocks(chain, dir.file("out")), 0);
  // Writing changes nothing back: the file holds the CRs as they are in the chain.
  EXPECT_EQ(testing::read_file(dir.file("out")), "first line\rsecond\r");
  struct stat st {};
  ASSERT_EQ(stat(dir.file("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  blocks_free(chain);

  // A file with nothing but a line end counts as empty and gives no chain.
  EXPECT_EQ(blocks_from_file(dir.write("empty", "\n")), nullptr);
  EXPECT_EQ(blocks_from_file(dir.file("missing")), nullptr);
  EXPECT_EQ(write_blocks(chain = blocks_new(4, 4, 4), dir.file("no/such/dir")), -1);
  blocks_free(chain);
  // The three failures are reported in the order of the calls, and the successful read and write
  // before them report nothing. Error 2 is "no such file or directory".
  ASSERT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(g_reports[0], "File (" + dir.file("empty") + ") appears to be empty..");
  EXPECT_EQ(g_reports[1], "Can't open " + dir.file("missing") + "!");
  EXPECT_EQ(g_reports[2], "Can't create " + dir.file("no/such/dir") + " (errno 2)!");
}

}  // namespace
}  // namespace ketlo

/*
 * Exercises TextBlocks, text held in a chain of blocks, by appending, editing the last character,
 * compacting, copying and passing it through files. The tests look at the block list as well as
 * the joined text, because growing and merging change capacities while text() stays the same.
 * Reports go into the shared g_reports, which the fixture clears before each test.
 */
#include "message/txtblock.h"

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

// A block keeps one place of its capacity free: the first stops at 2047 characters of 2048, and
// the remaining 3000 - 2047 = 953 go into a second block of the initial size.
TEST_F(TxtBlockTest, GrowsToItsLimitThenContinues) {
  TextBlocks chain(1024, 1024, 2048);
  std::string all;
  for (int i = 0; i < 3000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    chain.append(&c, 1);
    all += c;
  }
  ASSERT_EQ(chain.blocks().size(), 2u);
  EXPECT_EQ(chain.blocks()[0].capacity, 2048u);
  EXPECT_EQ(chain.blocks()[0].used(), 2047u);
  EXPECT_EQ(chain.blocks()[1].capacity, 1024u);
  EXPECT_EQ(chain.blocks()[1].used(), 953u);
  EXPECT_EQ(chain.text(), all);
  EXPECT_EQ(chain.length(), 3000u);
}

// Appending 5000 characters at once lifts the growth from 1024 to 5000 + 10, so one step makes
// room without a second block.
TEST_F(TxtBlockTest, LargeAppendRaisesTheGrowth) {
  TextBlocks chain(1024, 1024, 64000);
  std::string big(5000, 'x');
  chain.append(big.c_str());
  ASSERT_EQ(chain.blocks().size(), 1u);
  EXPECT_EQ(chain.blocks()[0].growth, 5010u);
  EXPECT_EQ(chain.blocks()[0].capacity, 1024u + 5010u);
  EXPECT_EQ(chain.blocks()[0].used(), 5000u);
}

TEST_F(TxtBlockTest, EmptyTextRules) {
  TextBlocks chain(16, 16, 64);
  chain.append(nullptr, 5);
  chain.append("", -1);
  chain.append("", 3);
  EXPECT_EQ(chain.length(), 0u);
  EXPECT_EQ(chain.last_char(), 0);
  chain.drop_last();
  EXPECT_EQ(chain.length(), 0u);
  // With a length of exactly 1 the NUL itself is stored, unlike the same string with 3 or -1
  // above.
  chain.append("", 1);
  EXPECT_EQ(chain.length(), 1u);

  TextBlocks none;  // no block at all: nothing changes it
  none.append("text");
  none.set_last('x');
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.text(), "");
}

// Capacity 4 holds three characters. The emptied second block stays in the chain, so reading,
// replacing and dropping the last character must all step back to the first block.
TEST_F(TxtBlockTest, LastCharacterAcrossAnEmptyLastBlock) {
  TextBlocks chain(4, 4, 4);
  chain.append("ab ");
  chain.append("x");  // does not fit: a second block
  chain.drop_last();  // which is now empty behind the text
  ASSERT_EQ(chain.blocks().size(), 2u);
  EXPECT_EQ(chain.last_char(), ' ');
  chain.set_last('\r');
  EXPECT_EQ(chain.text(), "ab\r");
  chain.drop_last();
  EXPECT_EQ(chain.text(), "ab");
  TextBlocks empty(4, 4, 4);
  empty.set_last('z');
  EXPECT_EQ(empty.text(), "z");
}

// The argument is the length below which the last block counts as short: 100 is not below 10 but
// is below 1024. The merged block fits exactly, 1023 + 100 characters plus one.
TEST_F(TxtBlockTest, CompactMergesAShortLastBlock) {
  TextBlocks chain(1024, 1024, 1024);
  std::string text(1023, 'a');
  chain.append(text.c_str());
  chain.append(std::string(100, 'b').c_str());  // does not fit: a second block
  ASSERT_EQ(chain.blocks().size(), 2u);
  chain.compact(10);  // long enough: unchanged
  EXPECT_EQ(chain.blocks().size(), 2u);
  chain.compact(1024);
  ASSERT_EQ(chain.blocks().size(), 1u);
  EXPECT_EQ(chain.blocks()[0].used(), 1123u);
  EXPECT_EQ(chain.blocks()[0].capacity, 1124u);
  EXPECT_EQ(chain.text(), text + std::string(100, 'b'));
  chain.compact(2000);  // a single block stays
  EXPECT_EQ(chain.blocks().size(), 1u);
}

TEST_F(TxtBlockTest, CopyIsIndependent) {
  TextBlocks chain(8, 8, 16);
  chain.append("0123456789abcdefghij");
  TextBlocks copy = chain;
  chain.append("more");
  EXPECT_EQ(copy.text(), "0123456789abcdefghij");
  EXPECT_EQ(chain.text(), "0123456789abcdefghijmore");
  EXPECT_EQ(copy.blocks()[0].capacity, 8u);
}

TEST_F(TxtBlockTest, FilesInAndOut) {
  testing::TempDir dir;
  std::string path = dir.write("in.txt", "first line\nsecond\r\n");
  std::optional<TextBlocks> chain = blocks_from_file(path);
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->text(), "first line\rsecond\r");
  ASSERT_EQ(write_blocks(*chain, dir.file("out")), 0);
  EXPECT_EQ(testing::read_file(dir.file("out")), "first line\rsecond\r");
  struct stat st {};
  ASSERT_EQ(stat(dir.file("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A lone line feed counts as an empty file. The report checks below depend on the order of these
  // three failing calls.
  EXPECT_FALSE(blocks_from_file(dir.write("empty", "\n")));
  EXPECT_FALSE(blocks_from_file(dir.file("missing")));
  EXPECT_EQ(write_blocks(TextBlocks(4, 4, 4), dir.file("no/such/dir")), -1);
  ASSERT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(g_reports[0], "File (" + dir.file("empty") + ") appears to be empty..");
  EXPECT_EQ(g_reports[1], "Can't open " + dir.file("missing") + "!");
  EXPECT_EQ(g_reports[2], "Can't create " + dir.file("no/such/dir") + " (errno 2)!");
}

}  // namespace
}  // namespace ketlo

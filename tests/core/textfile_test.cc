/*
 * Writes small and large files into a temporary directory, reads them back through the text reader
 * and compares the resulting lines. A helper opens, drains and closes each file, so most tests
 * work on a plain vector of lines.
 */
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "temp_dir.h"

namespace ketlo {
namespace {

std::vector<std::string> read_all(const std::string& path) {
  std::vector<std::string> lines;
  TextFile* file = text_open(path);
  EXPECT_NE(file, nullptr);
  // EXPECT_NE records the failure but does not stop, so this return keeps a null file from being
  // read.
  if (!file) return lines;
  while (const char* line = text_read_line(file)) lines.emplace_back(line);
  text_close(file);
  return lines;
}

TEST(TextFile, LineEndsEofMarkAndNuls) {
  testing::TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"last\x1A", {"last"}},
      {"x\ny\n\x1A", {"x", "y"}},
      {std::string("nu\0l\n", 5), {"nu l"}},
      {"\n\nz", {"", "", "z"}},
      {"", {}},
  };
  // A closing 0x1A is dropped, a NUL comes back as a blank, and an empty file gives no lines
  // rather than one empty line.
  for (const Case& c : cases) EXPECT_EQ(read_all(dir.write("t.cfg", c.bytes)), c.lines);
}

TEST(TextFile, LongLineComesBackInPieces) {
  testing::TempDir dir;
  std::string long_line(5000, 'k');
  auto lines = read_all(dir.write("long", long_line + "\nnext\n"));
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  // The last entry is "next", so it stays out of the join. With pieces of at most 4096, 5000
  // characters need two or more.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 4096u);
    joined += lines[i];
  }
  EXPECT_EQ(joined, long_line);
  EXPECT_EQ(lines.back(), "next");
}

TEST(TextFile, ReadsAFileMuchLargerThanItsWindow) {
  testing::TempDir dir;
  std::string bytes;
  const int count = 200000;
  // The lines add up to 2,488,890 bytes.
  for (int i = 0; i < count; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  auto lines = read_all(dir.write("big", bytes));
  ASSERT_EQ(lines.size(), size_t(count));
  EXPECT_EQ(lines[0], "line 0");
  EXPECT_EQ(lines[123456], "line 123456");
  EXPECT_EQ(lines.back(), "line 199999");
}

TEST(TextFile, MissingFileIsNull) {
  testing::TempDir dir;
  EXPECT_EQ(text_open(dir.file("none")), nullptr);
}

TEST(TextFile, FindsTheFileIgnoringCase) {
  testing::TempDir dir;
  dir.write("KETLO.CFG", "Name Sysop\n");
  EXPECT_EQ(read_all(dir.file("ketlo.cfg")), std::vector<std::string>{"Name Sysop"});
}

}  // namespace
}  // namespace ketlo

/*
 * Checks the memory wrappers: fill values, resizing, size texts, the report on freeing null, and
 * the end of the program when memory runs out. As that last case ends the process, failing_child
 * forks, lets the child fail and hands its exit status and output back to the test.
 */
#include "core/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "core/report.h"

namespace ketlo {
namespace {

std::vector<std::string> g_reports;
void capture(const std::string& text) {
  g_reports.push_back(text);
}

TEST(Memory, FillsAndResizes) {
  auto* block = static_cast<unsigned char*>(mem_malloc(64));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0xFF);
  auto* zeroed = static_cast<unsigned char*>(mem_calloc(8, 8));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(zeroed[i], 0);
  block = static_cast<unsigned char*>(mem_resize(block, 4096));
  // Byte 63 is the last of the old block, so its value shows that growing kept the contents.
  EXPECT_EQ(block[63], 0xFF);
  EXPECT_EQ(mem_resize(block, 0), nullptr);
  char* copy = mem_strdup("text");
  EXPECT_STREQ(copy, "text");
  mem_free(copy);
  mem_free(zeroed);
}

// The decimal is cut, not rounded: one byte short of 1024M gives 1023.9M, and 18118196K, about
// 17.28G, gives 17.2G. G is the top unit, hence 3072.0G.
TEST(Memory, SizeTextsUseTheLargestUnitWithOneDecimal) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0K"},
      {812 * 1024, "812K"},
      {1024 * 1024, "1.0M"},
      {(17ull * 1024 + 333) * 1024, "17.3M"},
      {1024ull * 1024 * 1024 - 1, "1023.9M"},
      {18118196ull * 1024, "17.2G"},
      {3ull << 40, "3072.0G"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(memory_size_text(bytes), text) << bytes;
}

TEST(Memory, FreeingNullIsReported) {
  g_reports.clear();
  set_report_handler(capture);
  mem_free(nullptr);
  set_report_handler(nullptr);
  EXPECT_EQ(g_reports, std::vector<std::string>{"Attempt to free a NULL pointer!"});
}

// Runs an allocation that fails in a child with limited address space; returns its exit
// status and what it printed.
std::pair<int, std::string> failing_child(void (*allocate)()) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    install_out_of_memory_handler();
    allocate();
    // Reached only if the allocation returned; status 0 then fails the test's check for 254. _exit
    // skips the exit handlers and stdio buffers copied from the parent.
    _exit(0);
  }
  // The read loop ends only when no write end is open, so the parent must close its own. It reads
  // before waiting because a child facing a full pipe would block.
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(Memory, RunningOutEndsWith254AndTheReport) {
  auto [status, text] = failing_child([] { mem_malloc(size_t(1) << 62); });
  EXPECT_EQ(status, 254);
  EXPECT_NE(text.find("Attempt to allocate memory failed (malloc)!\n"), std::string::npos);
  EXPECT_NE(text.find("Amount requested : "), std::string::npos);
  EXPECT_NE(text.find("Free memory      : "), std::string::npos);
  EXPECT_NE(text.find("Further execution impossible. Press a key twice to exit\n"),
            std::string::npos);

  // The product is 2 to the power 62, and the report names both factors instead of it.
  auto [calloc_status, calloc_text] = failing_child([] { mem_calloc(size_t(1) << 31, 1u << 31); });
  EXPECT_EQ(calloc_status, 254);
  EXPECT_NE(calloc_text.find("(calloc)!\nAmount requested : 2147483648 * 2147483648 bytes"),
            std::string::npos);
}

#if !defined(__SANITIZE_ADDRESS__)
// The limit is set in the child, so the test process keeps its own. At 16 MB a block, fewer than
// 16 fit into 256 MB before new fails, and the report says malloc for new as well.
TEST(Memory, FailingNewEndsWith254) {
  auto [status, text] = failing_child([] {
    struct rlimit limit {
      size_t(256) << 20, size_t(256) << 20
    };
    setrlimit(RLIMIT_AS, &limit);
    std::vector<char*> hog;
    for (;;) hog.push_back(new char[size_t(16) << 20]);
  });
  EXPECT_EQ(status, 254);
  EXPECT_NE(text.find("Attempt to allocate memory failed (malloc)!"), std::string::npos);
}
#endif

}  // namespace
}  // namespace ketlo

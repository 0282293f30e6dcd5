// ket386 -v: the version lines on standard output, exit 0, the terminal never touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(Version, PrintsTheVersionFirstAndLeavesTheTerminalAlone) {
  std::string command = std::string(KETLO_BINARY_DIR) + "/ket386 -v";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[1024];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output.rfind("Ketlo/386 1.12+\nCompiled on ", 0), 0u) << output;
  EXPECT_NE(output.find(" at "), std::string::npos);
  EXPECT_NE(output.find("\n\n"), std::string::npos);
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "no escape sequence may be written";
  // The notice names the licence that the LICENSE file holds.
  EXPECT_NE(output.find("MIT License"), std::string::npos) << output;
  std::ifstream licence(std::string(KETLO_SOURCE_DIR) + "/LICENSE");
  std::string first_line;
  std::getline(licence, first_line);
  EXPECT_EQ(first_line, "MIT License");
}

}  // namespace

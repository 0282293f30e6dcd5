// The floors under the screens never include a screen room: a file of message/, msgbase/,
// core/ or platform/ that includes ui/, reader/, writer/, search/, output/, nodelist/, areas/ or
// app/ fails here with its name and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(Layering, FloorsBelowTheScreensIncludeNoScreenRoom) {
  const std::filesystem::path src = std::filesystem::path(KETLO_SOURCE_DIR) / "src";
  const std::regex upward(
      R"re(^\s*#\s*include\s*"(ui|reader|writer|search|output|nodelist|areas|app)/)re");
  int files = 0;
  for (const char* floor : {"message", "msgbase", "core", "platform"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / floor)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        EXPECT_FALSE(std::regex_search(line, upward))
            << entry.path().lexically_relative(src).string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(files, 20);  // the folders were found
}

}  // namespace

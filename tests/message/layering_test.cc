// The floors under the screens never include a screen room: a file of message/, msgbase/,
// core/ or platform/ that includes ui/, reader/, writer/, search/, output/, nodelist/, areas/ or
// app/ fails here with its name and line. And the folders' include graph has no circle: a
// folder that reaches itself through the folders it includes fails with the circle and one
// include line of each step. And no program file outside the message-base layer tells the
// formats apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Calls found(folder, included folder, "file:line") for each include of another folder of src/.
template <typename Found>
void for_each_folder_include(const std::filesystem::path& src, Found found) {
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path relative = entry.path().lexically_relative(src);
    const std::string folder = relative.begin()->string();
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    for (int number = 1; std::getline(in, line); ++number)
      if (std::regex_search(line, match, include) && match[1] != folder)
        found(folder, match[1].str(), relative.string() + ":" + std::to_string(number));
  }
}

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

TEST(Layering, FoldersIncludeEachOtherWithoutACircle) {
  const std::filesystem::path src = std::filesystem::path(KETLO_SOURCE_DIR) / "src";
  std::map<std::string, std::map<std::string, std::string>> graph;  // folder -> folder -> where
  for_each_folder_include(
      src, [&graph](const std::string& from, const std::string& to, const std::string& where) {
        graph[from].emplace(to, where);
      });
  ASSERT_TRUE(graph.contains("reader"));  // the folders were found

  std::set<std::string> done;
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    const auto on_path = std::find(path.begin(), path.end(), folder);
    if (on_path != path.end()) {
      std::string circle;
      for (auto step = on_path; step != path.end(); ++step) {
        const std::string& next = step + 1 == path.end() ? folder : *(step + 1);
        circle += *step + " -> " + next + " (" + graph[*step][next] + ")\n";
      }
      ADD_FAILURE() << "folders include each other in a circle:\n" << circle;
      return;
    }
    if (!done.insert(folder).second) return;
    path.push_back(folder);
    for (const auto& [next, where] : graph[folder]) visit(next);
    path.pop_back();
  };
  for (const auto& [folder, includes] : graph) visit(folder);
}

// What a format is and can do is the message-base layer's knowledge, asked of its table
// (msgbase/format_ops.h): a file outside msgbase/ that tests a format (its bits, area_format,
// a switch over AreaFormat) or includes one format's own header fails here with its line, so
// that a new format is a new unit and a row, not a hunt through the screens.
// The bits themselves are named in core/area_type.h; the tosser imports map their own format
// codes onto them, which assigns a bit and tests none.
TEST(Layering, OnlyTheMessageBaseLayerTellsTheFormatsApart) {
  const std::filesystem::path root(KETLO_SOURCE_DIR);
  const std::string bit = R"re((ketlo::)?kArea(Msg|Squish|Jam|Hudson)\b)re";
  const std::regex format_test("area_format\\s*\\(|AreaFormat::|[!=]=\\s*\\(?\\s*" + bit + "|" +
                               bit + "\\s*[!=]=|&\\s*\\(?\\s*" + bit + "|case\\s+" + bit);
  const std::regex format_header(
      R"re(^\s*#\s*include\s*"msgbase/((msg|squish|jam|hudson)(_[a-z_]+)?|formats)\.h")re");
  // Not moved behind the table yet: the count of every board of the shared Hudson base at once.
  const std::set<std::string> not_yet{"src/areas/scan_hudson.cc", "src/areas/scan_hudson.h"};
  int files = 0;
  for (const char* folder : {"src", "tools", "apps"}) {
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string relative = entry.path().lexically_relative(root).string();
      if (!entry.is_regular_file() || relative.starts_with("src/msgbase/") ||
          relative == "src/core/area_type.h" || not_yet.contains(relative))
        continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        EXPECT_FALSE(std::regex_search(line, format_test) || std::regex_search(line, format_header))
            << relative << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(files, 100);
}

// The screen rooms stand side by side and reach each other through small interfaces: a folder
// that includes one it must not (the search screens the reader they are opened from, the
// editor the writer that hosts it, the output the writer, the widgets anything above core/ and
// platform/) fails with the line.
TEST(Layering, TheScreenRoomsDoNotIncludeTheRoomsTheyServe) {
  const std::map<std::string, std::set<std::string>> forbidden{
      {"search", {"reader", "areas", "app"}},
      {"editor", {"writer", "reader", "search", "output", "areas", "app"}},
      {"output", {"writer", "reader", "search", "areas", "app"}},
      {"ui",
       {"msgbase", "message", "config", "reader", "writer", "search", "output", "outside",
        "nodelist", "areas", "app"}},
  };
  const std::filesystem::path src = std::filesystem::path(KETLO_SOURCE_DIR) / "src";
  int includes = 0;
  for_each_folder_include(
      src, [&](const std::string& from, const std::string& to, const std::string& where) {
        const auto rule = forbidden.find(from);
        if (rule == forbidden.end()) return;
        ++includes;
        EXPECT_FALSE(rule->second.contains(to)) << where << ": " << from << "/ includes " << to;
      });
  EXPECT_GT(includes, 20);  // the folders were found
}

// Every folder of src/ is a room with a map: its main header <folder>/<folder>.h starts with
// the comment that says what the room is and which file does what. A new folder without one
// fails here.
TEST(Layering, EveryFolderHasAMapInItsMainHeader) {
  const std::filesystem::path src = std::filesystem::path(KETLO_SOURCE_DIR) / "src";
  int folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(src)) {
    if (!entry.is_directory()) continue;
    ++folders;
    const std::string folder = entry.path().filename().string();
    std::ifstream in(entry.path() / (folder + ".h"));
    ASSERT_TRUE(in) << "src/" << folder << "/ has no main header " << folder << ".h";
    std::string line;
    bool map = false;
    while (std::getline(in, line) && line.starts_with("//"))
      map = map || line.find("Files of this folder:") != std::string::npos;
    EXPECT_TRUE(map) << "src/" << folder << "/" << folder
                     << ".h does not start with a map (\"Files of this folder:\")";
  }
  EXPECT_GT(folders, 10);
}

}  // namespace

// The packer run as its own program in a directory holding a find database.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/program_state.h"
#include "config/config.h"
#include "report_capture.h"
#include "search/find_database.h"
#include "search/search.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which the failure
// cases below use to compare a missing fdb.dat with "".
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PackRun {
  int status;
  std::string output;
};

PackRun run_fdbpack(const std::string& dir) {
  // The packer gets no path argument and works on the files in its current directory, hence the cd
  // in front of it.
  const std::string command = "cd '" + dir + "' && '" KETLO_BINARY_DIR "/fdbpack'";
  FILE* pipe = popen(command.c_str(), "r");
  PackRun run{-1, {}};
  if (!pipe) return run;
  char buffer[256];
  // fread returns 0 at the end of the output, which comes when the packer has closed its side of
  // the pipe; only then is its status collected.
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, got);
  const int status = pclose(pipe);
  // A packer that was killed by a signal has no exit code and yields -1, so it can pass neither
  // for success nor for the expected 254.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class Fdbpack : public ::testing::Test {
 protected:
  void SetUp() override {
    config().config_dir = dir_.path();
    testing::capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    reset_program_state();
  }
  // Starts from reset settings so that nothing of the previous save leaks in. An empty text saves
  // a bare header of 253 bytes; any other text goes into three items on two lines, which makes a
  // record of 253 + 3 * 26 = 331 bytes.
  void save(const std::string& name, uint16_t scope, const std::string& text) {
    reset_search();
    search_settings().scope = scope;
    if (!text.empty()) {
      SearchItem item;
      item.text = text;
      item.places = kPlaceBody;
      search_settings().lines = {{item, item}, {item}};
    }
    ASSERT_EQ(fdb_save(name), 0);
  }
  std::string file(const char* name) const { return read_file(dir_.file(name)); }

  testing::TempDir dir_;
};

// Five saves under three names leave five records, of which the first two are retired. The index
// keeps the order in which the names first came: default, AREA.A, AREA.B. The later spelling
// "area.a" replaces AREA.A instead of adding a fourth entry.
TEST_F(Fdbpack, KeepsEachLiveProfileOnceInIndexOrderAndTheyLoadBack) {
  save("default", 0x11, "first");
  save("AREA.A", 0x12, "");
  save("default", 0x14, "second");
  save("AREA.B", 0x9, "bee");
  save("area.a", 0xA, "again");
  const std::string old_index = file("fdb.idx");
  const PackRun run = run_fdbpack(dir_.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Area: default        \r"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n\nDone!\n"), std::string::npos) << run.output;
  // The packer's work file must not be left behind after a good run.
  EXPECT_FALSE(std::ifstream(dir_.file("$fdb.idx")).good());

  // Three live records of 253 + 3 * 26 bytes, back to back, in the order of the index.
  const std::string index = file("fdb.idx");
  const std::string data = file("fdb.dat");
  ASSERT_EQ(index.size(), 24u);
  EXPECT_EQ(data.size(), 3u * (253 + 78));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(index.substr(i * 8, 4), old_index.substr(i * 8, 4)) << "hash of entry " << i;
    // Two of the four offset bytes are enough here, as the largest offset is 2 * 331 = 662. The
    // casts keep bytes above 127 from turning negative.
    const uint32_t offset =
        static_cast<uint8_t>(index[i * 8 + 4]) | (static_cast<uint8_t>(index[i * 8 + 5]) << 8);
    EXPECT_EQ(offset, i * (253 + 78));
    EXPECT_EQ(data[offset + 5], 0) << "only live records are copied";
  }
  // The explicit length takes the closing zero into the comparison, so a longer name with the same
  // start would fail.
  EXPECT_EQ(data.substr(6, 8), std::string("default\0", 8));
  EXPECT_EQ(data.substr(331 + 6, 7), std::string("area.a\0", 7));

  const struct {
    const char* name;
    uint16_t scope;
    const char* text;
  } expected[] = {{"default", 0x14, "second"}, {"AREA.A", 0xA, "again"}, {"AREA.B", 0x9, "bee"}};
  for (const auto& e : expected) {
    reset_search();
    ASSERT_EQ(fdb_load(e.name), 0) << e.name;
    EXPECT_EQ(search_settings().scope, e.scope);
    ASSERT_EQ(search_settings().lines.size(), 2u);
    EXPECT_EQ(search_settings().lines[0].size(), 2u);
    EXPECT_EQ(search_settings().lines[1][0].text, e.text);
  }
}

TEST_F(Fdbpack, AnEmptyDatabasePacksToEmptyFiles) {
  dir_.write("fdb.idx", "");
  // With no index entry pointing at them, these 253 bytes are dropped, although they do not even
  // begin with a valid signature.
  dir_.write("fdb.dat", std::string(253, 'x'));
  const PackRun run = run_fdbpack(dir_.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("Done!"), std::string::npos);
  EXPECT_EQ(file("fdb.idx"), "");
  EXPECT_EQ(file("fdb.dat"), "");
}

// The first record has three items, so the second starts at 253 + 78. Damage there is met only
// after a good record has been read, and the files must still stay as they were. Four stray bytes
// after the index make the last read return 4 instead of a whole entry of 8.
TEST_F(Fdbpack, FailuresSayWhyExitWith254AndLeaveTheDatabaseAlone) {
  save("default", 0x11, "word");
  save("other", 0x11, "");
  const std::string index = file("fdb.idx");
  const std::string data = file("fdb.dat");
  std::string bad_signature = data;
  bad_signature[253 + 78] = 'X';  // the second record
  std::string bad_version = data;
  bad_version[4] = 9;
  const struct {
    std::string index;
    std::string data;
    bool data_exists;
    std::string message;
  } cases[] = {
      {index, "", false, "Error opening files!"},
      {index + "1234", data, true, "Unexpected result from read() [4]!"},
      {index, bad_signature, true, "Invalid signature in find database!"},
      {index, bad_version, true, "Invalid version number in find database!"},
      {index, data.substr(0, 253 + 40), true, "Error reading find database!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    dir_.write("fdb.idx", c.index);
    // The case before may have left a data file, and the first case needs it to be absent.
    std::remove(dir_.file("fdb.dat").c_str());
    if (c.data_exists) dir_.write("fdb.dat", c.data);
    const PackRun run = run_fdbpack(dir_.path());
    EXPECT_EQ(run.status, 254);
    EXPECT_NE(run.output.find(c.message + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(file("fdb.idx"), c.index);
    EXPECT_EQ(file("fdb.dat"), c.data);
  }
}

}  // namespace
}  // namespace ketlo

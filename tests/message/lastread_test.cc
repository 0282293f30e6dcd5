// Last-read pointers against the files other readers wrote (GoldED+ wrote the Squish .sql, the
// JAM .jlr and the Hudson lastread.bbs of tests/fixtures/lastread), and what Ketlo writes back:
// the user's entry changes, every other byte stays as the other programs left it.
#include "message/lastread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "core/area.h"
#include "core/bytes.h"
#include "core/report.h"
#include "msgbase/jam.h"
#include "msgbase/lastread_records.h"
#include "msgbase/msgbase.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// Copies tests/fixtures/lastread/<folder> into dir (writable, as a user's bases are).
void copy_fixture(const TempDir& dir, const std::string& folder) {
  const fs::path from = fs::path(KETLO_TEST_DATA) / "lastread" / folder;
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path to = fs::path(dir.path()) / entry.path().filename();
    fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  }
}

uint32_t u32_at(const std::string& bytes, size_t offset) {
  return get_u32(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}
uint16_t u16_at(const std::string& bytes, size_t offset) {
  return get_u16(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

AreaRecord area_record(const std::string& path, uint16_t base_type) {
  AreaRecord area;
  area.path = path;
  area.base_type = base_type;
  return area;
}

// The user's first name, as the configuration keeps it.
void set_user_name(const std::string& name) {
  config().names = {NameEntry{name, jam_crc(name)}};
}

// The CRC GoldED+ stored for "Sysop Test" in echo.jlr.
constexpr uint32_t kSysopCrc = 0x31f2f536;

class LastreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    set_user_name("Sysop Test");
    capture_reports();
    MsgBaseInit init;
    init.default_zone = 2;
    // The lock test runs in the test's directory, so that the layer takes real locks.
    msgbase_open(init, dir_.path(), 0, dir_.path());
  }
  void TearDown() override {
    if (area_) area_close(area_);
    set_report_handler(nullptr);
    reset_program_state();
    msgbase_settings().hudson_path.clear();
  }

  MsgArea* open(const std::string& name, uint16_t type) {
    area_ = area_open(name, kAreaOpenExisting, type);
    EXPECT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
    return area_;
  }

  TempDir dir_;
  MsgArea* area_ = nullptr;
};

// ---- What the other readers left: the identifiers and the message numbers they stand for.

TEST_F(LastreadTest, ReadsSquishEntryOfGoldEd) {
  copy_fixture(dir_, "squish");
  const std::string base = dir_.file("echo");
  const AreaRecord area = area_record(base, kAreaSquish | kAreaEchomail);
  MsgArea* handle = open(base, kAreaSquish | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lastread_load(area, handle), 5u);
  // Identifier 4 was deleted, so identifier 5 is the fourth message.
  EXPECT_EQ(lastread_position(handle, 5, kLastreadForReading), 4);
  EXPECT_EQ(lastread_position(handle, 5, kLastreadForCounting), 4);

  config().squish_lastread_offset = 1;  // a user the file has no entry for
  EXPECT_EQ(lastread_load(area, handle), 0u);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(LastreadTest, ReadsJamRecordByUserCrc) {
  copy_fixture(dir_, "jam");
  const std::string base = dir_.file("echo");
  const AreaRecord area = area_record(base, kAreaJam | kAreaEchomail);
  MsgArea* handle = open(base, kAreaJam | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lastread_load(area, handle), 5u);
  EXPECT_EQ(lastread_position(handle, 5, kLastreadForReading), 5);
  EXPECT_EQ(fs::file_size(base + ".jlr"), 16u);  // found, nothing appended
}

TEST_F(LastreadTest, ReadsHudsonBoardsOfUserRecord) {
  copy_fixture(dir_, "hudson");
  struct Case {
    const char* board;
    uint32_t uid;
    int32_t number;
  };
  // Board 1 holds messages 1, 2, 5, 7 (4 was deleted), board 2 holds 3 and 6.
  for (const Case& c : {Case{"1", 7, 4}, Case{"2", 3, 1}}) {
    SCOPED_TRACE(c.board);
    const AreaRecord area = area_record(c.board, kAreaHudson | kAreaLocal);
    MsgArea* handle = open(c.board, kAreaHudson | kAreaLocal);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(lastread_load(area, handle), c.uid);
    EXPECT_EQ(lastread_position(handle, c.uid, kLastreadForReading), c.number);
    area_close(area_);
    area_ = nullptr;
  }
  EXPECT_EQ(hudson_lastread_cache()[0], 7);
  EXPECT_EQ(hudson_lastread_cache()[1], 3);
  EXPECT_EQ(hudson_lastread_cache()[2], 0);
}

TEST_F(LastreadTest, ReadsMsgLastreadFile) {
  copy_fixture(dir_, "msg/echo");
  const AreaRecord area = area_record(dir_.path(), kAreaMsg | kAreaEchomail);
  MsgArea* handle = open(dir_.path(), kAreaMsg | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lastread_load(area, handle), 0u);  // hpt writes none

  dir_.write("lastread", std::string("\x04\x00", 2));
  EXPECT_EQ(lastread_load(area, handle), 4u);
  // File numbers 1, 3, 4, …: number 4 is the file 4.msg itself.
  EXPECT_EQ(lastread_position(handle, 4, kLastreadForReading), 4);

  dir_.write("lastread", "\x04");  // one byte is no number
  EXPECT_EQ(lastread_load(area, handle), 0u);
  EXPECT_TRUE(captured_reports().empty());
}

// ---- From identifier to message number in both scan modes, over identifiers 1 2 3 5 6 7.

TEST_F(LastreadTest, PositionsForReadingAndCounting) {
  copy_fixture(dir_, "squish");
  MsgArea* handle = open(dir_.file("echo"), kAreaSquish | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  struct Case {
    uint32_t uid;
    int32_t reading;
    int32_t counting;
  };
  const Case cases[] = {
      {0, 1, 0},             // nothing read: start at the first, nothing counts as read
      {1, 1, 1}, {4, 4, 3},  // a deleted identifier: the next one is shown, not counted
      {7, 6, 6}, {9, 6, 6},  // beyond the last: the last message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    EXPECT_EQ(lastread_position(handle, c.uid, kLastreadForReading), c.reading);
    EXPECT_EQ(lastread_position(handle, c.uid, kLastreadForCounting), c.counting);
  }
}

TEST_F(LastreadTest, PositionsInAnEmptyArea) {
  MsgArea* handle = area_open(dir_.file("empty"), kAreaOpenCreate, kAreaSquish | kAreaLocal);
  ASSERT_NE(handle, nullptr);
  area_ = handle;
  EXPECT_EQ(lastread_position(handle, 0, kLastreadForReading), 1);
  EXPECT_EQ(lastread_position(handle, 0, kLastreadForCounting), -1);
  EXPECT_EQ(lastread_position(handle, 12, kLastreadForCounting), 0);
}

// ---- Writing back.

TEST_F(LastreadTest, SquishSaveChangesOnlyTheUsersEntry) {
  copy_fixture(dir_, "squish");
  const std::string base = dir_.file("echo");
  const AreaRecord area = area_record(base, kAreaSquish | kAreaEchomail);

  lastread_save(area, 7, 7, nullptr);
  EXPECT_EQ(read_file(base + ".sql"), std::string("\x07\0\0\0", 4));

  config().squish_lastread_offset = 2;
  lastread_save(area, 0x01020304, 0, nullptr);
  const std::string bytes = read_file(base + ".sql");
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(u32_at(bytes, 0), 7u);  // user 0 untouched
  EXPECT_EQ(u32_at(bytes, 4), 0u);  // the gap is zero entries
  EXPECT_EQ(u32_at(bytes, 8), 0x01020304u);
  EXPECT_EQ(lastread_load(area, nullptr), 0x01020304u);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(LastreadTest, SquishFirstSaveCreatesFileUpToTheEntry) {
  const AreaRecord area = area_record(dir_.file("new"), kAreaSquish | kAreaLocal);
  config().squish_lastread_offset = 3;
  lastread_save(area, 42, 0, nullptr);
  EXPECT_EQ(read_file(dir_.file("new.sql")), std::string(12, '\0') + std::string("*\0\0\0", 4));
}

TEST_F(LastreadTest, MsgSaveWritesOneNumber) {
  copy_fixture(dir_, "msg/echo");
  const AreaRecord area = area_record(dir_.path(), kAreaMsg | kAreaEchomail);
  dir_.write("lastread", std::string("\x01\x00\x09\x09", 4));  // longer, as some write it
  lastread_save(area, 0x0106, 0, nullptr);
  EXPECT_EQ(read_file(dir_.file("lastread")), std::string("\x06\x01", 2));

  config().lastread_name = "lastread.ket";
  lastread_save(area, 3, 0, nullptr);
  EXPECT_EQ(read_file(dir_.file("lastread.ket")), std::string("\x03\x00", 2));
  EXPECT_EQ(lastread_load(area, nullptr), 3u);
}

// An area without a format bit is opened as *.MSG, so its pointer is the *.MSG one too (it
// once went to the Hudson file, and the area always started on its first message).
TEST_F(LastreadTest, AreaWithoutFormatBitKeepsTheMsgPointer) {
  copy_fixture(dir_, "msg/echo");
  const AreaRecord area = area_record(dir_.path(), kAreaEchomail);
  lastread_save(area, 4, 0, nullptr);
  EXPECT_EQ(read_file(dir_.file("lastread")), std::string("\x04\x00", 2));
  MsgArea* handle = open(dir_.path(), area.base_type);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lastread_load(area, handle), 4u);
}

TEST_F(LastreadTest, JamSaveRewritesUsersRecordUnderLock) {
  copy_fixture(dir_, "jam");
  const std::string base = dir_.file("echo");
  const AreaRecord area = area_record(base, kAreaJam | kAreaEchomail);
  MsgArea* handle = open(base, kAreaJam | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(lastread_load(area, handle), 5u);

  lastread_save(area, 6, 7, handle);
  EXPECT_EQ(handle->locked, 0);  // the lock taken for the write is released
  std::string bytes = read_file(base + ".jlr");
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(u32_at(bytes, 0), kSysopCrc);
  EXPECT_EQ(u32_at(bytes, 4), kSysopCrc);
  EXPECT_EQ(u32_at(bytes, 8), 6u);
  EXPECT_EQ(u32_at(bytes, 12), 7u);

  // A lock the caller holds stays held.
  ASSERT_EQ(area_lock(handle), 0);
  lastread_save(area, 3, 7, handle);
  EXPECT_EQ(handle->locked, 1);
  EXPECT_EQ(u32_at(read_file(base + ".jlr"), 8), 3u);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(LastreadTest, JamNewUserGetsOwnRecordBehindTheOthers) {
  copy_fixture(dir_, "jam");
  const std::string base = dir_.file("echo");
  const std::string before = read_file(base + ".jlr");
  const AreaRecord area = area_record(base, kAreaJam | kAreaEchomail);
  MsgArea* handle = open(base, kAreaJam | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  set_user_name("Carol Chen");
  // Reading finds nothing and writes nothing: the record comes with the first pointer stored.
  EXPECT_EQ(lastread_load(area, handle), 0u);
  EXPECT_EQ(read_file(base + ".jlr"), before);

  lastread_save(area, 2, 3, handle);
  const std::string bytes = read_file(base + ".jlr");
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(bytes.substr(0, 16), before);
  EXPECT_EQ(u32_at(bytes, 16), u32_at(bytes, 20));
  EXPECT_NE(u32_at(bytes, 16), kSysopCrc);
  EXPECT_EQ(u32_at(bytes, 24), 2u);
  EXPECT_EQ(u32_at(bytes, 28), 3u);
}

TEST_F(LastreadTest, JamHighReadFieldWhenLastReadFieldIsOff) {
  copy_fixture(dir_, "jam");
  const std::string base = dir_.file("echo");
  std::string record(16, '\0');
  auto* p = reinterpret_cast<uint8_t*>(record.data());
  put_u32(p, kSysopCrc);
  put_u32(p + 4, kSysopCrc);
  put_u32(p + 8, 40);
  put_u32(p + 12, 55);
  dir_.write("echo.jlr", record);
  const AreaRecord area = area_record(base, kAreaJam | kAreaEchomail);
  MsgArea* handle = open(base, kAreaJam | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lastread_load(area, handle), 40u);
  config().option_flags &= ~opt_jam_lastread_field;
  EXPECT_EQ(lastread_load(area, handle), 55u);
}

int refuse_lock(MsgArea*) {
  return -1;
}

TEST_F(LastreadTest, JamSaveWithoutLockWritesNothing) {
  copy_fixture(dir_, "jam");
  const std::string base = dir_.file("echo");
  const std::string before = read_file(base + ".jlr");
  const AreaRecord area = area_record(base, kAreaJam | kAreaEchomail);
  MsgArea* handle = open(base, kAreaJam | kAreaEchomail);
  ASSERT_NE(handle, nullptr);
  set_lastread_lock(refuse_lock);
  lastread_save(area, 6, 6, handle);
  EXPECT_EQ(read_file(base + ".jlr"), before);
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Error updating lastread!"});
}

TEST_F(LastreadTest, HudsonSaveKeepsTheOtherBoards) {
  copy_fixture(dir_, "hudson");
  const std::string file = dir_.file("lastread.bbs");
  const AreaRecord board7 = area_record("7", kAreaHudson | kAreaEchomail);
  lastread_save(board7, 300, 300, nullptr);
  std::string bytes = read_file(file);
  ASSERT_EQ(bytes.size(), 400u);
  EXPECT_EQ(u16_at(bytes, 12), 300);
  std::string expected = read_file(fs::path(KETLO_TEST_DATA) / "lastread/hudson/lastread.bbs");
  expected[12] = static_cast<char>(300 & 0xFF);
  expected[13] = static_cast<char>(300 >> 8);
  EXPECT_EQ(bytes, expected);

  // Another program moves board 2 on while the user reads board 1: its entry survives.
  const AreaRecord board1 = area_record("1", kAreaHudson | kAreaLocal);
  EXPECT_EQ(lastread_load(board1, nullptr), 7u);
  bytes[2] = 6;
  dir_.write("lastread.bbs", bytes);
  lastread_save(board1, 5, 5, nullptr);
  bytes = read_file(file);
  EXPECT_EQ(u16_at(bytes, 0), 5);
  EXPECT_EQ(u16_at(bytes, 2), 6);
  EXPECT_EQ(u16_at(bytes, 12), 300);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(LastreadTest, HudsonLoadUsesTheRecordJustRead) {
  copy_fixture(dir_, "hudson");
  const AreaRecord board1 = area_record("1", kAreaHudson | kAreaLocal);
  const AreaRecord board2 = area_record("2", kAreaHudson | kAreaLocal);
  EXPECT_EQ(lastread_load(board1, nullptr), 7u);
  // Entering the next board moments later takes the record in memory, not the file.
  dir_.write("lastread.bbs", std::string(400, '\0'));
  EXPECT_EQ(lastread_load(board2, nullptr), 3u);
  lastread_reset();
  EXPECT_EQ(lastread_load(board2, nullptr), 0u);
}

TEST_F(LastreadTest, HudsonRecordBeyondTheFileGrowsIt) {
  copy_fixture(dir_, "hudson");
  const std::string file = dir_.file("lastread.bbs");
  const std::string before = read_file(file);
  config().hudson_lastread_offset = 2;
  const AreaRecord board1 = area_record("1", kAreaHudson | kAreaLocal);
  EXPECT_EQ(lastread_load(board1, nullptr), 0u);
  EXPECT_EQ(fs::file_size(file), 1200u);

  lastread_save(board1, 2, 2, nullptr);
  const std::string bytes = read_file(file);
  ASSERT_EQ(bytes.size(), 1200u);
  EXPECT_EQ(bytes.substr(0, 400), before);  // user 0 untouched
  EXPECT_EQ(bytes.substr(400, 400), std::string(400, '\0'));
  EXPECT_EQ(u16_at(bytes, 800), 2);
  EXPECT_EQ(bytes.substr(802), std::string(398, '\0'));
}

TEST_F(LastreadTest, HudsonWithoutFileCreatesIt) {
  const AreaRecord board3 = area_record("3", kAreaHudson | kAreaLocal);
  EXPECT_EQ(lastread_load(board3, nullptr), 0u);
  lastread_save(board3, 9, 9, nullptr);
  const std::string bytes = read_file(dir_.file("lastread.bbs"));
  ASSERT_EQ(bytes.size(), 400u);
  EXPECT_EQ(u16_at(bytes, 4), 9);
  EXPECT_TRUE(captured_reports().empty());
}

}  // namespace
}  // namespace ketlo::testing

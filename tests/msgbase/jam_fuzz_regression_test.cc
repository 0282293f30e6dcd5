// Every input the JAM fuzz target found (and the hand-made ones with lying lengths, offsets and
// index records) goes through the same walk again; under the sanitizers this keeps each finding
// fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/jam_fuzz_input.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

TEST(JamFuzzRegression, EveryFindingReadsAndWritesSafely) {
  namespace fs = std::filesystem;
  msgbase_settings().share_ok = 1;
  int replayed = 0;
  for (const fs::path& dir : {fs::path(KETLO_TEST_DATA) / "jam" / "fuzz",
                              fs::path(KETLO_SOURCE_DIR) / "fuzz" / "corpus" / "jam"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::string bytes = read_file(entry.path().string());
      for (bool write : {false, true}) {  // as the reading and the writing target
        TempDir scratch;
        fuzzing::jam_fuzz_run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                              scratch.path(), write);
      }
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 10);
}

// What the layer makes of each lie: an error code for the message, or what it delivers.
struct LyingCase {
  const char* file;
  int32_t number;
  uint16_t code;         // when opening must fail
  uint32_t text_length;  // otherwise
  const char* subject;
};

TEST(JamFuzzRegression, LiesAreCaughtOrCut) {
  const LyingCase cases[] = {
      {"subfield_area_longer_than_file", 1, kErrRead, 0, nullptr},
      {"subfield_length_longer_than_area", 1, kErrNone, 0, "Subj"},
      {"text_beyond_data_file", 1, kErrNone, 0, ""},
      {"text_length_past_end", 1, kErrNone, 6, ""},
      {"index_offsets_outside_headers", 2, kErrBadSignature, 0, nullptr},
      {"index_offsets_outside_headers", 3, kErrRead, 0, nullptr},
      {"index_offsets_outside_headers", 4, kErrBadSignature, 0, nullptr},
      {"deleted_and_mismatched", 1, kErrDeleted, 0, nullptr},
      {"deleted_and_mismatched", 2, kErrNumberMismatch, 0, nullptr},
  };
  msgbase_settings().share_ok = 1;
  for (const LyingCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.number));
    std::string bytes = read_file(std::string(KETLO_TEST_DATA) + "/jam/fuzz/" + c.file);
    TempDir scratch;
    std::string base = fuzzing::jam_fuzz_files(reinterpret_cast<const uint8_t*>(bytes.data()),
                                               bytes.size(), scratch.path());
    MsgArea* area = area_open(base, kAreaOpenExisting, kAreaJam | kAreaEchomail);
    ASSERT_NE(area, nullptr);
    area->high_msg = 0xFFFF;  // let every number through to the header checks
    MsgHandle* m = msg_open(area, kMsgRead, c.number);
    if (c.code != kErrNone) {
      EXPECT_EQ(m, nullptr);
      EXPECT_EQ(msgbase_error(), c.code);
    } else {
      ASSERT_NE(m, nullptr) << msgbase_error_text(msgbase_error());
      EXPECT_EQ(msg_text_length(m), c.text_length);
      MsgHeader h;
      std::string text(msg_text_length(m), '\0');
      EXPECT_EQ(msg_read(m, &h, 0, static_cast<uint32_t>(text.size()), text.data(), 0, nullptr),
                static_cast<int32_t>(c.text_length));
      EXPECT_EQ(h.subject, c.subject);
      msg_close(m);
    }
    area_close(area);
  }
}

TEST(JamFuzzRegression, AreaWithEveryNumberTakenRefusesNewMessages) {
  std::string bytes =
      read_file(std::string(KETLO_TEST_DATA) + "/jam/fuzz/base_number_near_the_top");
  TempDir scratch;
  msgbase_settings().share_ok = 1;
  std::string base = fuzzing::jam_fuzz_files(reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size(), scratch.path());
  MsgArea* area = area_open(base, kAreaOpenExisting, kAreaJam | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  // Every record points at the one header, so the last number exists.
  EXPECT_EQ(area->high_msg, 0xFFFFFFFFu);
  std::string index_before = read_file(base + ".jdx");
  ASSERT_EQ(area_lock(area), 0);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  MsgHeader h;
  h.to = "All";
  EXPECT_EQ(msg_write(m, 0, &h, "x", 1, 1, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrWrite);
  msg_close(m);
  area_unlock(area);
  area_close(area);
  EXPECT_EQ(read_file(base + ".jdx"), index_before);
}

}  // namespace
}  // namespace ketlo::testing

// Moving and copying marked messages between areas of every pair of formats: what each
// message carries over (header, attributes, control lines, SEEN-BY and PATH, JAM's unknown
// subfields, the text byte for byte in the set it is stored in), the reply links cleared, the
// marks after a move and a copy; a move into a disk that fills up halfway leaves every message
// in exactly one of the two areas; deleting the marked messages.
#include "writer/mass_move_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/config.h"
#include "format_pairs_util.h"
#include "full_disk.h"
#include "layer_util.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// A JAM subfield the layer does not know, kept raw: id 0x4D2, four bytes of data.
const std::vector<uint8_t> kUnknownSubfield = {0xD2, 0x04, 0, 0, 4, 0, 0, 0, 'r', 'a', 'w', '!'};

AreaRecord area_record(uint16_t format, const std::string& tag, const std::string& path) {
  AreaRecord a;
  a.kind = kKindEchomail;
  a.base_type = static_cast<uint16_t>(format | kAreaEchomail);
  a.tag = tag;
  a.description = tag;
  a.path = path;
  a.default_attr = 0;
  return a;
}

std::string path_for(const TempDir& dir, uint16_t format, const std::string& name, int board) {
  return format == kAreaHudson ? std::to_string(board) : dir.file(name);
}

// A message as the tosser left it: a sender, kludges, SEEN-BY and PATH, reply links.
MsgHeader tossed_header(const std::string& subject, uint16_t format) {
  MsgHeader h;
  h.from = "John Doe";
  h.to = "All";
  h.subject = subject;
  h.orig = {2, 280, 5, 0};
  h.dest = {2, 280, 1, 0};
  h.attr = kAttrPrivate | kAttrLocal;
  TimeFields when{.second = 0, .minute = 30, .hour = 12, .day = 3, .month = 4, .years = 124};
  h.date_written = h.date_arrived = time_from_fields(when);
  h.reply_to = 7;
  h.replies[0] = 9;
  h.reply_next = 11;
  strlist_add(h.seenby_list, "280/1 5");
  strlist_add(h.path_list, "280/5");
  if (format == kAreaJam) h.extra_fields = kUnknownSubfield;
  return h;
}

class MassMoveCopy : public ScreenTest, public ::testing::WithParamInterface<Pair> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    config().config_dir = dir_.path();
    open_layer_with_locks(dir_.path(), dir_.path());
    capture_reports();
    const uint16_t from = GetParam().from.type, to = GetParam().to.type;
    source_record_ = area_record(from, "SOURCE", path_for(dir_, from, "source", 1));
    target_record_ = area_record(to, "TARGET", path_for(dir_, to, "target", 2));
    source_ = area_open(source_record_.path, kAreaOpenOrCreate, source_record_.base_type);
    target_ = area_open(target_record_.path, kAreaOpenOrCreate, target_record_.base_type);
    ASSERT_NE(source_, nullptr);
    ASSERT_NE(target_, nullptr);
    for (int i = 1; i <= 5; ++i) {
      const std::string subject = "Message " + std::to_string(i);
      // The text is in UTF-8, as its CHRS line says: it must arrive as it is, not pass
      // through the display page.
      numbers_.push_back(store(source_, tossed_header(subject, from),
                               "Gr\xC3\xBC\xC3\x9F aus " + subject + "\r",
                               "\x01MSGID: 2:280/5 0000000" + std::to_string(i) +
                                   "\x01"
                                   "CHRS: UTF-8 4"));
      ASSERT_NE(numbers_.back(), 0u);
      std::optional<StoredMessage> stored = load(source_, numbers_.back());
      ASSERT_TRUE(stored);
      before_.emplace(subject, std::move(*stored));
    }
    source_record_.marks = std::make_unique<MarkList>();
    for (int i : {1, 3}) source_record_.marks->add(number_to_uid(source_, numbers_[i]));
  }
  void TearDown() override {
    if (source_) area_close(source_);
    if (target_) area_close(target_);
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }

  static std::vector<std::string> subjects(MsgArea* area) {
    std::vector<std::string> out;
    for (uint32_t n = 1; n <= area->high_msg; ++n)
      if (std::optional<StoredMessage> m = load(area, n)) out.push_back(m->header.subject);
    return out;
  }

  static std::string without_last_cr(std::string text) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }

  // The first message of the area with this subject.
  static std::optional<StoredMessage> find(MsgArea* area, const std::string& subject) {
    for (uint32_t n = 1; n <= area->high_msg; ++n)
      if (std::optional<StoredMessage> m = load(area, n); m && m->header.subject == subject)
        return m;
    return std::nullopt;
  }

  void expect_carried_over(const std::string& subject) {
    SCOPED_TRACE(subject);
    std::optional<StoredMessage> m = find(target_, subject);
    ASSERT_TRUE(m);
    const MsgHeader want = tossed_header(subject, GetParam().from.type);
    EXPECT_EQ(m->header.from, want.from);
    EXPECT_EQ(m->header.to, want.to);
    // JAM keeps no network addresses for echomail (they are in the MSGID): between the
    // other formats they are carried over.
    if (GetParam().from.type != kAreaJam && GetParam().to.type != kAreaJam) {
      const MsgHeader& source = before_.at(subject).header;
      EXPECT_EQ(m->header.orig, source.orig);
      EXPECT_EQ(m->header.dest, source.dest);
    }
    EXPECT_EQ(m->header.date_written, want.date_written);
    EXPECT_EQ(m->header.attr & (kAttrPrivate | kAttrLocal), kAttrPrivate | kAttrLocal)
        << "a mass move keeps the attributes, not the target's defaults";
    // Formats that keep SEEN-BY and PATH in the text give it back without its last line end.
    EXPECT_EQ(without_last_cr(m->text), "Gr\xC3\xBC\xC3\x9F aus " + subject);
    const std::string msgid = subject.substr(subject.size() - 1);
    EXPECT_EQ(ctrl_get(m->control, "MSGID").value_or(""), "MSGID: 2:280/5 0000000" + msgid);
    EXPECT_TRUE(ctrl_has(m->control, "CHRS: UTF-8 4"));
    EXPECT_EQ(list_texts(m->header.seenby_list), (std::vector<std::string>{"280/1 5"}));
    EXPECT_EQ(list_texts(m->header.path_list), (std::vector<std::string>{"280/5"}));
    EXPECT_EQ(m->header.reply_to, 0u);
    EXPECT_EQ(m->header.replies[0], 0u);
    EXPECT_EQ(m->header.reply_next, 0u);
    if (GetParam().from.type == kAreaJam && GetParam().to.type == kAreaJam) {
      EXPECT_EQ(m->header.extra_fields, kUnknownSubfield);
    }
  }

  TempDir dir_;
  std::vector<uint32_t> numbers_;                // of "Message 1" … in the source
  std::map<std::string, StoredMessage> before_;  // the source's messages as stored there
  AreaRecord source_record_, target_record_;
  MsgArea* source_ = nullptr;
  MsgArea* target_ = nullptr;
};

TEST_P(MassMoveCopy, MoveCarriesTheMarkedMessagesOverAndDeletesThem) {
  EXPECT_EQ(mass_move_copy(source_record_, target_record_, source_, target_, true), 2);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  EXPECT_EQ(subjects(source_), (std::vector<std::string>{"Message 1", "Message 3", "Message 5"}));
  ASSERT_EQ(subjects(target_), (std::vector<std::string>{"Message 2", "Message 4"}));
  expect_carried_over("Message 2");
  expect_carried_over("Message 4");
  EXPECT_TRUE(source_record_.marks->empty());
  EXPECT_EQ(target_record_.written, 1);
  EXPECT_FALSE(source_->locked);
  EXPECT_FALSE(target_->locked);
}

TEST_P(MassMoveCopy, CopyLeavesTheOriginalsAndTheMarks) {
  EXPECT_EQ(mass_move_copy(source_record_, target_record_, source_, target_, false), 2);
  EXPECT_EQ(source_->num_msg, 5u);
  ASSERT_EQ(subjects(target_), (std::vector<std::string>{"Message 2", "Message 4"}));
  expect_carried_over("Message 4");
  EXPECT_EQ(source_record_.marks->size(), 2u);
  // A message gone since it was marked is passed over.
  ASSERT_EQ(area_lock(source_), 0);
  ASSERT_EQ(msg_delete(source_, numbers_[1]), 0);
  ASSERT_EQ(area_unlock(source_), 0);
  EXPECT_EQ(mass_move_copy(source_record_, target_record_, source_, target_, false), 1);
  EXPECT_EQ(subjects(target_), (std::vector<std::string>{"Message 2", "Message 4", "Message 4"}));
}

INSTANTIATE_TEST_SUITE_P(FormatPairs, MassMoveCopy, ::testing::ValuesIn(all_pairs()),
                         [](const auto& info) { return pair_name(info.param); });

// A move of 1,000 marked messages into an area on a disk that fills up on the way: the run
// stops at the first copy that cannot be stored, and every message is in exactly one of the
// two areas, whole.
class MassMoveFullDisk : public ScreenTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    if (!disk_.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
    ScreenTest::SetUp();
    config().config_dir = dir_.path();
    open_layer_with_locks(dir_.path(), disk_.path());
    capture_reports();
  }
  void TearDown() override {
    if (!disk_.mounted()) return;
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }
  FullDisk disk_{2048};
  TempDir dir_;
};

TEST_P(MassMoveFullDisk, EveryMessageEndsInExactlyOneArea) {
  constexpr int kMessages = 1000;
  AreaRecord source_record = area_record(kAreaSquish, "SOURCE", dir_.file("source"));
  AreaRecord target_record = area_record(
      GetParam().type, "TARGET", GetParam().type == kAreaHudson ? "1" : disk_.file("target"));
  MsgArea* source = area_open(source_record.path, kAreaOpenOrCreate, source_record.base_type);
  MsgArea* target = area_open(target_record.path, kAreaOpenOrCreate, target_record.base_type);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  source_record.marks = std::make_unique<MarkList>();
  ASSERT_EQ(area_lock(source), 0);
  for (int i = 0; i < kMessages; ++i) {
    MsgHeader h = tossed_header("Message " + std::to_string(i), kAreaSquish);
    const std::string text = "Text of message " + std::to_string(i) + "\r" + std::string(200, 'x');
    MsgHandle* m = msg_open(source, kMsgCreate, 0);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(msg_write(m, 0, &h, text.data(), static_cast<uint32_t>(text.size()),
                        static_cast<uint32_t>(text.size()), 0, nullptr),
              0);
    ASSERT_EQ(msg_close(m), 0);
    source_record.marks->add(number_to_uid(source, source->cur_msg));
  }
  ASSERT_EQ(area_unlock(source), 0);
  disk_.fill(96 * 1024);
  // The run reads a key before each message to see whether it is ESC; the first key after
  // the failed store answers the rescue question: no.
  for (int i = 0; i <= kMessages; ++i) console().add_key('n');

  const int moved = mass_move_copy(source_record, target_record, source, target, true);
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, kMessages) << "the disk was meant to fill up halfway";
  EXPECT_FALSE(captured_reports().empty()) << "the failed store is reported";

  std::multiset<std::string> seen;
  for (MsgArea* area : {source, target})
    for (uint32_t n = 1; n <= area->high_msg; ++n) {
      std::optional<StoredMessage> m = load(area, n);
      if (!m) continue;
      const std::string number = m->header.subject.substr(8);
      EXPECT_EQ(m->text, "Text of message " + number + "\r" + std::string(200, 'x'));
      seen.insert(m->header.subject);
    }
  EXPECT_EQ(static_cast<int>(target->num_msg), moved);
  EXPECT_EQ(static_cast<int>(source->num_msg), kMessages - moved);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i)
    EXPECT_EQ(seen.count("Message " + std::to_string(i)), 1u) << i;
  area_close(source);
  area_close(target);
}

INSTANTIATE_TEST_SUITE_P(Targets, MassMoveFullDisk, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ketlo::testing

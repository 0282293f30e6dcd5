// search_area against the walk it replaces, one that opens and reads every message through
// the layer: for a table of searches over bases of all four formats, sound, cut short and with
// damaged records, both must find the same messages (number, identifier, header, control
// information and text) and report the same messages as unreadable, in the same order, and
// end alike.
#include "search/area_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "format_param.h"
#include "layer_util.h"
#include "msgbase/hudson_records.h"
#include "msgbase/jam_records.h"
#include "msgbase/squish.h"
#include "msgbase/uid_list.h"
#include "search/message_matches.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

using namespace std::string_literals;

// Compares search_area with a plain walk by having both write a transcript of "found", "bad" and
// "end" lines and comparing the strings, so a difference in content, order or error code fails the
// test. walk_opening_each gives the reference, walk_searching records the callbacks of
// search_area, and both format through the same helpers. The fixture stores a set of awkward
// messages, deletes one and reopens the base; tests may then damage the files, which needs another
// reopening. Search lines have to go through prepare_lines before either walk uses them.
std::string list_text(const StringList& list) {
  std::string text;
  for (const std::string& item : list_texts(list)) text += "[" + item + "]";
  return text;
}

// Everything a caller gets of a found message, on one line.
std::string describe(MsgArea* area, uint32_t number, const MsgHeader& h, std::string_view control,
                     std::string_view text) {
  const auto address = [](const NetAddress& a) {
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) +
           "." + std::to_string(a.point);
  };
  // cur_msg and the identifier are read from the area at the moment of the call, so the area's
  // position while a message is handed over has to agree as well, not just the message.
  return "found " + std::to_string(number) + " cur " + std::to_string(area->cur_msg) + " uid " +
         std::to_string(number_to_uid(area, number)) + " | " + h.from + " | " + h.to + " | " +
         h.subject + " | " + std::to_string(h.attr) + "/" + std::to_string(h.attr2) + " | " +
         address(h.orig) + " " + address(h.dest) + " | " + std::to_string(h.date_written) + " " +
         std::to_string(h.date_arrived) + " | " + list_text(h.seenby_list) +
         list_text(h.path_list) + list_text(h.via_list) + list_text(h.attach_list) + " | " +
         std::string(control) + " | " + std::string(text) + "\n";
}

// Takes the error from the layer's current state, so it must be called right after the failure,
// before another call into the layer can change it.
std::string bad_line(uint32_t number) {
  return "bad " + std::to_string(number) + ": " + msgbase_error_text(msgbase_error()) + "\n";
}

// Reads the layer's error too: the two walks have to end with the same error text as well as the
// same result.
std::string end_line(int result) {
  return "end " + std::to_string(result) + " " + msgbase_error_text(msgbase_error()) + "\n";
}

// The walk that opens every message: msg_open with kMsgNext until cur_msg stops moving, a
// message that does not open or read reported and passed over.
// What a caller does with each message found (delete it, say); nothing by default.
using Act = std::function<void(uint32_t number)>;

// The reference walk. A last_read of 0 means all messages; act, if given, is called for each match
// while the walk is under way and may delete that message.
std::string walk_opening_each(MsgArea* a, const std::vector<SearchLine>& lines, uint32_t last_read,
                              const Act& act = {}) {
  std::string out;
  // Position 0 lies before the first message, so the first kMsgNext moves to it.
  a->cur_msg = 0;
  for (;;) {
    const uint32_t before = a->cur_msg;
    MsgHandle* message = msg_open(a, kMsgRead, kMsgNext);
    // The position did not advance. A handle here, or a position at the highest number, ends the
    // walk; otherwise the next message could not be opened and is stepped over by hand.
    if (a->cur_msg <= before) {
      if (message) msg_close(message);
      if (message || before >= a->high_msg) break;
      out += bad_line(before + 1);
      // With before at 3 and a failed open, this reports "bad 4" and goes on from 4. Without it
      // the loop would try the same message for ever.
      a->cur_msg = before + 1;
      continue;
    }
    if (!message) {
      // The position did advance here, so the message that failed is the current one.
      out += bad_line(a->cur_msg);
      continue;
    }
    std::optional<StoredMessage> loaded;
    {
      // One more than the length, so that data() points at real storage for an empty text and a
      // final zero remains behind the text.
      std::vector<char> text(msg_text_length(message) + 1);
      const uint32_t control_length = msg_control_length(message);
      std::vector<char> control(control_length + 1);
      MsgHeader header;
      // A negative result is a failed read; otherwise it is the text's length. The text is built
      // from that length, so a NUL inside it is kept, while the control information ends at its
      // first NUL.
      const int32_t got = msg_read(message, &header, 0, msg_text_length(message), text.data(),
                                   control_length, control_length ? control.data() : nullptr);
      if (got >= 0)
        loaded = StoredMessage{header, control_length ? control.data() : "",
                               std::string(text.data(), static_cast<size_t>(got))};
    }
    if (!loaded) {
      // Before msg_close, which might change the error being reported.
      out += bad_line(a->cur_msg);
      msg_close(message);
      continue;
    }
    // The message is closed before it is matched, so that act can delete it.
    msg_close(message);
    // Compares identifiers, not numbers. The test comes after the read, so an unreadable message
    // is reported even if it is an old one.
    if (!last_read || number_to_uid(a, a->cur_msg) > last_read) {
      const MessageView view{&loaded->header, loaded->control, {loaded->text}};
      if (message_matches(view, lines)) {
        out += describe(a, a->cur_msg, loaded->header, loaded->control, loaded->text);
        if (act) act(a->cur_msg);
      }
    }
  }
  // kErrNoMessage is how a walk normally runs out, so it counts as success; any other error left
  // behind makes the result -1.
  const uint16_t code = msgbase_error();
  return out + end_line(code != kErrNone && code != kErrNoMessage ? -1 : 0);
}

// Collects the transcript from the callbacks. act runs inside the callback, so a deletion happens
// while search_area is in the middle of its walk.
std::string walk_searching(MsgArea* a, const std::string& name,
                           const std::vector<SearchLine>& lines, uint32_t last_read,
                           const Act& act = {}) {
  std::string out;
  // The three calls are: a message found, a message that cannot be read, and whether to go on. The
  // last is left empty here, so the walk runs to its end.
  const AreaSearchCalls calls{[&](FoundMessage& m) {
                                out += describe(a, m.number(), m.header(), m.control(), m.text());
                                if (act) act(m.number());
                              },
                              [&](uint32_t number) { out += bad_line(number); },
                              {}};
  const int result = search_area(a, name, lines, last_read, calls);
  return out + end_line(result);
}

SearchItem item(const char* text, uint16_t places, uint16_t options = 0) {
  SearchItem i;
  i.text = text;
  i.places = places;
  i.options = options;
  return i;
}

// One row of the table: the items of a line must all hold, and one line that holds is enough. The
// text in what names the row in a failure message.
struct Search {
  const char* what;
  std::vector<SearchLine> lines;
  int last_read_of = 0;  // new messages only: those behind the message stored this many-th
};

// Built anew for each call, since prepare_lines works on the lines in place. "9999" stands only in
// the SEEN-BY and PATH lines, never in a body, and "quantum chromodynami" is cut off inside a word
// that ends the long text.
std::vector<Search> searches() {
  return {
      {"a body word", {{item("zebra", kPlaceBody)}}},
      {"a whole body word", {{item("zebra", kPlaceBody, kItemWholeWord)}}},
      {"the case kept", {{item("Zebra", kPlaceBody, kItemCaseSensitive)}}},
      {"only in SEEN-BY and PATH lines", {{item("9999", kPlaceBody)}}},
      {"a 20-character pattern", {{item("quantum chromodynami", kPlaceBody)}}},
      {"the sender", {{item("writer", kPlaceFrom)}}},
      {"addressee or subject", {{item("ann", kPlaceTo | kPlaceSubject)}}},
      {"a kludge", {{item("PID", kPlaceKludges)}}},
      {"FLAGS, taken into the header", {{item("FLAGS", kPlaceKludges)}}},
      {"must not contain", {{item("zebra", kPlaceBody, kItemNot)}}},
      {"AND of a line", {{item("zebra", kPlaceBody), item("ann", kPlaceFrom)}}},
      {"OR of lines", {{item("quantum chromodynami", kPlaceBody)}, {item("cats", kPlaceSubject)}}},
      {"a regular expression", {{item("/ze?bra\\b/", kPlaceBody)}}},
      {"every place", {{item("a", 0x1F)}}},
      {"new messages only", {{item("a", kPlaceBody)}}, 4},
  };
}

// The filler line has 31 characters, so 388 of them (12028) are needed to pass 12000. The words
// searched for come after them, where a search that stops early would miss them.
std::string long_text() {
  std::string text;
  while (text.size() < 12000) text += "Filler line of a long message.\r";
  return text + "At the end: Quantum Chromodynamics and a zebra\r";
}

// A base with eight stored messages, one of them deleted again, in each format. Tests that change
// its files must call open afterwards.
class AreaSearchAgrees : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    open_layer_with_locks(dir_.path(), dir_.path());
    const uint16_t type = GetParam().type;
    // Hudson areas are named by board number inside the layer's directory, *.MSG by a directory,
    // and Squish and JAM by a file name without extension.
    name_ = area_format(type) == AreaFormat::hudson ? "1"
            : area_format(type) == AreaFormat::msg  ? dir_.file("msgarea")
                                                    : dir_.file("base");
    open(kAreaOpenOrCreate);
    // The flag tail gives a message SEEN-BY and PATH entries, which go into the header's lists and
    // not into the text.
    struct Stored {
      const char* from;
      const char* to;
      const char* subject;
      std::string text;
      const char* control;
      bool tail;
    };
    // Covers edges of the text: a word at the very start and end without a final return, a NUL in
    // the middle and at the end (kept by the s suffix), and no text at all. "\x01" stands apart
    // from "FLAGS" because the F would otherwise be read as part of the hex escape.
    const Stored messages[] = {
        {"Ann Writer", "All", "Zebra crossing", "A zebra walked by.\r",
         "\x01MSGID: 2:5020/1 1\x01PID: Tester 1", false},
        {"Bob", "Ann Writer", "Re: cats", "The zebras ran.\r", "", true},
        {"Carl Writer", "All", "Edges", "Zebra\rin between\rzebra",
         "\x01"
         "FLAGS IMM",
         false},
        {"Dora", "All", "Long", long_text(), "\x01PID: Tester 2", true},
        {"Ann Writer", "Bob", "Words", "a word, then NUL\0 and a zebra behind it\r"s, "", false},
        {"Fred", "All", "Last NUL", "ends with zebra\0"s, "", true},
        {"Eve", "All", "Empty", "", "", false},
        {"Gina", "All", "Plain", "Nothing to see here\r", "", false},
    };
    for (const Stored& m : messages) {
      MsgHeader h;
      h.from = m.from;
      h.to = m.to;
      h.subject = m.subject;
      h.orig = {2, 5020, 1, 0};
      h.dest = {2, 5020, 2, 0};
      // Grows by one per message, from 0 to 7, so a header taken from the wrong message shows in
      // the transcript.
      h.date_written = 1796116500 + static_cast<uint32_t>(uids_.size());
      if (m.tail) {
        strlist_add(h.seenby_list, "5020/1 9999");
        strlist_add(h.path_list, "5020/9999");
      }
      const uint32_t number = store(area_, h, m.text, m.control);
      ASSERT_NE(number, 0u) << msgbase_error_text(msgbase_error());
      // Identifiers are kept because message numbers may shift when one is deleted.
      uids_.push_back(number_to_uid(area_, number));
    }
    // A gap where the format keeps one.
    ASSERT_EQ(msg_delete(area_, uid_to_number(area_, uids_[6], kUidExact)), 0);
    open();
  }
  void TearDown() override {
    if (area_) area_close(area_);
  }

  // Closes the old handle first, so that the new one reads the files as they are now. By default
  // the base must exist already; only SetUp creates it.
  void open(int mode = kAreaOpenExisting) {
    if (area_) {
      ASSERT_EQ(area_close(area_), 0);
    }
    area_ = area_open(name_, mode, GetParam().type);
    ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
  }

  // Both walks for every search of the table; the reference transcripts, joined.
  std::string expect_agreement(const char* state) {
    // The prepared lines are shared by both walks, so a difference cannot come from the search
    // itself being set up differently. The reference text is returned so that callers can check
    // that something was found or reported.
    std::string all;
    for (Search& search : searches()) {
      EXPECT_EQ(prepare_lines(search.lines, ascii_case_fold()), 0);
      // Counted from 1: 4 gives uids_[3], so the messages behind the fourth one stored are new. 0
      // means no limit.
      const uint32_t last_read = search.last_read_of ? uids_[search.last_read_of - 1] : 0;
      const std::string expected = walk_opening_each(area_, search.lines, last_read);
      EXPECT_EQ(walk_searching(area_, name_, search.lines, last_read), expected)
          << GetParam().name << ", " << state << ": " << search.what;
      all += expected;
    }
    return all;
  }

  // The file that holds the texts, and the record offsets of message `number`.
  std::string text_file() const {
    // For *.MSG, where each message is a file, this is the one with the highest number, so the
    // area must be open when this is called.
    switch (area_format(GetParam().type)) {
      case AreaFormat::squish:
        return name_ + ".sqd";
      case AreaFormat::jam:
        return name_ + ".jdt";
      case AreaFormat::hudson:
        return dir_.file(kHudsonTextName);
      case AreaFormat::msg:
        break;
    }
    return name_ + "/" + std::to_string(area_->high_msg) + ".msg";
  }
  // The index holds one record per message, with the frame's offset in its first four bytes.
  // Numbers count from 1, so message 2 is read one record size into the file.
  uint32_t squish_frame(uint32_t number) const {
    return get_u32(reinterpret_cast<const uint8_t*>(read_file(name_ + ".sqi").data() +
                                                    (number - 1) * kSquishIndexRecordSize));
  }
  // As in squish_frame, but a JAM index record has the offset of the header in its second four
  // bytes, hence the 4 added.
  uint32_t jam_header(uint32_t number) const {
    return get_u32(reinterpret_cast<const uint8_t*>(read_file(name_ + ".jdx").data() +
                                                    (number - 1) * kJamIndexRecordSize + 4));
  }
  void patch(const std::string& path, uint64_t offset, const std::string& bytes) {
    // Opened for reading and writing, which keeps the contents; opening for writing alone would
    // empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The four bytes as put_u32 lays them out, ready for patch.
  std::string u32(uint32_t value) {
    std::string bytes(4, '\0');
    put_u32(reinterpret_cast<uint8_t*>(bytes.data()), value);
    return bytes;
  }

  TempDir dir_;
  std::string name_;
  MsgArea* area_ = nullptr;
  // In the order of storing, one for each of the eight messages, including the deleted one.
  std::vector<uint32_t> uids_;
};

TEST_P(AreaSearchAgrees, OnASoundBase) {
  const std::string found = expect_agreement("sound");
  // The table finds messages and passes others over: the walks had something to agree on.
  EXPECT_NE(found.find("found "), std::string::npos);
  EXPECT_NE(found.find("Ann Writer"), std::string::npos);
  // An undamaged base must not report a message as unreadable.
  EXPECT_EQ(found.find("bad "), std::string::npos);
}

TEST_P(AreaSearchAgrees, OnABaseCutShort) {
  // Whole-number arithmetic: 900 bytes become 600. What is still found depends on the format, so
  // the test asks just for agreement.
  std::filesystem::resize_file(text_file(), std::filesystem::file_size(text_file()) * 2 / 3);
  open();
  expect_agreement("cut short");
}

// Records that msg_open refuses: a frame or header without its signature, two numbers naming
// one frame, a header of another number, an index record naming the base header.
TEST_P(AreaSearchAgrees, OnDamagedRecords) {
  switch (area_format(GetParam().type)) {
    case AreaFormat::squish:
      patch(name_ + ".sqd", squish_frame(2), "XXXX");
      // Records count from 0, so this is the fifth: message 5 now names the frame of message 4.
      patch(name_ + ".sqi", 4 * kSquishIndexRecordSize, u32(squish_frame(4)));
      patch(name_ + ".sqi", 6 * kSquishIndexRecordSize, u32(12));
      break;
    case AreaFormat::jam:
      patch(name_ + ".jhr", jam_header(2), "XXXX");
      // The header of message 4 now claims to be number 3.
      patch(name_ + ".jhr", jam_header(4) + 48, u32(3));
      // The seventh index record; the 4 skips its first field and hits the header offset, as in
      // jam_header.
      patch(name_ + ".jdx", 6 * kJamIndexRecordSize + 4, u32(12));
      break;
    case AreaFormat::msg:
      // The file of the first message, cut to 20 bytes.
      std::filesystem::resize_file(name_ + "/" + std::to_string(uids_[0]) + ".msg", 20);
      break;
    case AreaFormat::hudson:
      patch(dir_.file(kHudsonHeaderName), 0, std::string(12, '\xFF'));
      break;
  }
  // After the patches, so that neither walk works from what the old handle had read.
  open();
  const std::string reported = expect_agreement("damaged");
  // *.MSG passes a file too short for its header over as no message; the others report.
  if (area_format(GetParam().type) == AreaFormat::msg)
    EXPECT_EQ(reported.find("Zebra crossing"), std::string::npos);
  else
    EXPECT_NE(reported.find("bad "), std::string::npos);
}

// A caller that deletes each message found (the search's delete action): the walk goes on
// behind it as the walk that opens every message does, over two copies of one base.
TEST_P(AreaSearchAgrees, WhenTheCallerDeletesWhatItFinds) {
  // Closed before copying, so that both copies start from the same finished files.
  ASSERT_EQ(area_close(area_), 0);
  area_ = nullptr;
  TempDir copy;
  std::filesystem::copy(dir_.path(), copy.path(), std::filesystem::copy_options::recursive);
  auto run = [&](const std::string& dir, bool searching) {
    // The layer is pointed at the copy in use; for Hudson this alone decides which base is opened,
    // as the board number is the same in both.
    open_layer_with_locks(dir, dir);
    // Swaps the leading directory: "/a/base" under "/a" becomes "/b/base" for "/b". A board number
    // stays as it is.
    const std::string name = name_ == "1" ? name_ : dir + name_.substr(dir_.path().size());
    MsgArea* area = area_open(name, kAreaOpenExisting, GetParam().type);
    EXPECT_NE(area, nullptr);
    // ASSERT_NE cannot be used in a lambda that returns a string, so a failed open is left by
    // hand.
    if (!area) return std::string();
    std::vector<SearchLine> lines = {{item("zebra", kPlaceBody)}};
    prepare_lines(lines, ascii_case_fold());
    const Act remove = [&](uint32_t number) { EXPECT_EQ(msg_delete(area, number), 0); };
    std::string out = searching ? walk_searching(area, name, lines, 0, remove)
                                : walk_opening_each(area, lines, 0, remove);
    // Adds the identifiers that remain, so the runs must also leave the same messages in the base.
    for (uint32_t uid : area_uid_list(area)) out += " " + std::to_string(uid);
    area_close(area);
    return out;
  };
  // The reference run deletes from the original, so the second run needs the untouched copy.
  const std::string expected = run(dir_.path(), false);
  EXPECT_NE(expected.find("found "), std::string::npos);
  EXPECT_EQ(run(copy.path(), true), expected);
}

TEST_P(AreaSearchAgrees, KeepGoingEndsTheWalkWhereItSaysNo) {
  // Over sender, addressee and body the letter "a" occurs in each of the first messages, so being
  // asked about and being found differ only at the stop.
  std::vector<SearchLine> lines = {{item("a", kPlaceFrom | kPlaceTo | kPlaceBody)}};
  prepare_lines(lines, ascii_case_fold());
  std::vector<uint32_t> asked;
  int found = 0;
  const AreaSearchCalls calls{[&](FoundMessage&) { ++found; }, [](uint32_t) {},
                              [&](uint32_t number) {
                                asked.push_back(number);
                                // The number is stored before the comparison: sizes 1 and 2 answer
                                // yes, size 3 answers no.
                                return asked.size() < 3;
                              }};
  // Ending the walk this way is not an error, so the result is 0.
  EXPECT_EQ(search_area(area_, name_, lines, 0, calls), 0);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_LT(asked[0], asked[1]);
  EXPECT_LT(asked[1], asked[2]);
  EXPECT_EQ(found, 2);  // the third message was asked about, not tested
}

INSTANTIATE_TEST_SUITE_P(Formats, AreaSearchAgrees, ::testing::ValuesIn(kEchoFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Over more text than one read window holds, and with a message larger than the window: the
// windows are read again where a message does not lie inside them (a *.MSG file is read
// whole), and the large message is read through the layer.
class AreaSearchWindows : public ::testing::TestWithParam<Format> {};

TEST_P(AreaSearchWindows, FindTheSameAcrossWindowsAndOversizedMessages) {
  TempDir dir;
  open_layer_with_locks(dir.path(), dir.path());
  const std::string name = dir.file("base");
  MsgArea* area = area_open(name, kAreaOpenOrCreate, GetParam().type);
  ASSERT_NE(area, nullptr);
  // One lock is held over all 2500 messages.
  ASSERT_EQ(area_lock(area), 0);
  const std::string filler(997, 'x');
  for (int i = 0; i < 2500; ++i) {
    MsgHeader h;
    h.from = "Writer";
    h.subject = std::to_string(i);
    std::string text = (i % 250 == 0 ? "zebra " : "horse ") + filler + "\r";
    // Replaces the text of one message by more than 3 MB with the word at its very end. The other
    // texts are 1004 bytes each, about 2.5 MB together.
    if (i == 1200) text = std::string(3u << 20, 'y') + " zebra\r";
    MsgHandle* m = msg_open(area, kMsgCreate, 0);
    ASSERT_NE(m, nullptr);
    // The total length equals the length of this piece, so the text is written in one go.
    ASSERT_EQ(msg_write(m, 0, &h, text.data(), static_cast<uint32_t>(text.size()),
                        static_cast<uint32_t>(text.size()), 0, nullptr),
              0);
    ASSERT_EQ(msg_close(m), 0);
  }
  ASSERT_EQ(area_unlock(area), 0);
  std::vector<SearchLine> lines = {{item("zebra", kPlaceBody)}};
  prepare_lines(lines, ascii_case_fold());
  const std::string expected = walk_opening_each(area, lines, 0);
  EXPECT_EQ(walk_searching(area, name, lines, 0), expected);
  size_t found = 0;
  // The step forward after each hit keeps the next find from returning the same place.
  for (size_t at = 0; (at = expected.find("found ", at)) != std::string::npos; ++at) ++found;
  // Ten of them are the multiples of 250 from 0 to 2250; the eleventh is the large message 1200,
  // which is not such a multiple.
  EXPECT_EQ(found, 11u);
  area_close(area);
}

INSTANTIATE_TEST_SUITE_P(Formats, AreaSearchWindows,
                         ::testing::Values(kEchoFormats[0], kEchoFormats[1], kEchoFormats[2]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ketlo::testing

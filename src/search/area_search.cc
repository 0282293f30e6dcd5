// The walk keeps the steps of a message-by-message walk (msg_open with kMsgNext, a message
// that does not open is reported and passed over) and lets the scan take a step only where
// it gives the same message: behind a message that was opened or scanned, never for the
// first message, whose check depends on what was opened before the walk began.
#include "search/area_search.h"

#include <memory>

#include "msgbase/message_scan.h"
#include "search/message_matches.h"

namespace ketlo {
namespace {

constexpr uint16_t kHeaderPlaces = kPlaceFrom | kPlaceTo | kPlaceSubject;

uint16_t places_of(const std::vector<SearchLine>& lines) {
  uint16_t places = 0;
  for (const SearchLine& line : lines)
    for (const SearchItem& item : line) places |= item.places;
  return places;
}

// A message opened and read through the layer, as a caller reads it whole.
class LoadedMessage final : public FoundMessage {
 public:
  bool load(MsgHandle* message, uint32_t number) {
    number_ = number;
    header_free(header_);
    const uint32_t text_length = msg_text_length(message);
    const uint32_t control_length = msg_control_length(message);
    text_.resize(size_t{text_length} + 1);
    control_.resize(size_t{control_length} + 1);
    const int32_t got = msg_read(message, &header_, 0, text_length, text_.data(), control_length,
                                 control_length ? control_.data() : nullptr);
    if (got < 0) return false;
    text_length_ = static_cast<size_t>(got);
    control_view_ = control_length ? std::string_view(control_.data()) : std::string_view();
    return true;
  }
  uint32_t number() const override { return number_; }
  const MsgHeader& header() override { return header_; }
  std::string_view control() override { return control_view_; }
  std::string_view text() override { return {text_.data(), text_length_}; }

 private:
  uint32_t number_ = 0;
  MsgHeader header_;
  std::vector<char> text_, control_;
  size_t text_length_ = 0;
  std::string_view control_view_;
};

class ScannedMessage final : public FoundMessage {
 public:
  explicit ScannedMessage(MessageScan& scan) : scan_(scan) {}
  uint32_t number() const override { return scan_.number(); }
  const MsgHeader& header() override { return scan_.header(); }
  std::string_view control() override { return scan_.control(); }
  std::string_view text() override { return scan_.text(); }

 private:
  MessageScan& scan_;
};

class Walk {
 public:
  Walk(MsgArea* area, const std::string& name, const std::vector<SearchLine>& lines,
       uint32_t last_read, const AreaSearchCalls& calls)
      : area_(area),
        name_(name),
        lines_(lines),
        places_(places_of(lines)),
        last_read_(last_read),
        calls_(calls) {
    open_scan();
    view_.header = &no_header_;
    view_.body.resize(1);
  }

  int run();

 private:
  void open_scan();
  bool scan_step(uint32_t before);
  void sync_position(uint32_t before);
  void judge(FoundMessage& message);
  void hand_over(FoundMessage& message);

  MsgArea* area_;
  const std::string& name_;
  const std::vector<SearchLine>& lines_;
  uint16_t places_;
  uint32_t last_read_;
  const AreaSearchCalls& calls_;
  std::unique_ptr<MessageScan> scan_;
  std::unique_ptr<ScannedMessage> scanned_;
  LoadedMessage loaded_;
  MsgHeader no_header_;
  MessageView view_;
  bool opened_ = false;  // the message at cur_msg was opened or scanned
  // The last message opened was scanned: the format's own memory of the message opened last
  // (which msg_open consults) is still that of an earlier one.
  bool stale_ = false;
  uint32_t last_scanned_ = 0;
  bool stopped_ = false;  // keep_going said no
};

void Walk::open_scan() {
  scanned_.reset();
  scan_ = message_scan_open(area_, name_);
  if (scan_) scanned_ = std::make_unique<ScannedMessage>(*scan_);
}

int Walk::run() {
  area_->cur_msg = 0;
  while (!stopped_) {
    const uint32_t before = area_->cur_msg;
    if (scan_step(before)) continue;
    if (stale_) sync_position(before);
    MsgHandle* message = msg_open(area_, kMsgRead, kMsgNext);
    // -3 that finds nothing leaves cur_msg. Squish and Hudson number their messages 1 to
    // high_msg without gaps, so below high_msg that is a message that cannot be read, not the
    // end: it is reported and the walk goes on behind it. Stopping whenever cur_msg does not
    // move up ends every walk.
    if (area_->cur_msg <= before) {
      if (message) msg_close(message);
      if (message || before >= area_->high_msg) break;
      opened_ = false;
      calls_.bad(before + 1);
      area_->cur_msg = before + 1;
      continue;
    }
    opened_ = message != nullptr;
    if (!message) {
      calls_.bad(area_->cur_msg);
      continue;
    }
    if (!loaded_.load(message, area_->cur_msg)) {
      calls_.bad(area_->cur_msg);
      msg_close(message);
      continue;
    }
    // Closed before the caller sees it, so that the caller may delete or move it.
    msg_close(message);
    judge(loaded_);
  }
  if (stopped_) return 0;
  const uint16_t code = msgbase_error();
  return code != kErrNone && code != kErrNoMessage ? -1 : 0;
}

bool Walk::scan_step(uint32_t before) {
  if (!scan_ || !opened_ || !scan_->next(before)) return false;
  area_->cur_msg = last_scanned_ = scan_->number();
  stale_ = true;
  judge(*scanned_);
  return true;
}

// Opens the message scanned last as the current one, so that the format remembers it as the
// message opened last, as a walk that opened every message would have left it.
void Walk::sync_position(uint32_t before) {
  area_->cur_msg = last_scanned_;
  if (MsgHandle* message = msg_open(area_, kMsgHeaderOnly, kMsgCurrent)) msg_close(message);
  area_->cur_msg = before;
  stale_ = false;
}

void Walk::judge(FoundMessage& message) {
  if (calls_.keep_going && !calls_.keep_going(message.number())) {
    stopped_ = true;
    return;
  }
  if (last_read_ && number_to_uid(area_, area_->cur_msg) <= last_read_) return;
  view_.header = (places_ & kHeaderPlaces) ? &message.header() : &no_header_;
  view_.control = (places_ & kPlaceKludges) ? message.control() : std::string_view();
  view_.body[0] = message.text();
  if (message_matches(view_, lines_)) hand_over(message);
}

// A caller that deleted or moved the message (or stored one) changed the counts: the scan's
// windows and lengths are read again, and the next step goes through the layer from wherever
// cur_msg now stands.
void Walk::hand_over(FoundMessage& message) {
  const uint32_t count = area_->num_msg, high = area_->high_msg, at = area_->cur_msg;
  calls_.found(message);
  if (area_->num_msg == count && area_->high_msg == high && area_->cur_msg == at) return;
  opened_ = false;
  open_scan();
}

}  // namespace

int search_area(MsgArea* area, const std::string& name, const std::vector<SearchLine>& lines,
                uint32_t last_read, const AreaSearchCalls& calls) {
  return Walk(area, name, lines, last_read, calls).run();
}

}  // namespace ketlo

// Reading an open area's messages in message order without opening each one: the format's
// files are read in large windows guided by its index, and each message is checked as
// msg_open and msg_read would check it. A message the scan cannot vouch for (a gap, damage, a
// message larger than its window, the end) is left to the caller, who reads it through the
// layer and so reports it exactly as before. The text is handed out as stored; the header and
// control information are made only when asked for, so that a search of the text alone
// costs no header work. One message's data is held at a time, within fixed-size windows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/msgbase.h"

namespace ketlo {

class MessageScan {
 public:
  virtual ~MessageScan() = default;

  // Moves to message after + 1, where `after` is the message the caller opened (or scanned)
  // last. True when msg_open(kMsgRead, kMsgNext) from `after` would open exactly that message
  // and msg_read read it whole; false when the caller must read it through the layer.
  virtual bool next(uint32_t after) = 0;

  // The current message's number (as cur_msg holds it) and its text as msg_read delivers it.
  uint32_t number() const { return number_; }
  std::string_view text() const { return text_; }

  // The header and control information as msg_read delivers them with the whole control
  // buffer; made on the first call after next.
  const MsgHeader& header() {
    make();
    return header_;
  }
  std::string_view control() {
    make();
    return control_.c_str();
  }

 protected:
  // Fills header_ and control_ for the current message; called once per message, when asked.
  virtual void decode() = 0;

  uint32_t number_ = 0;
  std::string_view text_;
  bool decoded_ = false;  // next sets it false for each message it moves to
  MsgHeader header_;
  std::string control_;

 private:
  void make() {
    if (decoded_) return;
    decoded_ = true;
    decode();
  }
};

// The scan of an area opened from `name` (as given to area_open). Null when its format has no
// sequential reader (Hudson) or its files cannot be opened for reading: the caller then reads
// message by message.
std::unique_ptr<MessageScan> message_scan_open(MsgArea* area, const std::string& name);

// The format readers message_scan_open chooses from; null as above.
std::unique_ptr<MessageScan> msg_scan_open(MsgArea* area, const std::string& directory);
std::unique_ptr<MessageScan> squish_scan_open(MsgArea* area, const std::string& base_path);
std::unique_ptr<MessageScan> jam_scan_open(MsgArea* area, const std::string& base_path);

}  // namespace ketlo

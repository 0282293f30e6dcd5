// The sequential reader of Squish bases: index records from a window of the .sqi file, each
// message's frame from a window of the .sqd file, checked as msg_open checks them (the frame
// must lie behind the base header and inside the file, carry the signature, hold a message
// inside the frame and its control information inside the message, and be no frame of the
// message opened before), the text cut at its trailing lines as msg_open cuts it.
#include <algorithm>
#include <cstring>

#include "msgbase/control.h"
#include "msgbase/message_scan.h"
#include "msgbase/read_window.h"
#include "msgbase/squish.h"
#include "msgbase/squish_records.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr size_t kDataWindow = 1u << 20;
constexpr size_t kIndexWindow = 1300 * kSquishIndexRecordSize;
constexpr uint32_t kFrameSpan = kSquishFrameHeaderSize + kSquishMessageHeaderSize;
// The end of a text that msg_open searches for SEEN-BY, PATH and Via lines.
constexpr uint32_t kTailScanBytes = 8096;

class SquishScan final : public MessageScan {
 public:
  SquishScan(MsgArea* area, int sqd, int sqi)
      : area_(area),
        sqd_(sqd),
        sqi_(sqi),
        sqd_length_(file_length(sqd)),
        data_(sqd, kDataWindow),
        index_(sqi, kIndexWindow) {}
  ~SquishScan() override {
    file_close(sqd_);
    file_close(sqi_);
  }

  bool next(uint32_t after) override;

 private:
  bool message_fits(uint32_t offset, const SquishFrameHeader& f) const;
  void decode() override;

  MsgArea* area_;
  int sqd_, sqi_;
  int64_t sqd_length_;
  ReadWindow data_, index_;
  // The current message: its frame's bytes in the data window, identifier, raw control
  // information (up to its NUL) and the trailing lines taken from its text.
  const char* frame_ = nullptr;
  uint32_t uid_ = 0;
  uint32_t control_length_ = 0;
  std::string_view raw_control_;
  MsgHeader tail_;
};

bool SquishScan::message_fits(uint32_t offset, const SquishFrameHeader& f) const {
  return f.signature == kSquishFrameSignature && f.frame_type == kSquishFrameMessage &&
         f.msg_length >= kSquishMessageHeaderSize && f.msg_length <= f.frame_length &&
         f.control_length <= f.msg_length - kSquishMessageHeaderSize &&
         uint64_t{offset} + kSquishFrameHeaderSize + f.msg_length <=
             static_cast<uint64_t>(std::max<int64_t>(sqd_length_, 0)) &&
         f.control_length <= kMaxMessageControl &&
         f.msg_length - kSquishMessageHeaderSize - f.control_length <= kMaxMessageText;
}

bool SquishScan::next(uint32_t after) {
  if (after == 0 || after >= area_->num_msg) return false;
  const char* records =
      index_.get(uint64_t{after - 1} * kSquishIndexRecordSize, 2 * kSquishIndexRecordSize);
  if (!records) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(records);
  const SquishIndexRecord before = SquishIndexRecord::decode(bytes);
  const SquishIndexRecord record = SquishIndexRecord::decode(bytes + kSquishIndexRecordSize);
  // msg_open refuses a frame the message opened before also names.
  if (record.frame < kSquishBaseHeaderSize || record.frame == before.frame) return false;
  const char* head = data_.get(record.frame, kSquishFrameHeaderSize);
  if (!head) return false;
  const SquishFrameHeader f = SquishFrameHeader::decode(reinterpret_cast<const uint8_t*>(head));
  if (!message_fits(record.frame, f)) return false;
  const char* frame = data_.get(record.frame, kSquishFrameHeaderSize + f.msg_length);
  if (!frame) return false;
  const char* control = frame + kFrameSpan;
  const char* text = control + f.control_length;
  const uint32_t total = f.msg_length - kSquishMessageHeaderSize - f.control_length;
  uint32_t length = total;
  tail_.seenby_list.clear();
  tail_.path_list.clear();
  tail_.via_list.clear();
  if (const uint32_t scan = std::min(total, kTailScanBytes); scan != 0) {
    const char* block = text + (total - scan);
    size_t tail = tail_split(block, scan, tail_);
    if (tail == 0) tail = scan - strnlen(block, scan);
    length = total - static_cast<uint32_t>(tail);
  }
  frame_ = frame;
  uid_ = record.uid;
  control_length_ = f.control_length;
  raw_control_ = std::string_view(control, strnlen(control, f.control_length));
  number_ = after + 1;
  text_ = std::string_view(text, length);
  decoded_ = false;
  return true;
}

// As msg_read fills the header and the control buffer: the stored header with the trailing
// lines' lists, and FLAGS taken from the control information into the header when the
// message has any.
void SquishScan::decode() {
  const auto* stored = reinterpret_cast<const uint8_t*>(frame_ + kSquishFrameHeaderSize);
  header_ = squish_header(SquishMessageHeader::decode(stored), area_->type, uid_);
  header_.seenby_list = tail_.seenby_list;
  header_.path_list = tail_.path_list;
  header_.via_list = tail_.via_list;
  control_.assign(raw_control_);
  if (control_length_ != 0) ctrl_take_flags(control_, header_);
}

}  // namespace

std::unique_ptr<MessageScan> squish_scan_open(MsgArea* area, const std::string& base_path) {
  const int sqd = file_open(base_path + ".sqd", FileAccess::read);
  const int sqi = sqd >= 0 ? file_open(base_path + ".sqi", FileAccess::read) : -1;
  if (sqi < 0) {
    if (sqd >= 0) file_close(sqd);
    return nullptr;
  }
  return std::make_unique<SquishScan>(area, sqd, sqi);
}

}  // namespace ketlo

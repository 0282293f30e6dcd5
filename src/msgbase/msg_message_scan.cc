// The sequential reader of *.MSG areas: every message is its own file, so each one is read
// whole in one read (files larger than the window are left to the layer) and taken apart as
// msg_open takes it apart: the header, the kludge lines within the first bytes behind it,
// the trailing lines within the last bytes of the file, and the text between them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "msgbase/control.h"
#include "msgbase/message_scan.h"
#include "msgbase/msg.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr size_t kFileWindow = 1u << 20;
// What msg_open reads behind the header for the kludge lines, and from the end of the file
// for the trailing lines.
constexpr size_t kControlProbe = 2048;
constexpr size_t kTailProbe = 8096;

class MsgScan final : public MessageScan {
 public:
  explicit MsgScan(MsgArea* area) : area_(area) {}

  bool next(uint32_t after) override;

 private:
  bool read_file(uint32_t number);
  void decode() override;

  MsgArea* area_;
  std::vector<char> file_;  // the current message's file, at most kFileWindow bytes
  std::string raw_control_;
  MsgHeader tail_;
};

bool MsgScan::read_file(uint32_t number) {
  const int fd = file_open(msg_file_path(area_, number), FileAccess::read);
  if (fd < 0) return false;
  const int64_t length = file_length(fd);
  bool whole =
      length >= static_cast<int64_t>(kMsgHeaderSize) && length <= static_cast<int64_t>(kFileWindow);
  if (whole) {
    file_.resize(static_cast<size_t>(length));
    whole = file_read_at(fd, 0, file_.data(), file_.size()) == static_cast<long>(length);
  }
  file_close(fd);
  return whole;
}

bool MsgScan::next(uint32_t after) {
  const std::vector<uint32_t>* numbers = msg_numbers(area_);
  if (!numbers) return false;
  const auto it = std::upper_bound(numbers->begin(), numbers->end(), after);
  if (it == numbers->end() || !read_file(*it)) return false;
  const size_t length = file_.size();
  const char* body = file_.data() + kMsgHeaderSize;
  size_t probe = std::min(length, kMsgHeaderSize + kControlProbe) - kMsgHeaderSize;
  size_t text_start = 0;
  raw_control_ = ctrl_split(body, probe, text_start);
  const size_t behind = length - std::min(length, kMsgHeaderSize + text_start);
  if (behind > kMaxMessageText) return false;
  const size_t tail_probe = std::min(behind, kTailProbe);
  const char* tail = file_.data() + (length - tail_probe);
  tail_.seenby_list.clear();
  tail_.path_list.clear();
  tail_.via_list.clear();
  size_t tail_length = tail_split(tail, tail_probe, tail_);
  // Without trailing lines the terminating NUL is still no text.
  if (tail_length == 0)
    while (tail_length < tail_probe && tail[tail_probe - 1 - tail_length] == '\0') ++tail_length;
  number_ = *it;
  text_ = std::string_view(body + text_start, behind - tail_length);
  decoded_ = false;
  return true;
}

// As msg_read fills the header and the control buffer: the stored header, the zones, points
// and FLAGS its kludges carry, and the trailing lines' lists.
void MsgScan::decode() {
  header_free(header_);
  msg_decode_header(reinterpret_cast<const uint8_t*>(file_.data()), area_->type, number_, header_);
  control_ = raw_control_;
  ctrl_to_header(control_, header_);
  header_.seenby_list = tail_.seenby_list;
  header_.path_list = tail_.path_list;
  header_.via_list = tail_.via_list;
}

}  // namespace

std::unique_ptr<MessageScan> msg_scan_open(MsgArea* area, const std::string&) {
  return msg_numbers(area) ? std::make_unique<MsgScan>(area) : nullptr;
}

}  // namespace ketlo

// The sequential reader of JAM bases: index records from a window of the .jdx file, headers
// from a window of the .jhr file and texts from a window of the .jdt file, each message
// checked as msg_open checks it (an index record that names a header behind the base header,
// with the signature and revision, not deleted, of this number, its subfields and text inside
// their files). The header and control information come from the subfields, which only the
// JAM unit reads: they are asked of the layer, for the messages a caller wants them of.
#include <algorithm>

#include "core/bytes.h"
#include "msgbase/jam.h"
#include "msgbase/jam_records.h"
#include "msgbase/message_scan.h"
#include "msgbase/read_window.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr size_t kIndexWindow = 8192 * kJamIndexRecordSize;
constexpr size_t kHeaderWindow = 256u << 10;
constexpr size_t kTextWindow = 1u << 20;

int64_t length_of(int fd) {
  return std::max<int64_t>(file_length(fd), 0);
}

class JamScan final : public MessageScan {
 public:
  JamScan(MsgArea* area, int jdx, int jhr, int jdt)
      : area_(area),
        fds_{jdx, jhr, jdt},
        base_(jam_base_number(area)),
        index_records_(static_cast<uint64_t>(length_of(jdx)) / kJamIndexRecordSize),
        jhr_length_(static_cast<uint64_t>(length_of(jhr))),
        jdt_length_(static_cast<uint64_t>(length_of(jdt))),
        index_(jdx, kIndexWindow),
        headers_(jhr, kHeaderWindow),
        texts_(jdt, kTextWindow) {}
  ~JamScan() override {
    for (int fd : fds_) file_close(fd);
  }

  bool next(uint32_t after) override;

 private:
  bool header_at(uint32_t number, JamMsgHeaderRecord& out);
  void decode() override;

  MsgArea* area_;
  int fds_[3];
  uint32_t base_;
  uint64_t index_records_;
  uint64_t jhr_length_, jdt_length_;
  ReadWindow index_, headers_, texts_;
  std::string text_copy_;  // a text whose last byte msg_read turns from NUL into LF
};

// The header of an existing message `number`, checked as msg_open checks it.
bool JamScan::header_at(uint32_t number, JamMsgHeaderRecord& out) {
  if (base_ == 0 || number < base_ || number > area_->high_msg || number - base_ >= index_records_)
    return false;
  const char* record =
      index_.get(uint64_t{number - base_} * kJamIndexRecordSize, kJamIndexRecordSize);
  if (!record) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  const uint32_t crc = get_u32(bytes), offset = get_u32(bytes + 4);
  if ((crc == kJamNoCrc && offset == kJamNoCrc) || offset < kJamBaseHeaderSize) return false;
  const char* header = headers_.get(offset, kJamMsgHeaderSize);
  if (!header) return false;
  out = decode_jam_msg_header(reinterpret_cast<const uint8_t*>(header));
  return out.signature_ok && out.revision == kJamRevision && !(out.attributes & kJamDeleted) &&
         out.msg_number == number &&
         uint64_t{offset} + kJamMsgHeaderSize + out.subfield_length <= jhr_length_ &&
         out.subfield_length <= kMaxMessageControl &&
         uint64_t{out.text_offset} + out.text_length <= jdt_length_ &&
         out.text_length <= kMaxMessageText;
}

bool JamScan::next(uint32_t after) {
  JamMsgHeaderRecord record;
  if (after == 0 || after == UINT32_MAX || !header_at(after + 1, record)) return false;
  const char* text = record.text_length ? texts_.get(record.text_offset, record.text_length) : "";
  if (!text) return false;
  text_ = std::string_view(text, record.text_length);
  if (!text_.empty() && text_.back() == '\0') {
    text_copy_.assign(text_);
    text_copy_.back() = '\n';
    text_ = text_copy_;
  }
  number_ = after + 1;
  decoded_ = false;
  return true;
}

// Through the layer, as a caller reads the message with the whole control buffer.
void JamScan::decode() {
  header_free(header_);
  control_.clear();
  MsgHandle* message = msg_open(area_, kMsgRead, static_cast<int32_t>(number_));
  if (!message) return;
  std::string buffer(msg_control_length(message) + 1, '\0');
  if (msg_read(message, &header_, 0, 0, nullptr, static_cast<uint32_t>(buffer.size() - 1),
               buffer.data()) >= 0)
    control_.assign(buffer.c_str());
  msg_close(message);
}

}  // namespace

std::unique_ptr<MessageScan> jam_scan_open(MsgArea* area, const std::string& base_path) {
  int fds[3] = {-1, -1, -1};
  const char* extensions[3] = {".jdx", ".jhr", ".jdt"};
  for (int i = 0; i < 3; ++i) {
    fds[i] = file_open(base_path + extensions[i], FileAccess::read);
    if (fds[i] < 0) {
      for (int j = 0; j < i; ++j) file_close(fds[j]);
      return nullptr;
    }
  }
  if (jam_base_number(area) == 0) {
    for (int fd : fds) file_close(fd);
    return nullptr;
  }
  return std::make_unique<JamScan>(area, fds[0], fds[1], fds[2]);
}

}  // namespace ketlo

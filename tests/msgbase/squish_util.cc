/*
 * Reads and patches the .sqd and .sqi files of a Squish base by their byte offsets, so a test can
 * see and damage what is on disk. The readers turn fixed-size slices into headers with the decode
 * functions, and the writers reverse that with encode. Frames are linked by file offset, with 0 as
 * the end, and both chain walks start from an offset held in the base header. check_base builds on
 * all the readers and compares the header, the index, the two chains and the message headers with
 * one another.
 */
#include "msgbase/squish_util.h"

#include <algorithm>
#include <map>

#include "core/bytes.h"

namespace ketlo::testing {
namespace {

const uint8_t* raw(const std::string& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}

std::string_view text(const uint8_t* bytes, size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// Follows next_frame until it reads 0. The cap ends the walk on a chain that loops back on itself,
// so a damaged base gives a wrong list instead of a hang.
std::vector<uint32_t> chain(const std::string& base, uint32_t first) {
  std::vector<uint32_t> frames;
  for (uint32_t at = first; at != 0 && frames.size() < 100000;) {
    frames.push_back(at);
    at = read_frame_header(base, at).next_frame;
  }
  return frames;
}

}  // namespace

std::string copy_squish_fixture(const TempDir& dir, const std::string& name) {
  return copy_fixture_base(dir, "squish", name, {".sqd", ".sqi"});
}

SquishBaseHeader read_base_header(const std::string& base) {
  std::string bytes = file_bytes(base + ".sqd", 0, kSquishBaseHeaderSize);
  // Pads a short read with zero bytes, since decode is given a bare pointer and cannot see where
  // the string ends. The other header readers do the same.
  bytes.resize(kSquishBaseHeaderSize);
  return SquishBaseHeader::decode(raw(bytes));
}

SquishFrameHeader read_frame_header(const std::string& base, uint32_t offset) {
  std::string bytes = file_bytes(base + ".sqd", offset, kSquishFrameHeaderSize);
  bytes.resize(kSquishFrameHeaderSize);
  return SquishFrameHeader::decode(raw(bytes));
}

SquishMessageHeader read_message_header(const std::string& base, uint32_t frame) {
  // The message header lies directly behind the frame header. Widening to 64 bits first keeps an
  // offset near the top of the 32-bit range from wrapping.
  std::string bytes =
      file_bytes(base + ".sqd", int64_t{frame} + kSquishFrameHeaderSize, kSquishMessageHeaderSize);
  bytes.resize(kSquishMessageHeaderSize);
  return SquishMessageHeader::decode(raw(bytes));
}

std::vector<SquishIndexRecord> read_index_file(const std::string& base) {
  std::string bytes = read_file(base + ".sqi");
  std::vector<SquishIndexRecord> records;
  // A partial record at the end of the file is left out.
  for (size_t at = 0; at + kSquishIndexRecordSize <= bytes.size(); at += kSquishIndexRecordSize)
    records.push_back(SquishIndexRecord::decode(raw(bytes) + at));
  return records;
}

void write_base_header(const std::string& base, const SquishBaseHeader& header) {
  uint8_t bytes[kSquishBaseHeaderSize];
  header.encode(bytes);
  patch_bytes(base + ".sqd", 0, text(bytes, sizeof bytes));
}

void write_frame_header(const std::string& base, uint32_t offset, const SquishFrameHeader& frame) {
  uint8_t bytes[kSquishFrameHeaderSize];
  frame.encode(bytes);
  patch_bytes(base + ".sqd", offset, text(bytes, sizeof bytes));
}

void patch_index_frame(const std::string& base, uint32_t number, uint32_t frame) {
  uint8_t bytes[4];
  put_u32(bytes, frame);
  // Record 1 is at offset 0 and record 3 at twice the record size. A number of 0 would wrap, so
  // numbers start at 1. Only the first four bytes of the record change.
  patch_bytes(base + ".sqi", int64_t{number - 1} * kSquishIndexRecordSize,
              text(bytes, sizeof bytes));
}

std::vector<uint32_t> message_chain(const std::string& base) {
  return chain(base, read_base_header(base).begin_frame);
}

std::vector<uint32_t> free_chain(const std::string& base) {
  return chain(base, read_base_header(base).free_frame);
}

std::string check_base(const std::string& base) {
  const SquishBaseHeader h = read_base_header(base);
  const std::vector<SquishIndexRecord> index = read_index_file(base);
  const std::vector<uint32_t> messages = message_chain(base);
  const std::vector<uint32_t> frees = free_chain(base);
  if (h.num_msg != index.size()) return "num_msg differs from the index records";
  if (h.high_msg != h.num_msg) return "high_msg differs from num_msg";
  // The loop below uses one position for both lists, so their lengths must agree first.
  if (messages.size() != index.size()) return "message chain and index differ in length";
  std::map<uint32_t, uint32_t> extents;  // frame offset -> end
  uint32_t prev = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    SquishFrameHeader f = read_frame_header(base, messages[i]);
    if (index[i].frame != messages[i])
      return "index frame " + std::to_string(i + 1) + " out of chain order";
    if (f.signature != kSquishFrameSignature || f.frame_type != kSquishFrameMessage)
      return "message frame without signature or of the wrong type";
    if (f.prev_frame != prev) return "broken backward link in the message chain";
    if (f.msg_length > f.frame_length) return "message longer than its frame";
    if (i > 0 && index[i].uid <= index[i - 1].uid) return "identifiers do not rise";
    if (index[i].uid >= h.uid) return "identifier not below the next identifier";
    SquishMessageHeader x = read_message_header(base, messages[i]);
    // The expected hash is that of the addressee, with an extra flag bit once the message is
    // marked received.
    uint32_t hash = squish_hash(x.to) | ((x.attr & kAttrReceived) ? kSquishHashReceived : 0);
    if (index[i].hash != hash) return "index hash does not match the addressee";
    extents[messages[i]] = messages[i] + kSquishFrameHeaderSize + f.frame_length;
    prev = messages[i];
  }
  if (h.last_frame != prev) return "last_frame is not the end of the message chain";
  if ((h.begin_frame == 0) != messages.empty()) return "begin_frame and messages disagree";
  uint32_t prev_free = 0;
  for (uint32_t at : frees) {
    SquishFrameHeader f = read_frame_header(base, at);
    if (f.signature != kSquishFrameSignature || f.frame_type != kSquishFrameFree)
      return "free frame without signature or of the wrong type";
    // Must come before the extent is stored, which would overwrite the message's entry. It also
    // stops a free chain that loops, at the first frame met twice.
    if (extents.count(at)) return "frame in both chains";
    extents[at] = at + kSquishFrameHeaderSize + f.frame_length;
    prev_free = at;
  }
  if (h.last_free_frame != prev_free) return "last_free_frame is not the end of the free chain";
  // The map yields frames by rising offset, so comparing each start with the previous end finds
  // any overlap. Starting at the header size also catches a frame inside the base header. Frames
  // may touch, and gaps between them are accepted.
  uint32_t end = kSquishBaseHeaderSize;
  for (const auto& [start, stop] : extents) {
    if (start < end) return "frames overlap at " + std::to_string(start);
    end = stop;
  }
  if (end > h.end_frame) return "a frame reaches past end_frame";
  return {};
}

MsgHeader squish_header(const std::string& from, const std::string& to,
                        const std::string& subject) {
  MsgHeader h;
  h.from = from;
  h.to = to;
  h.subject = subject;
  h.orig = NetAddress{2, 5020, 9999, 0};
  h.dest = NetAddress{2, 5020, 1, 0};
  h.attr = kAttrLocal;
  h.date_written = 1796116500;  // 2026-12-01 09:15:00 of the local clock
  // Two seconds after the written date, so a mix-up of the two fields shows.
  h.date_arrived = 1796116502;
  return h;
}

}  // namespace ketlo::testing

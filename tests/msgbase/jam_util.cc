/*
 * Builds headers, reads and patches raw 32-bit fields on disk, and splits stored text at carriage
 * returns, so tests can inspect or damage a base without going through the layer.
 */
#include "msgbase/jam_util.h"

#include <algorithm>
#include <vector>

#include "core/bytes.h"

namespace ketlo::testing {

std::string copy_jam_fixture(const TempDir& dir, const std::string& name) {
  return copy_fixture_base(dir, "jam", name, {".jhr", ".jdt", ".jdx", ".jlr"});
}

MsgHeader simple_header(const std::string& from, const std::string& to,
                        const std::string& subject) {
  MsgHeader h;
  h.from = from;
  h.to = to;
  h.subject = subject;
  h.attr = kAttrLocal;
  h.date_written = 1796116500;
  h.date_arrived = 1796116500;
  return h;
}

uint32_t file_u32(const std::string& path, int64_t offset) {
  std::string b = file_bytes(path, offset, 4);
  // If fewer than four bytes come back, 0xEE fills the rest, so get_u32 stays inside the buffer.
  b.resize(4, '\xEE');
  return get_u32(reinterpret_cast<const uint8_t*>(b.data()));
}

void patch_u32(const std::string& path, int64_t offset, uint32_t value) {
  uint8_t b[4];
  put_u32(b, value);
  patch_bytes(path, offset, std::string_view(reinterpret_cast<const char*>(b), sizeof b));
}

size_t count_lines(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
}

std::string first_text_line(std::string_view text) {
  // "\r\rHi\rYou" gives "Hi"; empty text or nothing but CRs gives an empty string.
  size_t start = text.find_first_not_of('\r');
  if (start == std::string_view::npos) return {};
  text = text.substr(start);
  return std::string(text.substr(0, text.find('\r')));
}

}  // namespace ketlo::testing

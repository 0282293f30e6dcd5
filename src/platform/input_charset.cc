/*
 * Each feed joins the bytes held over from the last call to the new ones, converts them with iconv
 * and holds back an unfinished tail.
 */
#include "platform/input_charset.h"

#include <cerrno>

#include "platform/glyphs.h"

namespace ketlo {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

// A failed iconv_open returns the same -1, so both pass-through cases share one test.
InputRecoder::InputRecoder(const std::string& charset)
    : cd_(is_utf8_codeset(charset) ? kNoConverter : iconv_open("UTF-8", charset.c_str())) {}

InputRecoder::~InputRecoder() {
  if (cd_ != kNoConverter) iconv_close(cd_);
}

std::string InputRecoder::feed(std::string_view bytes) {
  if (cd_ == kNoConverter) return std::string(bytes);
  std::string in = held_ + std::string(bytes);
  held_.clear();
  std::string out;
  char* from = in.data();
  size_t left = in.size();
  while (left > 0) {
    char buffer[256];
    char* to = buffer;
    size_t room = sizeof buffer;
    const size_t result = iconv(cd_, &from, &left, &to, &room);
    out.append(buffer, static_cast<size_t>(to - buffer));
    if (result != static_cast<size_t>(-1)) break;
    // iconv has already advanced from and left, so the next round resumes there with an empty
    // buffer.
    if (errno == E2BIG) continue;
    if (errno == EINVAL) {  // the rest of a character is still to come
      held_.assign(from, left);
      break;
    }
    out += '?';  // a byte the set does not know
    // from stands at the rejected byte; without this step the loop would never end.
    ++from;
    --left;
  }
  return out;
}

}  // namespace ketlo

#include "visible_controls.h"

#include <string>

#include "platform/codepage.h"

namespace ketlo::ketmsg {
namespace {

// The UTF-8 form of U+0080-U+009F is 0xC2 followed by the code.
constexpr unsigned char kC1Lead = 0xC2;

bool is_c1(unsigned char c) {
  return c >= 0x80 && c <= 0x9F;
}

// The continuation bytes that follow a UTF-8 lead byte; -1 for a byte that leads nothing.
int continuations_after(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

}  // namespace

VisibleControlsBuffer::~VisibleControlsBuffer() {
  sync();
}

// The reader's picture of a control byte (the PC character set: ESC as an arrow, the C1 codes
// as the letters of that page), or "?" where the terminal takes no UTF-8.
bool VisibleControlsBuffer::picture(unsigned char c) {
  std::string bytes = "?";
  if (utf8_) {
    bytes.clear();
    append_utf8(bytes, code_page_to_unicode(CodePageId::cp437, c));
  }
  return target_->sputn(bytes.data(), static_cast<std::streamsize>(bytes.size())) ==
         static_cast<std::streamsize>(bytes.size());
}

bool VisibleControlsBuffer::put_held() {
  held_lead_ = false;
  return target_->sputc(static_cast<char>(kC1Lead)) != traits_type::eof();
}

bool VisibleControlsBuffer::put(unsigned char c) {
  if (held_lead_) {
    if (is_c1(c)) {
      held_lead_ = false;
      return picture(c);
    }
    if (!put_held()) return false;
    continuations_ = 1;
  }
  const bool control = c < 0x20 ? c != '\n' && c != '\t' : c == 0x7F;
  if (control) {
    continuations_ = 0;
    return picture(c);
  }
  if (c >= 0x80 && utf8_) {
    if ((c & 0xC0) == 0x80 && continuations_ > 0) {
      --continuations_;
    } else if (c == kC1Lead) {
      held_lead_ = true;
      return true;
    } else {
      continuations_ = continuations_after(c);
      // A byte that belongs to no character: only a C1 code is a danger.
      if (continuations_ < 0) {
        continuations_ = 0;
        if (is_c1(c)) return picture(c);
      }
    }
  } else if (is_c1(c)) {
    return picture(c);
  } else {
    continuations_ = 0;
  }
  return target_->sputc(static_cast<char>(c)) != traits_type::eof();
}

int VisibleControlsBuffer::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  return put(static_cast<unsigned char>(c)) ? c : traits_type::eof();
}

int VisibleControlsBuffer::sync() {
  if (held_lead_ && !put_held()) return -1;
  return target_->pubsync();
}

}  // namespace ketlo::ketmsg

// Standard output for a terminal: the control characters in the texts of messages (ESC, the
// C1 controls CSI, OSC …) are shown as the pictures the reader's screen draws for them instead
// of reaching the terminal, where a message could set the window title, the clipboard or the
// keys of whoever lists it. Line feeds and tabs, which ketmsg itself writes, pass.
#pragma once
#include <streambuf>

namespace ketlo::ketmsg {

class VisibleControlsBuffer : public std::streambuf {
 public:
  // utf8: the terminal takes UTF-8 (the pictures are sent so); else every control is a "?",
  // and so is every byte 0x80-0x9F, which an 8-bit terminal takes for a C1 control.
  VisibleControlsBuffer(std::streambuf* target, bool utf8) : target_(target), utf8_(utf8) {}
  ~VisibleControlsBuffer() override;

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  bool put(unsigned char c);
  bool picture(unsigned char c);
  bool put_held();

  std::streambuf* target_;
  bool utf8_;
  int continuations_ = 0;   // bytes still owed to the UTF-8 character being copied
  bool held_lead_ = false;  // a 0xC2 whose next byte decides between U+0080-U+009F and more
};

}  // namespace ketlo::ketmsg

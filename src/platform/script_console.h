// A console for tests: fixed geometry, keys from a script, and the shown cells readable as
// text and attributes, so that every screen can be driven and checked in-process.
//
// The script is a queue of key codes (and of resizes, which take effect when the program next
// asks whether a key is waiting). A program that waits for a key the script does not hold gets
// a ScriptExhausted exception, so a test never hangs on a dialog that did not close.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace ketlo {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script is used up") {}
};

// A frame as it was presented.
struct ScreenImage {
  int columns = 0;
  int rows = 0;
  std::vector<uint16_t> cells;
  ConsoleCursor cursor;

  // The characters of a row (cell bytes, blanks included).
  std::string line(int row) const;
  uint8_t character(int row, int column) const;
  uint8_t attribute(int row, int column) const;
  // True when some row contains the text.
  bool contains(std::string_view text) const;
};

class ScriptConsole final : public Console {
 public:
  explicit ScriptConsole(int columns = 80, int rows = 25);

  // The script.
  void add_key(int code);
  void add_keys(std::initializer_list<int> codes);
  void type(std::string_view text);  // each byte as its key
  void add_resize(int columns, int rows);
  size_t keys_left() const;

  // The frame presented last, and the frame that was showing when each key was read.
  const ScreenImage& screen() const { return screen_; }
  const std::vector<ScreenImage>& at_key() const { return at_key_; }
  // True when some frame presented so far (the last kHistoryLimit) showed the text.
  bool showed(std::string_view text) const;
  // Forgets the frames presented so far, so that showed() looks only at what follows.
  void forget_frames() { history_.clear(); }

  int present_count() const { return presents_; }
  int beep_count() const { return beeps_; }
  bool suspended() const { return suspended_; }
  CodePageId code_page() const { return page_; }

  bool wait_input(int timeout_ms) override;
  ConsoleSize size() const override { return size_; }
  bool take_resize() override;
  bool key_waiting() override;
  int read_key() override;
  void present(const uint16_t* cells, int columns, int rows, const ConsoleCursor& cursor) override;
  void repaint() override {}
  void set_code_page(CodePageId page) override { page_ = page; }
  void suspend() override { suspended_ = true; }
  void resume() override;
  void wait_keys_suspended(int count) override;
  void beep() override { ++beeps_; }

 private:
  struct Step {
    int key = 0;  // 0: a resize to columns × rows
    int columns = 0;
    int rows = 0;
  };
  void apply_resizes();

  ConsoleSize size_;
  std::deque<Step> script_;
  static constexpr size_t kHistoryLimit = 1000;

  ScreenImage screen_;
  std::vector<ScreenImage> at_key_;
  std::deque<ScreenImage> history_;
  bool resized_ = false;
  bool suspended_ = false;
  int presents_ = 0;
  int beeps_ = 0;
  CodePageId page_ = CodePageId::cp437;
};

}  // namespace ketlo

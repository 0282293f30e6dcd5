/*
 * Plays a queue of scripted keys and resizes to the program and records the frames it presents.
 * The input calls first apply resizes at the head of the queue, then look at the keys. An applied
 * resize holds back key_waiting and wait_input until take_resize clears the flag. Presented frames
 * become the current screen and join a bounded history that showed searches.
 */
#include "platform/script_console.h"

namespace ketlo {

std::string ScreenImage::line(int row) const {
  std::string text;
  if (row < 0 || row >= rows) return text;
  for (int c = 0; c < columns; ++c) text += static_cast<char>(character(row, c));
  return text;
}

uint8_t ScreenImage::character(int row, int column) const {
  return static_cast<uint8_t>(cells[static_cast<size_t>(row) * columns + column] & 0xFF);
}

uint8_t ScreenImage::attribute(int row, int column) const {
  return static_cast<uint8_t>(cells[static_cast<size_t>(row) * columns + column] >> 8);
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool ScreenImage::contains(std::string_view text) const {
  for (int r = 0; r < rows; ++r) {
    if (line(r).find(text) != std::string::npos) return true;
  }
  return false;
}

ScriptConsole::ScriptConsole(int columns, int rows) : size_{columns, rows} {
  screen_.columns = columns;
  screen_.rows = rows;
  // Each cell starts as 0x0720: character 0x20, a blank, in the low byte and attribute 0x07 in the
  // high byte.
  screen_.cells.assign(static_cast<size_t>(columns) * rows, 0x0720);
}

void ScriptConsole::add_key(int code) {
  script_.push_back({code, 0, 0});
}

void ScriptConsole::add_keys(std::initializer_list<int> codes) {
  for (int code : codes) add_key(code);
}

void ScriptConsole::type(std::string_view text) {
  // The cast keeps bytes above 127 positive: 0xE4 becomes key 228, not -28.
  for (char c : text) add_key(static_cast<uint8_t>(c));
}

void ScriptConsole::add_resize(int columns, int rows) {
  script_.push_back({0, columns, rows});
}

size_t ScriptConsole::keys_left() const {
  size_t keys = 0;
  for (const Step& step : script_) keys += step.key != 0 ? 1 : 0;
  return keys;
}

void ScriptConsole::apply_resizes() {
  // Stops at the first key, so later resizes keep their place in the script; of several in a row
  // the last size wins.
  while (!script_.empty() && script_.front().key == 0) {
    size_ = {script_.front().columns, script_.front().rows};
    resized_ = true;
    script_.pop_front();
  }
}

bool ScriptConsole::take_resize() {
  bool resized = resized_;
  resized_ = false;
  return resized;
}

bool ScriptConsole::key_waiting() {
  apply_resizes();
  return !resized_ && !script_.empty();
}

bool ScriptConsole::wait_input(int) {
  apply_resizes();
  if (resized_) return false;
  if (script_.empty()) throw ScriptExhausted();
  return true;
}

int ScriptConsole::read_key() {
  apply_resizes();
  if (script_.empty()) throw ScriptExhausted();
  int key = script_.front().key;
  script_.pop_front();
  // Stored before the program can react, so entry i is the screen on which key i was read.
  at_key_.push_back(screen_);
  return key;
}

void ScriptConsole::present(const uint16_t* cells, int columns, int rows,
                            const ConsoleCursor& cursor) {
  ++presents_;
  screen_.columns = columns;
  screen_.rows = rows;
  screen_.cells.assign(cells, cells + static_cast<size_t>(columns) * rows);
  screen_.cursor = cursor;
  history_.push_back(screen_);
  if (history_.size() > kHistoryLimit) history_.pop_front();
}

bool ScriptConsole::showed(std::string_view text) const {
  for (const ScreenImage& frame : history_) {
    if (frame.contains(text)) return true;
  }
  return false;
}

void ScriptConsole::resume() {
  suspended_ = false;
  resized_ = true;  // as the terminal console: a full frame follows
}

void ScriptConsole::wait_keys_suspended(int count) {
  // Goes through read_key, so these keys also add to at_key_ and a short script throws.
  for (int i = 0; i < count; ++i) read_key();
}

}  // namespace ketlo

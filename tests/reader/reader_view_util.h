// A reader on a real area for screen tests: an 80x25 ScriptConsole, the shipped key bindings,
// the user's names and addresses, and one area of a chosen format and kind in a temporary
// directory, with helpers to post messages and to show one through the message view.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"
#include "platform/script_console.h"
#include "temp_dir.h"

namespace ketlo::testing {

inline constexpr const char* kReaderUser = "Joe Sysop";
inline constexpr NetAddress kReaderOwn{2, 5020, 9999, 0};

// A plain header from "Some Writer" at 2:2/3 to `to`, dated 5 January 2025, 13:45.
MsgHeader reader_header(const std::string& to = "All", const std::string& subject = "Test");

// That day (a Sunday) at the given time, as a stored date.
uint32_t sunday_5_january_2025(int hour, int minute, int second);

// Text of `count` lines "Line 0" … each ended by a carriage return.
std::string numbered_lines(int count);

class ReaderViewTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Opens a fresh area (closing the one open before, so a test may try several); format kAreaMsg,
  // kAreaSquish, kAreaJam or kAreaHudson, kind one of kKindNetmail …
  void open_area(uint16_t format, uint16_t kind);

  // Stores a message and returns its number.
  uint32_t post(const MsgHeader& header, const std::string& text, const std::string& control = "");
  // Stores `count` messages with subjects "Message 1" … and returns the last number.
  uint32_t post_many(int count);

  // Loads message `number` (it becomes the area's current message) and shows it with the keys
  // queued in the console; the view's result.
  int32_t view(uint32_t number, int mode = 0);
  // Loads message `number` without showing it.
  std::unique_ptr<MessageRecord> load(uint32_t number);

  ScriptConsole& console() { return *console_; }
  // The screen as it was when the n-th key was read (counted from 0), or now.
  const ScreenImage& at_key(size_t n) const { return console_->at_key().at(n); }
  const ScreenImage& shown() const { return console_->screen(); }

  uint32_t uid_of(uint32_t number) { return number_to_uid(area_, number); }

  TempDir dir_;
  AreaRecord record_;
  MsgArea* area_ = nullptr;
  std::vector<std::string> reports_;

 private:
  std::unique_ptr<ScriptConsole> console_;
  int areas_opened_ = 0;
};

}  // namespace ketlo::testing

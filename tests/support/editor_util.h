// Driving the internal editor in tests: the shipped key bindings, key scripts written as text
// and keys, and the edited text as the message text it becomes.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/area.h"
#include "message/message.h"
#include "message/text_lines.h"
#include "platform/script_console.h"
#include "screen_test_util.h"

namespace ketlo::testing {

// One step of a key script: a text typed key by key, or one key code.
struct Step {
  Step(const char* typed) : text(typed) {}  // NOLINT: scripts read as text
  Step(int code) : key(code) {}             // NOLINT
  std::string text;
  int key = 0;
};

void add_steps(ScriptConsole& console, const std::vector<Step>& steps);

// Lines as the text assembly hands them over: each paragraph (separated by "\r") wrapped with
// the editor's rules at 80 columns.
TextLines paragraphs(const std::string& text);

// The message text of lines (CR after each paragraph end), without consuming them.
std::string message_text(const TextLines& lines);

class EditorTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs the editor on `start` with the script; the edited lines, or nothing when the message
  // was thrown away.
  std::optional<TextLines> edit(const std::string& start, const std::vector<Step>& steps,
                                int start_line = 0);

  AreaRecord area_;
  MessageRecord record_;

 private:
  uint32_t saved_options_ = 0;
};

}  // namespace ketlo::testing

/*
 * Feeds key scripts to the internal editor and turns text into editor lines and back. The fixture
 * loads the shipped key bindings and sets the options before a test; edit() queues the script,
 * then runs the editor on the wrapped start text.
 */
#include "editor_util.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/command_words.h"
#include "config/config.h"
#include "config/keyfile.h"
#include "editor/paragraph.h"
#include "writer/internal_editor.h"

namespace ketlo::testing {

void add_steps(ScriptConsole& console, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.key != 0) {
      console.add_key(step.key);
    } else {
      console.type(step.text);
    }
  }
}

TextLines paragraphs(const std::string& text) {
  TextLines lines;
  std::string paragraph;
  std::istringstream in(text);
  // "a\rb\r" gives two paragraphs: a closing CR adds no empty one, and an empty text gives no
  // lines.
  while (std::getline(in, paragraph, '\r')) {
    TextLines wrapped = wrap_paragraph(paragraph, 80);
    lines.splice(lines.end(), wrapped);
  }
  return lines;
}

std::string message_text(const TextLines& lines) {
  TextLines copy = lines;
  return editor_lines_to_text(copy).text();
}

void EditorTest::SetUp() {
  ScreenTest::SetUp();
  ASSERT_EQ(read_key_file(KETLO_SOURCE_DIR "/share", nullptr, command_words()), 0);
  saved_options_ = config().option_flags;
  // The flags are shared configuration, so TearDown() puts the saved value back.
  config().option_flags &= ~(opt_save_menu | opt_confirm_abort | opt_show_paragraph_marks);
  area_.tag = "LOCAL.TEST";
  area_.kind = kKindLocal;
}

void EditorTest::TearDown() {
  config().option_flags = saved_options_;
  ScreenTest::TearDown();
}

std::optional<TextLines> EditorTest::edit(const std::string& start, const std::vector<Step>& steps,
                                          int start_line) {
  // The keys must be queued before the editor starts, as it reads them while it runs.
  add_steps(console(), steps);
  return edit_text(paragraphs(start), area_, nullptr, record_, start_line);
}

}  // namespace ketlo::testing

/*
 * Builds the stage on which the screen tests read messages. open_area resets the program state,
 * installs a scripted console and opens one area through the real message base. post stores into
 * that area and keeps the counts in record_ in step with it, and view loads a message and runs the
 * message view over it. Reports reach the fixture through a file-level pointer, because the report
 * handler is a plain function; TearDown clears both.
 */
#include "reader/reader_view_util.h"

#include "app/command_words.h"
#include "app/program_state.h"
#include "config/config.h"
#include "config/keyfile.h"
#include "core/report.h"
#include "layer_util.h"
#include "message/charset.h"
#include "message/message_load.h"
#include "msgbase/dates.h"
#include "reader/message_view.h"
#include "reader/reader_hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/ui_settings.h"
#include "writer/identity.h"

namespace ketlo::testing {

namespace {

std::vector<std::string>* g_reports = nullptr;
void keep_report(const std::string& text) {
  if (g_reports) g_reports->push_back(text);
}

}  // namespace

MsgHeader reader_header(const std::string& to, const std::string& subject) {
  MsgHeader h;
  h.from = "Some Writer";
  h.to = to;
  h.subject = subject;
  h.orig = {2, 2, 3, 0};
  h.dest = kReaderOwn;
  h.date_written = sunday_5_january_2025(13, 45, 0);
  return h;
}

// The years count from 1900 and the months from 0, so 125 and 0 mean January 2025.
uint32_t sunday_5_january_2025(int hour, int minute, int second) {
  TimeFields when;
  when.years = 125;
  when.month = 0;
  when.day = 5;
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return time_from_fields(when);
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\r";
  return text;
}

void ReaderViewTest::open_area(uint16_t format, uint16_t kind) {
  // A test may call this several times, so the area before is closed while the state it was opened
  // under still stands.
  if (area_) area_close(area_);
  area_ = nullptr;
  reset_program_state();
  g_reports = &reports_;
  set_report_handler(keep_report);
  console_ = std::make_unique<ScriptConsole>(80, 25);
  set_active_console(console_.get());
  screen_init();
  ui_settings().clock = false;
  ASSERT_EQ(read_key_file(std::string(KETLO_SOURCE_DIR) + "/share", nullptr, command_words()), 0);
  config().names = {NameEntry{"Other Name"}, NameEntry{kReaderUser}};
  own_addresses().list[0] = kReaderOwn;
  own_addresses().count = 1;
  MsgBaseInit init;
  init.default_zone = 2;
  msgbase_open(init, dir_.path(), 0, dir_.path());
  record_ = AreaRecord{};
  record_.kind = kind;
  record_.base_type = static_cast<uint16_t>(format | kind_base_bit(kind));
  record_.description = "Test area";
  record_.tag = "TEST";
  // The counter gives each file-based area a new name, area1, then area2, so a second format
  // starts without the first one's messages. Hudson takes a board number instead of a path.
  record_.path = format == kAreaHudson ? "1" : dir_.file("area" + std::to_string(++areas_opened_));
  area_ = area_open(record_.path, kAreaOpenOrCreate, record_.base_type);
  ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
}

void ReaderViewTest::TearDown() {
  if (area_) area_close(area_);
  area_ = nullptr;
  set_report_handler(nullptr);
  g_reports = nullptr;
  set_active_console(nullptr);
  reset_program_state();
}

uint32_t ReaderViewTest::post(const MsgHeader& header, const std::string& text,
                              const std::string& control) {
  const uint32_t number = store(area_, header, text, control);
  EXPECT_NE(number, 0u) << msgbase_error_text(msgbase_error());
  // The loader and the view are given the record as well as the area, so its counts must follow
  // each store.
  record_.high_msg = static_cast<int32_t>(area_->high_msg);
  record_.msg_count = static_cast<int32_t>(area_->num_msg);
  return number;
}

uint32_t ReaderViewTest::post_many(int count) {
  uint32_t last = 0;
  for (int i = 1; i <= count; ++i)
    last = post(reader_header("All", "Message " + std::to_string(i)), "Text\r");
  return last;
}

std::unique_ptr<MessageRecord> ReaderViewTest::load(uint32_t number) {
  return message_load(static_cast<int32_t>(number), area_, record_, screen_cols());
}

int32_t ReaderViewTest::view(uint32_t number, int mode) {
  std::unique_ptr<MessageRecord> message = load(number);
  EXPECT_NE(message, nullptr);
  // EXPECT_NE only notes the failure and goes on, so the null message must be stopped here before
  // it is dereferenced.
  if (!message) return 0;
  return message_view(*message, record_, area_, mode);
}

}  // namespace ketlo::testing

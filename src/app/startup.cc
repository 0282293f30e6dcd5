/*
 * Brings the process from launch to the main loop and back out again. start_up works in a fixed
 * order: process limits and signals, tables reset to a known state, the screen, then the
 * configuration and key file, and last the message base, which depends on settings just read.
 * shut_down undoes the visible part and yields the exit code. The two share no variables here,
 * only the program-wide configuration, screen and message-base layer.
 */
#include "app/startup.h"

#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include "app/command_words.h"
#include "app/nodelist_refresh.h"
#include "app/startup_screen.h"
#include "areas/tagsets.h"
#include "config/config.h"
#include "config/config_reader.h"
#include "config/keyfile.h"
#include "config/user_menu.h"
#include "core/exit_code.h"
#include "core/multitasker.h"
#include "core/report.h"
#include "core/version.h"
#include "message/lastread.h"
#include "msgbase/msgbase.h"
#include "platform/console.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/ui_hooks.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Enough descriptors for the Hudson files, an area or two and the outside programs.
void raise_file_limit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= 40) return;
  // The hard limit caps the request: with a hard limit of 32 the soft one becomes 32, otherwise
  // 40.
  limit.rlim_cur = limit.rlim_max < 40 ? limit.rlim_max : 40;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Ignored signals stay ignored across exec, so programs started later inherit this unless it is
// reset.
void ignore_break_keys() {
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
}

void open_message_base() {
  const Config& settings = config();
  MsgBaseInit init;
  // With no address configured the default zone is 0.
  init.default_zone = own_addresses().count > 0 ? own_addresses().list[0].zone : 0;
  init.freq_joined = option_set(opt_frq_password_joined) ? 1 : 0;
  msgbase_open(init, settings.config_dir, option_set(opt_flags_kludge) ? 1 : 0,
               settings.hudson_path);
}

void pause_for_a_key() {
  write_text(22, 32, 0x71, " Press a key.. ");
  // Keys typed before the prompt are dropped, so that only a new one answers it.
  flush_keys();
  get_key(false, kContextNone);
}

}  // namespace

void start_up(const CommandLine& command_line, const std::string& config_dir) {
  raise_file_limit();
  ignore_break_keys();
  config_reset();
  reset_key_tables();
  reset_user_menu();
  lastread_reset();
  colours()[colour_box_frame] = colours()[colour_box_text] = colours()[colour_box_title] = 0x70;

  screen_init();
  install_screen_handlers();
  keep_reports(true);
  detect_multitasker();
  tzset();
  set_cursor_shape(kCursorHidden);
  clear_screen(0x07);
  draw_startup_screen();

  StartupScreenChecklist checklist;
  read_config(config_dir, &checklist);
  std::string default_keys;
  if (read_key_file(config_dir, &checklist, command_words(), &default_keys) != 0)
    fatal_box("Can't read keyboard definition file!");
  if (!default_keys.empty()) set_status_notice("No ketkeys.cfg: default keys from " + default_keys);
  if (option_set(opt_bios_keyboard)) probe_enhanced_keyboard();
  // Needs read_config done: addresses, options and the Hudson path come from it.
  open_message_base();
  compile_new_nodelist();
  tagset_load(0);  // a missing set 0 simply tags nothing

  if (command_line.pause_at_start) pause_for_a_key();
  // 0 keeps the rows as they are; 50 on a 25-row screen switches, 25 does nothing.
  const int lines = config().startup_lines;
  if (lines != 0 && lines != screen_rows()) set_screen_lines(lines);
  keep_reports(false);
}

int shut_down() {
  clock_off();
  clear_screen(0x07);
  if (config().startup_lines != 0) {
    restore_screen_mode();
    clear_screen(0x07);
  }
  write_text(1, 0, 0x07, kVersionText);
  set_cursor(1, 6);
  set_cursor_shape(kCursorNormal);
  screen_flush();
  int code = compute_exit_code();
  msgbase_close();
  flush_keys();
  screen_release();
  // Comes after screen_release, so that the kept text lands on the ordinary terminal.
  print_kept_reports();
  return code;
}

}  // namespace ketlo

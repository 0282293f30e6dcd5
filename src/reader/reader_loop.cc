// The reader's command loop.
#include "reader/reader_loop.h"
#include "output/print_or_write.h"
#include "output/write_message_text.h"
#include "outside/delete_file.h"
#include "outside/os_shell.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "config/commands.h"
#include "config/config.h"
#include "core/memory.h"
#include "core/reader_results.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "message/visibility.h"
#include "platform/key_codes.h"
#include "reader/anchor.h"
#include "reader/body_view.h"
#include "reader/bookmark.h"
#include "reader/choose_charset.h"
#include "reader/delete_messages.h"
#include "reader/draw_header.h"
#include "reader/find_in_text.h"
#include "reader/goto_dialog.h"
#include "reader/info_screen.h"
#include "reader/link_text.h"
#include "reader/mark_thread.h"
#include "reader/marks.h"
#include "reader/reply_links.h"
#include "search/search_hit.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/ui_settings.h"
#include "ui/writers.h"
#include "writer/body_from_file.h"
#include "writer/file_request.h"
#include "writer/identity.h"
#include "writer/move_copy_forward.h"
#include "writer/recipient_lookup.h"
#include "writer/starting_text.h"
#include "writer/write_message.h"

namespace ketlo {

namespace {

// What the loop knows while one message is shown.
struct Reading {
  MessageRecord& message;
  MsgArea* area;
  AreaRecord& record;
  int mode;
  uint32_t number;  // the message's number in the open area
  BodyView body;
};

// Commands that only hand a result to the area reader loop.
struct ResultCommand {
  int16_t command;
  int32_t result;
  bool normal_only;  // ignored in the personal-mail view
};
constexpr ResultCommand kResultCommands[] = {
    {cmd_read_previous, kReaderPrevious, false},
    {cmd_read_leave_area, kReaderLeaveArea, false},
    {cmd_read_next_area_unread, kReaderNextAreaUnread, false},
    {cmd_read_first, kReaderFirst, true},
    {cmd_read_list, kReaderList, true},
    {cmd_read_list_brief, kReaderListBrief, true},
    {cmd_read_last, kReaderLast, true},
    {cmd_read_prev_area_unread, kReaderPrevAreaUnread, true},
    {cmd_read_user_menu, kReaderUserMenu, true},
    {cmd_read_undelete, kReaderUndelete, true},
    {cmd_read_renumber, kReaderRenumber, true},
    {cmd_read_enter, kReaderWrite, true},
    {cmd_read_run_program, kReaderRunProgram, true},
    {cmd_read_area_strings, kReaderAreaTexts, true},
    {cmd_read_search, kReaderSearch, true},
    {cmd_read_replace_body, kReaderReplaceBody, true},
    {cmd_read_replace_body_keep, kReaderReplaceBodyKeep, true},
};

// Commands the personal-mail view ignores beside those of kResultCommands.
constexpr int16_t kNormalOnly[] = {
    cmd_read_quit,       cmd_read_reply_down,  cmd_read_reply_up,
    cmd_read_reply_next, cmd_read_bookmark_go,
};

bool normal_only(int code) {
  for (int16_t command : kNormalOnly)
    if (command == code) return true;
  for (const ResultCommand& entry : kResultCommands)
    if (entry.command == code) return entry.normal_only;
  return false;
}

// A message number as a result, or "stay" when there is none.
int32_t number_or_stay(uint32_t number) {
  return number ? static_cast<int32_t>(number) : kReaderStay;
}

int32_t next_command(Reading& r) {
  if (r.mode == kReaderPersonal || has_next_visible(r.record, r.area)) return kReaderNext;
  return kReaderEndOfArea;
}

int32_t marked_neighbour(Reading& r, bool forward) {
  uint32_t uid = 0;
  if (r.record.marks)
    uid = forward ? marks_next(*r.record.marks, r.message.uid)
                  : marks_prev(*r.record.marks, r.message.uid);
  const uint32_t number = number_of_uid(r.area, uid);
  if (number == 0) beep();
  return number_or_stay(number);
}

int output_mode(int code) {
  switch (code) {
    case cmd_read_write_header:
      return kOutputHeader;
    case cmd_read_write_body:
      return kOutputText;
    case cmd_read_write_body_plain:
      return kOutputTextPlain;
    default:
      return kOutputWhole;
  }
}

int32_t quit_command() {
  if (option_set(opt_confirm_exit) && !confirm("Do you really want to exit Ketlo? [y/N]"))
    return kReaderStay;
  return kReaderQuit;
}

void clear_received(Reading& r) {
  if (mark_received(r.area, r.record, r.number, false) != 0) {
    message_box("Error updating message");
    return;
  }
  r.message.header.attr &= ~kAttrReceived;
}

void find_text(Reading& r) {
  const int found = find_in_text(r.message);
  if (found >= 0) body_set_offset(r.body, found - body_rows() / 2);
}

int32_t bookmark_go(Reading& r) {
  if (bookmark().area != &r.record) return kReaderStay;
  return number_or_stay(number_of_uid(r.area, bookmark().uid));
}

// The sender's address, the To name or the From name of the message looked up in the nodelist,
// with the pick list; what the user picks is only shown.
void lookup_in_nodelist(const MsgHeader& header, int code) {
  MessageRecord scratch;
  scratch.header.to = code == cmd_read_lookup_from_address ? format_address(header.orig)
                      : code == cmd_read_lookup_to_name    ? header.to
                                                           : header.from;
  screen_push();
  lookup_recipient(scratch, current_identity().aka, 1);
  screen_pop();
}

// An answer to the message shown. Quoting consumes the message's lines, so the reader shows
// it again afterwards: the anchor finds it (or its neighbour) whatever the writing changed.
int32_t answer(Reading& r, int type) {
  if (type == kWriteEnclosing && r.record.kind != kKindNetmail) return kReaderStay;
  anchor_push(r.area);
  write_message(&r.message, r.record, r.area, type, r.message.uid, nullptr);
  return number_or_stay(anchor_pop(r.area));
}

// The same for an answer in an area the user picks (the open one included).
int32_t answer_elsewhere(Reading& r) {
  anchor_push(r.area);
  reply_in_other_area(r.message, r.record, r.area);
  return number_or_stay(anchor_pop(r.area));
}

// The file-request command; its paging keys page the body and ask for the command again.
void request_files(Reading& r) {
  const int result = request_files_from_text(r.message, r.record, r.area);
  if (result != -15 && result != -14) return;
  (result == -15 ? body_page_down : body_page_up)(r.body);
  push_key(cmd_read_request_files);
}

// Moving, copying or forwarding the message shown: the reader comes back to it, or to its
// neighbour when it went.
int32_t move_copy_forward_command(Reading& r) {
  anchor_push(r.area);
  move_copy_forward(r.area, r.record, r.message);
  const uint32_t place = anchor_pop(r.area);
  if (r.area->num_msg == 0) return r.mode == kReaderPersonal ? kReaderNext : kReaderLeaveArea;
  return number_or_stay(place);
}

int32_t change(Reading& r, int mode) {
  anchor_push(r.area);
  change_message(r.message, r.record, r.area, mode);
  return number_or_stay(anchor_pop(r.area));
}

// The scrolling commands and the move each makes.
struct ScrollCommand {
  int16_t command;
  void (*move)(BodyView&);
};
constexpr ScrollCommand kScrollCommands[] = {
    {cmd_read_line_up, body_line_up},   {cmd_read_line_down, body_line_down},
    {cmd_read_text_top, body_text_top}, {cmd_read_text_end, body_text_end},
    {cmd_read_page_up, body_page_up},   {cmd_read_page_down, body_page_down},
};

// Scrolling; true when the command was one.
bool scroll(Reading& r, int code) {
  for (const ScrollCommand& entry : kScrollCommands) {
    if (entry.command != code) continue;
    entry.move(r.body);
    return true;
  }
  return false;
}

// Commands that change the base in hand without writing a message (the writing commands
// refuse by themselves, or write elsewhere).
constexpr int16_t kBaseChanges[] = {cmd_read_delete, cmd_read_clear_received, cmd_read_undelete,
                                    cmd_read_renumber};

bool changes_base(int code) {
  return std::find(std::begin(kBaseChanges), std::end(kBaseChanges), code) !=
         std::end(kBaseChanges);
}

// The commands that open a window or change the header; they leave the frame to be drawn
// again. Returns a result, or kReaderStay.
int32_t act(Reading& r, int code) {
  if (r.area->read_only && changes_base(code)) {
    read_only_notice();
    return kReaderStay;
  }
  switch (code) {
    case cmd_read_next:
      return next_command(r);
    case cmd_read_quit:
      return quit_command();
    case cmd_read_delete:
      return delete_command(r.record, r.area, r.message.uid, r.mode);
    case cmd_read_next_marked:
      return marked_neighbour(r, true);
    case cmd_read_prev_marked:
      return marked_neighbour(r, false);
    case cmd_read_reply_down:
      return r.message.header.replies[0] ? number_or_stay(pick_reply(r.message, r.area))
                                         : kReaderStay;
    case cmd_read_reply_up:
      return number_or_stay(follow_link(r.area, r.message.header.reply_to));
    case cmd_read_reply_next:
      return number_or_stay(follow_link(r.area, r.message.header.reply_next));
    case cmd_read_bookmark_go:
      return bookmark_go(r);
    case cmd_read_reply:
      return answer(r, kWriteReply);
    case cmd_read_followup:
      return answer(r, kWriteFollowUp);
    case cmd_read_quick_reply:
      return answer(r, kWriteQuickReply);
    case cmd_read_reply_enclose:
      return answer(r, kWriteEnclosing);
    case cmd_read_reply_other_area:
      return answer_elsewhere(r);
    case cmd_read_move:
      return move_copy_forward_command(r);
    case cmd_read_change:
      return change(r, kChangeAll);
    case cmd_read_change_header:
      return change(r, kChangeHeader);
    case cmd_read_change_attributes:
      return change(r, kChangeAttributes);
    case cmd_read_bookmark_set:
      bookmark() = {&r.record, r.message.uid};
      return kReaderStay;
    case cmd_read_mark:
      toggle_mark(r.record, r.message.uid);
      return kReaderStay;
    case cmd_read_mark_thread:
      mark_thread(r.record, r.area, r.message);
      return kReaderStay;
    case cmd_read_clear_received:
      clear_received(r);
      return kReaderStay;
    case cmd_read_info:
      info_screen(&r.message, r.record, r.area);
      return kReaderStay;
    case cmd_read_help:
      show_help(1);
      return kReaderStay;
    case cmd_read_lookup_from_address:
    case cmd_read_lookup_to_name:
    case cmd_read_lookup_from_name:
      lookup_in_nodelist(r.message.header, code);
      return kReaderStay;
    case cmd_read_find_text:
      find_text(r);
      return kReaderStay;
    case cmd_read_toggle_kludges:
      config().option_flags ^= opt_show_kludges;
      body_recount(r.body);
      return kReaderStay;
    case cmd_read_choose_name:
      if (const int chosen = choose_name(); chosen >= 0)
        current_identity().name = static_cast<uint16_t>(chosen);
      return kReaderStay;
    case cmd_read_choose_address:
      if (const int chosen = choose_address(); chosen >= 0)
        current_identity().aka = static_cast<uint16_t>(chosen);
      return kReaderStay;
    case cmd_read_choose_charset:
      return choose_read_charset(r.record) ? kReaderChooseCharset : kReaderStay;
    case cmd_read_shell:
      os_shell();
      return kReaderStay;
    case cmd_read_print:
    case cmd_read_write_file:
    case cmd_read_write_header:
    case cmd_read_write_body:
    case cmd_read_write_body_plain:
      print_or_write(&r.message, r.record, r.area, code == cmd_read_print, false,
                     output_mode(code));
      return kReaderStay;
    case cmd_read_delete_file:
      delete_file_dialog();
      return kReaderStay;
    case cmd_read_request_files:
      request_files(r);
      return kReaderStay;
    case cmd_read_view_file_as_body:
      if (view_file_as_body(r.message, true)) body_attach(r.body, r.message.lines);
      return kReaderStay;
    default:
      break;
  }
  for (const ResultCommand& entry : kResultCommands)
    if (entry.command == code) return entry.result;
  // A command of this screen whose room is not part of the program yet: say so, rather than
  // do nothing or beep like a key that means nothing here.
  not_available();
  return kReaderStay;
}

// A command of the reader's context.
bool reader_command(int code) {
  return code <= cmd_read_line_up && code >= cmd_read_choose_charset;
}

// The reader in front, which draws itself again when the terminal changes its size.
Reading* g_shown = nullptr;

// The lines were cut for the old width: the message is cut again for the new one, and the
// text shown stays at the same place in proportion. Should the message no longer load, the
// old lines stay.
void rewrap(Reading& r) {
  std::unique_ptr<MessageRecord> fresh =
      message_load(static_cast<int32_t>(r.number), r.area, r.record, screen_cols());
  if (!fresh) return;
  const long old_count = std::max(r.body.count, 1), old_offset = r.body.offset;
  r.message.lines = std::move(fresh->lines);
  body_attach(r.body, r.message.lines);
  body_set_offset(r.body, static_cast<int>(old_offset * r.body.count / old_count));
}

void redraw_after_resize() {
  if (!g_shown) return;
  rewrap(*g_shown);
  draw_message_frame(g_shown->message, g_shown->area, g_shown->record);
  draw_body(g_shown->body);
}

}  // namespace

void draw_message_frame(const MessageRecord& message, MsgArea* area, const AreaRecord& record) {
  draw_header(message, record.kind);
  write_formatted(0, kLinkTextColumn, colour(colour_title), "%.50s",
                  link_text(message, area, record).c_str());
  if (is_marked(record, message.uid)) draw_marked_flag(true);
  char text[160];
  // A hit of the search run says which one it is where the area's name stands; the name moves
  // behind the percentage, in place of the numbers.
  if (const std::optional<SearchHit> hit = search_hit())
    std::snprintf(text, sizeof text, "%-37.37s 100%%  Area: %-22.22s ",
                  search_hit_text(*hit).c_str(), record.description.c_str());
  else
    std::snprintf(text, sizeof text, "Area: %-31.31s 100%%  Current: %5ld, high: %5ld ",
                  record.description.c_str(), static_cast<long>(area->cur_msg),
                  static_cast<long>(record.high_msg));
  const int bottom = screen_rows() - 1;
  clock_row_drawn();
  if (ui_settings().clock) {
    write_full_line(bottom, 0, colour(colour_status), text,
                    static_cast<int>(std::string(text).size()));
    show_clock(true);
    return;
  }
  std::snprintf(text + std::string(text).size(), 40, "\xB3  %3luK ",
                static_cast<unsigned long>(free_memory() / 1024));
  write_clear(bottom, 0, colour(colour_status), text);
}

int32_t reader_loop(MessageRecord& message, MsgArea* area, AreaRecord& record, int mode) {
  Reading r{message, area, record, mode, area->cur_msg, {}};
  body_attach(r.body, message.lines);
  InFront in_front(g_shown, r, redraw_after_resize);
  for (;;) {
    draw_body(r.body);
    const int code = get_key(true, kContextMessageReader);
    if (mode == kReaderPersonal && normal_only(code)) continue;
    if (scroll(r, code)) continue;
    if (code == cmd_read_page_or_next) {
      if (body_more_below(r.body))
        push_key(cmd_read_page_down);
      else if (mode == kReaderPersonal)
        return kReaderPageNextPersonal;
      else
        push_key(cmd_read_next);
      continue;
    }
    if (code == kKeyEsc && mode == kReaderPersonal) return kReaderLeaveArea;
    if (code >= '1' && code <= '9' && mode == kReaderNormal) {
      if (const uint32_t number = goto_dialog(code, area, record))
        return static_cast<int32_t>(number);
      continue;
    }
    if (!reader_command(code)) {
      beep();
      continue;
    }
    const int32_t result = act(r, code);
    if (result != kReaderStay) return result;
    restore_current(area, r.number);
    draw_message_frame(message, area, record);
  }
}

}  // namespace ketlo

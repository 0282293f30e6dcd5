// The reader's command loop: the keys come in, the rows of reader/reader_commands.h act.
#include "reader/reader_loop.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/memory.h"
#include "core/reader_results.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "platform/key_codes.h"
#include "reader/body_view.h"
#include "reader/draw_header.h"
#include "reader/goto_dialog.h"
#include "reader/link_text.h"
#include "reader/marks.h"
#include "reader/reader_commands.h"
#include "search/search_hit.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/ui_settings.h"
#include "ui/writers.h"
#include "writer/write_message.h"

namespace ketlo {

namespace {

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
    if (code == kKeyEsc && mode == kReaderPersonal) return kReaderLeaveArea;
    if (code >= '1' && code <= '9' && mode == kReaderNormal) {
      if (const uint32_t number = goto_dialog(code, area, record))
        return static_cast<int32_t>(number);
      continue;
    }
    const ReaderCommand* command = find_reader_command(code);
    if (!command) {
      beep();
      continue;
    }
    if (mode == kReaderPersonal && (command->flags & kNormalOnly)) continue;
    if (area->read_only && (command->flags & kChangesBase)) {
      read_only_notice();
    } else {
      const int32_t result = command->run(r);
      if (result != kReaderStay) return result;
      if (command->flags & kBodyOnly) continue;
    }
    restore_current(area, r.number);
    draw_message_frame(message, area, record);
  }
}

}  // namespace ketlo

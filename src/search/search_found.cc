// The actions on the messages the search finds.
#include "search/search_found.h"

#include <memory>

#include "core/reader_results.h"
#include "message/charset.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "output/write_message_text.h"
#include "search/search_hit.h"
#include "search/search_match.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/writers.h"
#include "writer/area_texts.h"
#include "writer/mass_move_copy.h"

namespace ketlo {
namespace {

// Items that say what is there in the text: NOT items and header items find nothing to show.
bool shows_in_text(const SearchItem& item) {
  return !(item.options & kItemNot) && (item.places & (kPlaceBody | kPlaceKludges));
}

void highlight_found(TextLines& text, const std::vector<SearchLine>& lines) {
  for (TextLine& line : text)
    for (const SearchLine& items : lines)
      for (const SearchItem& item : items)
        if (shows_in_text(item) && search_match(line.text.data(), line.text.size(), item, 0) >= 0)
          line.flags |= kLineFound;
}

void set_direction(uint16_t direction) {
  search_settings().direction = direction;
}

// The view's answer steers the search: another area, the other way, or the end.
AfterFound after_view(int32_t result) {
  switch (result) {
    case kReaderLeaveArea:
      return AfterFound::abort;
    case kReaderNextAreaUnread:
      set_direction(kSearchForward);
      return AfterFound::next_area;
    case kReaderPrevAreaUnread:
      set_direction(kSearchBackward);
      return AfterFound::next_area;
    case kReaderPrevious:
      set_direction(kSearchBackward);
      return AfterFound::go_on;
    case kReaderNext:
      set_direction(kSearchForward);
      return AfterFound::go_on;
    default:
      return AfterFound::go_on;
  }
}

AfterFound read_found(const FoundView& reader, MsgArea* area, AreaRecord& record, uint32_t number,
                      const std::vector<SearchLine>& lines, SearchHit hit) {
  const ReadingSearchHit reading(hit);
  screen_push();
  load_area_texts(record);
  charset_enter_area(record);
  if (!record.marks) record.marks = std::make_unique<MarkList>();
  int32_t result = kReaderStay;
  // The view asks for the message again after a new character set or a command that kept
  // the place.
  while (result == kReaderStay || result == kReaderChooseCharset) {
    std::unique_ptr<MessageRecord> message =
        message_load(static_cast<int32_t>(number), area, record, screen_cols());
    if (!message) break;
    highlight_found(message->lines, lines);
    clear_screen(colour(colour_text));
    result = reader.view(*message, record, area);
    if (!message_exists(area, number)) break;
  }
  screen_pop();
  return after_view(result);
}

// The reader's mass actions work on the marks: the message found is handed to them as the only
// mark, and the area's own marks come back afterwards, without the message when it left the
// area. The counters follow what was taken out.
template <typename Action>
void as_only_mark(const FoundView& reader, MsgArea* area, AreaRecord& record, uint32_t number,
                  Action action) {
  const uint32_t uid = number_to_uid(area, number);
  std::unique_ptr<MarkList> own = std::move(record.marks);
  record.marks = std::make_unique<MarkList>();
  record.marks->add(uid);
  action();
  record.marks = std::move(own);
  if (number_of_uid(area, uid) != 0) return;
  if (record.marks) record.marks->remove(uid);
  reader.recount(record, area);
}

void write_found(std::FILE* output, MsgArea* area, AreaRecord& record, uint32_t number) {
  std::unique_ptr<MessageRecord> message =
      message_load(static_cast<int32_t>(number), area, record, screen_cols());
  if (message) write_message_text(output, record, *message, kOutputWhole);
}

void mark_found(MsgArea* area, AreaRecord& record, uint32_t number) {
  if (!record.marks) record.marks = std::make_unique<MarkList>();
  record.marks->add(number_to_uid(area, number));
}

}  // namespace

const char* action_word(uint16_t action) {
  switch (action) {
    case kActionMark:
      return "Marking ";
    case kActionWrite:
      return "Writing ";
    case kActionCopy:
      return "Copying ";
    case kActionMove:
      return "Moving  ";
    case kActionDelete:
      return "Deleting";
    default:
      return "";
  }
}

AfterFound act_on_found(const SearchTargets& targets, const FoundView& reader, MsgArea* area,
                        AreaRecord& record, uint32_t number, const std::vector<SearchLine>& lines,
                        SearchHit hit) {
  switch (search_settings().action) {
    case kActionMark:
      mark_found(area, record, number);
      return AfterFound::go_on;
    case kActionWrite:
      write_found(targets.output, area, record, number);
      return AfterFound::go_on;
    case kActionDelete:
      as_only_mark(reader, area, record, number, [&] { mass_delete(record, area); });
      return AfterFound::go_on;
    case kActionCopy:
    case kActionMove: {
      const bool move = search_settings().action == kActionMove;
      int stored = 0;
      as_only_mark(reader, area, record, number, [&] {
        stored = mass_move_copy(record, *targets.target_record, area, targets.target, move);
      });
      return stored == 1 ? AfterFound::go_on : AfterFound::abort;
    }
    default:
      return read_found(reader, area, record, number, lines, hit);
  }
}

}  // namespace ketlo

/*
 * Frees and relinks the doubly linked display lines of a message. A LineChain owns its lines while
 * they are appended, spliced or removed; release() empties it before handing them on, so its
 * destructor finds nothing left to free. message_free resets the record's list pointers after
 * freeing them, so the destructor can run it again.
 */
#include "reader/message.h"

#include "writer/txtblock.h"

namespace ketlo {

void free_lines(TextLine* first) {
  while (first) {
    TextLine* next = first->next;
    delete first;
    first = next;
  }
}

TextLine* LineChain::append(std::string text, uint8_t flags) {
  auto* line = new TextLine{std::move(text), flags, nullptr, last};
  if (last)
    last->next = line;
  else
    first = line;
  last = line;
  return line;
}

void LineChain::splice_back(LineChain& other) {
  // Going on with an empty other would set last to null and lose this chain's end.
  if (!other.first) return;
  if (last) {
    last->next = other.first;
    other.first->prev = last;
  } else {
    first = other.first;
  }
  last = other.last;
  other.first = other.last = nullptr;
}

void LineChain::splice_front(LineChain& other) {
  // other gathers both runs, its own lines first, which empties this chain; the joined ends are
  // then taken back.
  other.splice_back(*this);
  first = other.first;
  last = other.last;
  other.first = other.last = nullptr;
}

void LineChain::remove(TextLine* line) {
  (line->prev ? line->prev->next : first) = line->next;
  (line->next ? line->next->prev : last) = line->prev;
  delete line;
}

TextLine* LineChain::release() {
  TextLine* lines = first;
  first = last = nullptr;
  return lines;
}

void LineChain::clear() {
  free_lines(release());
}

MessageRecord::~MessageRecord() {
  message_free(*this);
}

void message_free(MessageRecord& record) {
  header_free(record.header);
  free_lines(record.lines);
  record.lines = nullptr;
  blocks_free(record.text_blocks);
  record.text_blocks = nullptr;
  record.control.clear();
  record.msgid.clear();
  record.reply_address = NetAddress{};
  record.reply_name.clear();
  record.reply_internet.clear();
  record.organization.clear();
  record.uid = record.text_length = record.control_length = 0;
  record.state = 0;
}

}  // namespace ketlo

/*
 * Keeps a long text as a chain of blocks and moves it to and from files. Appending fills the last
 * block, enlarges it up to its limit, then starts another, so a reader must walk the blocks in
 * order to get the whole text. Editing at the end works through one helper that finds the block
 * holding the last character. Capacity is bookkeeping kept at least one above the characters used,
 * and code that changes a block's text directly must restore that.
 */
#include "message/txtblock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/report.h"
#include "core/textfile.h"
#include "platform/file.h"

namespace ketlo {
namespace {

TxtBlock new_block(uint32_t capacity, uint32_t growth, uint32_t limit) {
  TxtBlock block;
  // At least 1, because the unsigned capacity - 1 below would wrap around at 0.
  block.capacity = capacity ? capacity : 1;
  block.growth = growth;
  block.limit = limit;
  block.text.reserve(block.capacity - 1);
  return block;
}

}  // namespace

TextBlocks::TextBlocks(uint32_t capacity, uint32_t growth, uint32_t limit) {
  blocks_.push_back(new_block(capacity, growth, limit));
}

void TextBlocks::append(const char* text, long length) {
  if (blocks_.empty() || !text) return;
  if (length < 0) length = static_cast<long>(std::strlen(text));
  // A text starting with NUL counts as empty, except at length 1, which lets a single NUL
  // character be stored.
  if (*text == '\0' && length != 1) return;
  const uint32_t n = static_cast<uint32_t>(length);
  TxtBlock* block = &blocks_.back();
  if (block->used() + n + 1 > block->capacity) {
    // Growth must exceed the piece, since a piece is never split between blocks. With capacity and
    // limit 8192, a piece of 9000 sets growth to 9010 and gets its own block of 9010, above the
    // limit.
    if (block->growth <= n) block->growth = n + 10;
    if (block->capacity + block->growth > block->limit) {
      TxtBlock next = new_block(block->growth, block->growth, block->limit);
      blocks_.push_back(std::move(next));
      block = &blocks_.back();
    } else {
      block->capacity += block->growth;
      block->text.reserve(block->capacity - 1);
    }
  }
  block->text.append(text, n);
}

TxtBlock* TextBlocks::block_with_last_char() {
  if (blocks_.empty()) return nullptr;
  // An emptied last block stays in the chain, so the last character is then looked for one block
  // back.
  if (blocks_.back().text.empty() && blocks_.size() > 1) return &blocks_[blocks_.size() - 2];
  return &blocks_.back();
}

char TextBlocks::last_char() const {
  TxtBlock* block = const_cast<TextBlocks*>(this)->block_with_last_char();
  return block && !block->text.empty() ? block->text.back() : 0;
}

void TextBlocks::drop_last() {
  TxtBlock* block = block_with_last_char();
  if (block && !block->text.empty()) block->text.pop_back();
}

void TextBlocks::set_last(char c) {
  TxtBlock* block = block_with_last_char();
  if (!block) return;
  if (block->text.empty()) {
    append(&c, 1);
    return;
  }
  block->text.back() = c;
}

void TextBlocks::change_each(const std::function<std::string(const std::string&)>& change) {
  for (TxtBlock& block : blocks_) {
    block.text = change(block.text);
    // The change may lengthen the text, so capacity is raised to keep append's sum valid.
    block.capacity = std::max(block.capacity, block.used() + 1);
  }
}

TxtBlock* TextBlocks::compact(uint32_t size) {
  if (blocks_.empty()) return nullptr;
  if (blocks_.size() < 2 || blocks_.back().used() >= size) return &blocks_.back();
  TxtBlock last = std::move(blocks_.back());
  blocks_.pop_back();
  TxtBlock& previous = blocks_.back();
  previous.text += last.text;
  // The merged block is recorded as exactly full, whatever its limit: 500 and 40 characters give
  // capacity 541, so the next non-empty append must grow it or open a new block.
  previous.capacity = previous.used() + 1;
  return &previous;
}

void TextBlocks::put_in_front(TextBlocks&& front) {
  // Whole blocks move without merging, and this chain's last block stays last, so later appends
  // continue there.
  front.blocks_.insert(front.blocks_.end(), std::make_move_iterator(blocks_.begin()),
                       std::make_move_iterator(blocks_.end()));
  blocks_ = std::move(front.blocks_);
}

std::string TextBlocks::text() const {
  std::string text;
  text.reserve(length());
  for (const TxtBlock& block : blocks_) text += block.text;
  return text;
}

uint32_t TextBlocks::length() const {
  uint32_t total = 0;
  for (const TxtBlock& block : blocks_) total += block.used();
  return total;
}

int write_blocks(const TextBlocks& chain, const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    report_box("Can't create " + path + " (errno " + std::to_string(errno) + ")!");
    return -1;
  }
  for (const TxtBlock& block : chain.blocks()) {
    // A short write counts as an error too, and the descriptor is closed on both ways out.
    if (file_write(fd, block.text.data(), block.used()) != static_cast<long>(block.used())) {
      report_box("Error writing to " + path + "!");
      ::close(fd);
      return -1;
    }
  }
  ::close(fd);
  return 0;
}

std::optional<TextBlocks> blocks_from_file(const std::string& path) {
  TextFile* file = text_open(path);
  if (!file) {
    report_box("Can't open " + path + "!");
    return std::nullopt;
  }
  TextBlocks chain(8192, 2048, 8192);
  while (const char* line = text_read_line(file)) {
    chain.append(line);
    chain.append("\r");
  }
  text_close(file);
  // Every line adds a carriage return, so a single empty line gives length 1 and is reported as
  // empty, like no lines at all.
  if (chain.length() > 1) return chain;
  report_box("File (" + path + ") appears to be empty..");
  return std::nullopt;
}

}  // namespace ketlo

/*
 * Builds, edits, copies and stores text held as a linked chain of buffers. Callers keep the first
 * block as their handle; appends walk to the last block and either enlarge it or link a new one
 * behind it, so the handle stays valid. In each block end is data + used, a NUL follows the text
 * and capacity is larger than used; code that changes one of these must adjust the others. A chain
 * is given back with blocks_free.
 */
#include "writer/txtblock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/report.h"
#include "core/textfile.h"
#include "platform/file.h"

namespace ketlo {
namespace {

TxtBlock* last_block(TxtBlock* chain) {
  while (chain->next) chain = chain->next;
  return chain;
}

// The block that holds the last character: the last one, or the one before when it is empty.
TxtBlock* block_with_last_char(TxtBlock* chain) {
  TxtBlock* previous = nullptr;
  TxtBlock* block = chain;
  while (block->next) {
    previous = block;
    block = block->next;
  }
  if (block->used == 0 && previous) return previous;
  return block;
}

}  // namespace

TxtBlock* blocks_new(uint32_t capacity, uint32_t growth, uint32_t limit) {
  auto* block = new TxtBlock;
  // Even a capacity of 0 gets one byte, which holds the terminator of the empty text.
  block->data = static_cast<char*>(mem_calloc(capacity ? capacity : 1, 1));
  block->capacity = capacity ? capacity : 1;
  block->growth = growth;
  block->limit = limit;
  block->end = block->data;
  return block;
}

void blocks_append(TxtBlock* chain, const char* text, long length) {
  if (!chain || !text) return;
  if (length < 0) length = static_cast<long>(std::strlen(text));
  // An empty string is let through with length 1 so that a NUL can be stored as a character.
  if (*text == '\0' && length != 1) return;
  TxtBlock* block = last_block(chain);
  const uint32_t n = static_cast<uint32_t>(length);
  if (block->used + n + 1 > block->capacity) {
    // Growth is kept above n so that one step is enough, whether the block grows or a new one
    // starts with growth as its capacity. With capacity 100, used 95, growth 10 and n 50, growth
    // becomes 60: the block grows to 160, or, if limit is lower, a new block of 60 takes the text.
    // The raised value stays for later appends.
    if (block->growth <= n) block->growth = n + 10;
    if (block->capacity + block->growth > block->limit) {
      block->next = blocks_new(block->growth, block->growth, block->limit);
      block = block->next;
    } else {
      void* grown = std::realloc(block->data, block->capacity + block->growth);
      if (!grown) fatal_box("Out of memory!");
      block->data = static_cast<char*>(grown);
      block->capacity += block->growth;
      // realloc may have moved the buffer, so the old end pointer is no longer valid.
      block->end = block->data + block->used;
    }
  }
  std::memcpy(block->end, text, n);
  block->end += n;
  block->used += n;
  *block->end = '\0';
}

char blocks_last_char(const TxtBlock* chain) {
  if (!chain || chain->used == 0) return 0;
  // The cast lets the shared helper be used; nothing is written through the pointer.
  const TxtBlock* block = block_with_last_char(const_cast<TxtBlock*>(chain));
  return block->used ? block->data[block->used - 1] : 0;
}

void blocks_drop_last(TxtBlock* chain) {
  if (!chain || chain->used == 0) return;
  TxtBlock* block = block_with_last_char(chain);
  // used is unsigned and would wrap round if it were lowered from 0.
  if (block->used == 0) return;
  --block->used;
  --block->end;
  *block->end = '\0';
}

void blocks_set_last(TxtBlock* chain, char c) {
  if (!chain) return;
  if (chain->used == 0) {
    // The length must be given, since a single char has no terminator behind it.
    blocks_append(chain, &c, 1);
    return;
  }
  TxtBlock* block = block_with_last_char(chain);
  if (block->used) block->data[block->used - 1] = c;
}

// Use the returned block from here on: after a merge the old last block is freed. With 3000 and 40
// bytes used and size 100, the result is one buffer of 3041 bytes, the extra one for the
// terminator.
TxtBlock* blocks_compact(TxtBlock* chain, uint32_t size) {
  if (!chain) return nullptr;
  TxtBlock* previous = nullptr;
  TxtBlock* last = chain;
  while (last->next) {
    previous = last;
    last = last->next;
  }
  if (!previous || last->used >= size) return last;
  uint32_t merged = previous->used + last->used + 1;
  void* grown = std::realloc(previous->data, merged);
  // A failed realloc leaves the old buffer as it was, so the chain is still whole and merely stays
  // unmerged.
  if (!grown) return last;
  previous->data = static_cast<char*>(grown);
  std::memcpy(previous->data + previous->used, last->data, last->used + 1);
  previous->capacity = merged;
  previous->used += last->used;
  previous->end = previous->data + previous->used;
  // The link is cleared before the block behind it is freed, or the chain would end in a dangling
  // pointer.
  previous->next = nullptr;
  blocks_free(last);
  return previous;
}

void blocks_free(TxtBlock* chain) {
  while (chain) {
    TxtBlock* next = chain->next;
    if (!chain->data)
      report_box("Attempt to mem_free a NULL txt block!");
    else
      mem_free(chain->data);
    delete chain;
    chain = next;
  }
}

TxtBlock* blocks_copy(const TxtBlock* chain) {
  TxtBlock* head = nullptr;
  TxtBlock* tail = nullptr;
  for (const TxtBlock* block = chain; block; block = block->next) {
    // The struct copy brings the sizes and limits along; data, end and next still point into the
    // source chain and are replaced below.
    auto* copy = new TxtBlock(*block);
    copy->data = static_cast<char*>(mem_malloc(block->capacity));
    std::memcpy(copy->data, block->data, block->capacity);
    copy->end = copy->data + copy->used;
    copy->next = nullptr;
    if (tail)
      tail->next = copy;
    else
      head = copy;
    tail = copy;
  }
  return head;
}

std::string blocks_text(const TxtBlock* chain) {
  std::string text;
  for (const TxtBlock* block = chain; block; block = block->next)
    text.append(block->data, block->used);
  return text;
}

uint32_t blocks_length(const TxtBlock* chain) {
  uint32_t total = 0;
  for (const TxtBlock* block = chain; block; block = block->next) total += block->used;
  return total;
}

int write_blocks(const TxtBlock* chain, const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    report_box("Can't create " + path + " (errno " + std::to_string(errno) + ")!");
    return -1;
  }
  for (const TxtBlock* block = chain; block; block = block->next) {
    // A short write counts as an error too; the part already written stays in the file.
    if (file_write(fd, block->data, block->used) != static_cast<long>(block->used)) {
      report_box("Error writing to " + path + "!");
      ::close(fd);
      return -1;
    }
  }
  ::close(fd);
  return 0;
}

TxtBlock* blocks_from_file(const std::string& path) {
  TextFile* file = text_open(path);
  if (!file) {
    report_box("Can't open " + path + "!");
    return nullptr;
  }
  // With limit equal to capacity the first block never grows. Further blocks start at 2048 bytes
  // and grow in steps of 2048 up to 8192, unless a longer line raises the step.
  TxtBlock* chain = blocks_new(8192, 2048, 8192);
  while (const char* line = text_read_line(file)) {
    blocks_append(chain, line);
    blocks_append(chain, "\r");
  }
  text_close(file);
  // A lone "\r", as a single blank line leaves it, counts as empty.
  if (chain->used > 1) return chain;
  report_box("File (" + path + ") appears to be empty..");
  blocks_free(chain);
  return nullptr;
}

}  // namespace ketlo

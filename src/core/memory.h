// Allocation wrappers for the places that handle raw blocks, and the out-of-memory rule.
//
// Every allocation of the program either succeeds or ends the program with a report and exit
// code 254: the wrappers here never return null, and install_out_of_memory_handler makes
// `new` behave the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace ketlo {

// New block of `size` bytes, every byte 0xFF.
void* mem_malloc(size_t size);
// Zero-filled block of count * size bytes.
void* mem_calloc(size_t count, size_t size);
// Resized block; size 0 frees the block (when not null) and returns null.
void* mem_resize(void* block, size_t size);
// Copy of a NUL-terminated text.
char* mem_strdup(const char* text);
// Overwrites the whole block with 0xFF and frees it; null is reported in a box and ignored.
void mem_free(void* block);

// Bytes of memory still available to the program.
uint64_t free_memory();

// An amount of memory as a status line shows it: kilobytes below a megabyte, else megabytes
// or gigabytes with one decimal ("812K", "17.3M", "18.1G").
std::string memory_size_text(uint64_t bytes);

// Makes a failing `new` end the program with the out-of-memory report.
void install_out_of_memory_handler();

// What the report needs from the screen: clear it (restoring the normal terminal) and wait for
// two keys. The user interface installs these; without them nothing is cleared or awaited.
struct OutOfMemoryScreen {
  void (*clear)() = nullptr;
  void (*wait_two_keys)() = nullptr;
};
void set_out_of_memory_screen(OutOfMemoryScreen screen);

}  // namespace ketlo

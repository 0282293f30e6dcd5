/*
 * Wraps the C allocation calls so that a failed request ends the program instead of returning null
 * to the caller. The failing wrappers and the handler for new all meet in one routine that clears
 * the screen, prints the report, waits for keys and exits. The screen hooks are shared state, set
 * from outside, and may be empty. Free memory is also measured here and sizes are turned into
 * short text.
 */
#include "core/memory.h"

#include <malloc.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/report.h"

namespace ketlo {
namespace {

OutOfMemoryScreen g_screen;

// The report of a failed allocation; `amount` is the already formatted "Amount requested" line,
// or null when the size is not known (a failing `new`).
[[noreturn]] void out_of_memory(const char* call_line, const char* amount) {
  if (g_screen.clear) g_screen.clear();
  std::printf("%s\n", call_line);
  if (amount) std::printf("%s\n", amount);
  std::printf("Free memory      : %lu bytes\n", static_cast<unsigned long>(free_memory()));
  std::printf("Further execution impossible. Press a key twice to exit\n");
  // The exit below need not flush stdio, so the report is pushed out here, before the wait.
  std::fflush(stdout);
  if (g_screen.wait_two_keys) g_screen.wait_two_keys();
  std::_Exit(kFatalExitCode);
}

[[noreturn]] void out_of_memory_sized(const char* call_line, size_t size) {
  char amount[80];
  std::snprintf(amount, sizeof amount, "Amount requested : %u bytes", static_cast<unsigned>(size));
  out_of_memory(call_line, amount);
}

void new_failed() {
  out_of_memory("Attempt to allocate memory failed (malloc)!", nullptr);
}

}  // namespace

void* mem_malloc(size_t size) {
  // malloc(0) may return null without having failed, so one byte is requested instead.
  void* block = std::malloc(size ? size : 1);
  if (!block) out_of_memory_sized("Attempt to allocate memory failed (malloc)!", size);
  // Filled with 0xFF so that code relying on zeroed memory shows itself; mem_calloc is the one
  // that gives zeros.
  std::memset(block, 0xFF, size);
  return block;
}

void* mem_calloc(size_t count, size_t size) {
  void* block = std::calloc(count ? count : 1, size ? size : 1);
  if (!block) {
    char amount[80];
    std::snprintf(amount, sizeof amount, "Amount requested : %u * %u bytes",
                  static_cast<unsigned>(count), static_cast<unsigned>(size));
    out_of_memory("Attempt to allocate memory failed (calloc)!", amount);
  }
  return block;
}

void* mem_resize(void* block, size_t size) {
  // Size 0 frees the block and gives null; the check avoids the report mem_free makes for a null
  // pointer.
  if (size == 0) {
    if (block) mem_free(block);
    return nullptr;
  }
  // A null block makes this a plain allocation. Added bytes are left unfilled, and the old pointer
  // must not be used afterwards.
  void* grown = std::realloc(block, size);
  if (!grown) out_of_memory_sized("Attempt to re-allocate memory failed (realloc)!", size);
  return grown;
}

char* mem_strdup(const char* text) {
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) out_of_memory_sized("Attempt to duplicate string failed (strdup)!", length);
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Takes only blocks from the malloc family, never from new.
void mem_free(void* block) {
  if (!block) {
    report_box("Attempt to free a NULL pointer!");
    return;
  }
  // Poisoning the whole block makes a use after free show up at once.
  std::memset(block, 0xFF, malloc_usable_size(block));
  std::free(block);
}

uint64_t free_memory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // freeram counts units of mem_unit bytes; widening first keeps the product from overflowing
  // where long has 32 bits.
  return static_cast<uint64_t>(info.freeram) * info.mem_unit;
}

std::string memory_size_text(uint64_t bytes) {
  constexpr uint64_t kKilo = 1024;
  constexpr uint64_t kMega = kKilo * kKilo;
  constexpr uint64_t kGiga = kMega * kKilo;
  char text[32];
  if (bytes < kMega) {
    std::snprintf(text, sizeof text, "%luK", static_cast<unsigned long>(bytes / kKilo));
  } else {
    const bool giga = bytes >= kGiga;
    // Cut, not rounded: 1023.96M shows as "1023.9M", never as "1024.0M".
    const uint64_t tenths = bytes * 10 / (giga ? kGiga : kMega);
    // 1572864 bytes give 15 tenths and print as "1.5M".
    std::snprintf(text, sizeof text, "%lu.%lu%c", static_cast<unsigned long>(tenths / 10),
                  static_cast<unsigned long>(tenths % 10), giga ? 'G' : 'M');
  }
  return text;
}

void install_out_of_memory_handler() {
  // A handler that returned would make new try again; this one ends the process.
  std::set_new_handler(new_failed);
}

void set_out_of_memory_screen(OutOfMemoryScreen screen) {
  g_screen = screen;
}

}  // namespace ketlo

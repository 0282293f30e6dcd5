#include "core/textfile.h"

#include <cstring>

#include "platform/file.h"

namespace ketlo {

namespace {
constexpr size_t kWindow = 4096;
constexpr size_t kUnit = 512;
}  // namespace

struct TextFile {
  int handle = -1;
  size_t position = 0;  // start of the next line inside data
  size_t length = 0;    // bytes of data held
  char data[kWindow + 1];
};

namespace {

// Appends up to `room` bytes from the file behind the data held; NULs become blanks and a
// trailing 0x1A is dropped. Returns the bytes added, or -1 on a read error.
long fill(TextFile* file, size_t room) {
  long got = file_read(file->handle, file->data + file->length, room);
  if (got < 0) return -1;
  char* start = file->data + file->length;
  if (got > 0 && start[got - 1] == 0x1A) --got;
  for (long i = 0; i < got; ++i)
    if (start[i] == '\0') start[i] = ' ';
  file->length += static_cast<size_t>(got);
  file->data[file->length] = '\0';
  return got;
}

// Cuts the line that ends at the line feed `lf` out of the window.
char* take_line(TextFile* file, char* lf) {
  char* line = file->data + file->position;
  *lf = '\0';
  if (lf > line && lf[-1] == '\r') lf[-1] = '\0';
  file->position = static_cast<size_t>(lf - file->data) + 1;
  return line;
}

char* find_lf(TextFile* file) {
  void* lf = std::memchr(file->data + file->position, '\n', file->length - file->position);
  return static_cast<char*>(lf);
}

}  // namespace

TextFile* text_open(const std::string& path) {
  auto* file = new TextFile;
  file->handle = file_open(path, FileAccess::read);
  if (file->handle < 0) {
    delete file;
    return nullptr;
  }
  if (fill(file, kWindow) < 0) {
    file_close(file->handle);
    delete file;
    return nullptr;
  }
  return file;
}

char* text_read_line(TextFile* file) {
  if (char* lf = find_lf(file)) return take_line(file, lf);

  // Keep the unfinished line and read more behind it.
  size_t rest = file->length - file->position;
  std::memmove(file->data, file->data + file->position, rest);
  file->position = 0;
  file->length = rest;
  file->data[rest] = '\0';

  size_t room = kWindow - rest;
  if (room < kUnit) {
    // The window is full of one line: hand it out as a piece.
    file->position = file->length;
    return file->data;
  }
  if (fill(file, room / kUnit * kUnit) < 0) {
    file->length = file->position = 0;
    file->data[0] = '\0';
    return nullptr;
  }
  if (char* lf = find_lf(file)) return take_line(file, lf);
  if (file->length == 0) return nullptr;
  // No line end in what is held: the rest is a line (the last one, or a piece of a long one).
  file->position = file->length;
  return file->data;
}

void text_close(TextFile* file) {
  if (!file) return;
  file_close(file->handle);
  delete file;
}

}  // namespace ketlo

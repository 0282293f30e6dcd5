// The one way the program reads its configuration-like text files: line by line through a
// fixed 4096-byte window, so that a file of any size is read in constant memory.
#pragma once
#include <string>

namespace ketlo {

struct TextFile;

// Opens `path` read-only (found case-insensitively) and reads the first window; null when the
// file cannot be opened or read.
TextFile* text_open(const std::string& path);

// The next line without its line end (LF or CR LF), valid until the next call; null at the end.
// NUL bytes read as blanks; a final 0x1A end-of-file mark is dropped. A line longer than the
// window comes back in pieces.
char* text_read_line(TextFile* file);

void text_close(TextFile* file);

}  // namespace ketlo

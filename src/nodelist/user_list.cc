/*
 * Reads a sorted list of equal-length lines by line number, without loading it whole. Opening
 * measures the first line and works out the line count; the search halves the range of lines, and
 * the moves shift the current line number, which a read turns into a file offset. One module-wide
 * state holds the file, the position and the mark, so opening a list drops the one before, and a
 * search, move or read fails until a list is open.
 */
#include "nodelist/user_list.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/file.h"

namespace ketlo {

namespace {

constexpr size_t kFirstLineLimit = 99;

struct State {
  int fd = -1;
  int64_t length = 0;  // of a line, LF included
  int64_t count = 0;
  int64_t current = 0;
  int64_t saved = 0;
};
State state;

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool read_record(int64_t n, std::string& line) {
  if (state.fd < 0 || n < 0 || n >= state.count) return false;
  line.assign(static_cast<size_t>(state.length), '\0');
  long got = file_read_at(state.fd, n * state.length, line.data(), line.size());
  if (got != static_cast<long>(line.size())) return false;
  return true;
}

// <0, 0, >0 as the key sorts before, at or after the start of the line (case ignored).
int compare_key(const std::string& key, const std::string& line) {
  // Only the key's length is compared, so "gamma, al" matches a line starting "Gamma, Alpha". Only
  // the line is lowered, so the key must come in lower case. Bytes compare as unsigned, which puts
  // those from 0x80 up after ASCII.
  for (size_t i = 0; i < key.size(); ++i) {
    if (i >= line.size()) return 1;
    const auto a = static_cast<unsigned char>(key[i]);
    const auto b = static_cast<unsigned char>(lower(line[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

std::string capitalised(std::string name) {
  bool word_start = true;
  for (char& c : name) {
    c = word_start ? upper(c) : lower(c);
    word_start = c == ' ';
  }
  return name;
}

int read_or_done(NodelistEntry* entry) {
  return entry ? user_list_read(*entry) : 0;
}

}  // namespace

int user_list_open(const std::string& path) {
  user_list_close();
  const int64_t size = file_size(path);
  const int fd = size < 0 ? -1 : file_open(path, FileAccess::read);
  if (fd < 0) return kNodelistError;
  char head[kFirstLineLimit];
  const long got = file_read(fd, head, sizeof head);
  const void* lf = got > 0 ? std::memchr(head, '\n', static_cast<size_t>(got)) : nullptr;
  if (!lf) {
    file_close(fd);
    return kNodelistError;
  }
  state.fd = fd;
  // An LF at index 59 makes lines of 60 bytes; a file of 150 bytes then counts 2 lines, and the
  // incomplete rest is not reached. The length is at least 1, so the division is defined.
  state.length = static_cast<const char*>(lf) - head + 1;
  state.count = size / state.length;
  return 0;
}

int user_list_find(const std::string& key, NodelistEntry* entry) {
  if (state.fd < 0) return kNodelistError;
  int64_t low = 0;
  int64_t high = state.count - 1;
  std::string line;
  while (low <= high) {
    const int64_t middle = low + (high - low) / 2;
    if (!read_record(middle, line)) return kNodelistError;
    const int c = compare_key(key, line);
    if (c == 0) {
      // With several matching lines this is whichever the halving meets first, not necessarily the
      // topmost.
      state.current = middle;
      if (entry && user_list_read(*entry) < 0) return kNodelistError;
      return kNodelistFound;
    }
    if (c < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  // low is now the first line after the key, or count when the key sorts after them all; the clamp
  // then gives the last line.
  state.current = std::clamp<int64_t>(low, 0, std::max<int64_t>(state.count - 1, 0));
  return kNodelistNotFound;
}

int user_list_read(NodelistEntry& entry) {
  std::string line;
  if (!read_record(state.current, line)) return kNodelistError;
  entry = NodelistEntry{};
  std::string_view text(line);
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
  // The last word is the address. A line of one word is all address and leaves the name empty.
  const size_t blank = text.find_last_of(" \t");
  const std::string_view address = blank == std::string_view::npos ? text : text.substr(blank + 1);
  address_from_text(address, entry.address, 0);
  std::string_view name =
      blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string sysop(name);
  const size_t comma = name.find(',');
  if (comma != std::string_view::npos) {
    // Skips the comma and the blank after it: "gamma, alpha" gives "alpha gamma", which is
    // capitalised next.
    const std::string_view first = comma + 2 <= name.size() ? name.substr(comma + 2) : "";
    sysop = std::string(first) + " " + std::string(name.substr(0, comma));
  }
  sysop = capitalised(sysop);
  if (sysop.size() > kEntrySysopMax) sysop.resize(kEntrySysopMax);
  entry.sysop = sysop;
  entry.system_name = "n.a.";
  entry.location = "n.a.";
  return 0;
}

int user_list_next(NodelistEntry* entry) {
  if (state.fd < 0) return kNodelistError;
  if (state.current + 1 >= state.count) return kNodelistPastLast;
  ++state.current;
  return read_or_done(entry);
}

int user_list_prev(NodelistEntry* entry) {
  if (state.fd < 0) return kNodelistError;
  if (state.current == 0) return kNodelistBeforeFirst;
  --state.current;
  return read_or_done(entry);
}

int user_list_first(NodelistEntry* entry) {
  if (state.fd < 0 || state.count == 0) return kNodelistError;
  state.current = 0;
  return read_or_done(entry);
}

int user_list_last(NodelistEntry* entry) {
  if (state.fd < 0 || state.count == 0) return kNodelistError;
  state.current = state.count - 1;
  return read_or_done(entry);
}

void user_list_mark() {
  state.saved = state.current;
}

int user_list_back(NodelistEntry* entry) {
  if (state.fd < 0) return kNodelistError;
  state.current = state.saved;
  return read_or_done(entry);
}

// Resets the position and the mark too. With no file open it only clears the state, which lets
// user_list_open call it first every time.
void user_list_close() {
  if (state.fd >= 0) file_close(state.fd);
  state = State{};
}

}  // namespace ketlo

/*
 * Rewrites a copy of the path in three steps whose order matters. The drive letter goes first, so
 * that a letter brought in by a variable's value is left alone. One variable is put in next, and
 * its value is not searched again. The separators come last, so that backslashes inside that value
 * are turned as well.
 */
#include "config/import/expand_path.h"

#include <cstdlib>

#include "config/config.h"

namespace ketlo {
namespace {

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void replace_drive(std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !is_letter(text[colon - 1])) return;
  // Setting bit 0x20 folds both cases onto one entry: 'C' (0x43) becomes 'c' (0x63), index 2. The
  // letter test above keeps the index within 0 to 25.
  const char replacement = config().drive_replace[(text[colon - 1] | 0x20) - 'a'];
  if (replacement) text[colon - 1] = replacement;
}

std::string environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

// Replaces the text from `open` to the end of `close` by the variable between them.
std::string put_variable(const std::string& text, size_t open, size_t open_size, size_t close) {
  const std::string name = text.substr(open + open_size, close - open - open_size);
  return text.substr(0, open) + environment(name) + text.substr(close + 1);
}

std::string replace_variable(const std::string& text) {
  size_t open = text.find("$[");
  // A "$[" without its "]" leaves close at npos, and the percent form is tried instead.
  size_t close = open == std::string::npos ? open : text.find(']', open + 2);
  if (close != std::string::npos) return put_variable(text, open, 2, close);
  open = text.find('%');
  close = open == std::string::npos ? open : text.find('%', open + 1);
  if (close != std::string::npos) return put_variable(text, open, 1, close);
  return text;
}

}  // namespace

std::string expand_path(std::string_view text) {
  std::string path(text);
  replace_drive(path);
  path = replace_variable(path);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace ketlo

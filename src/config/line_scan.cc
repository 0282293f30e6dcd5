/*
 * Splits configuration text into pieces and converts them, with rules that depend on ASCII alone
 * and not on the locale. LineScanner hands out views into the caller's line and shortens its own
 * view as it goes, so the line must outlive the pieces. The functions that return std::string give
 * copies that may be kept.
 */
#include "config/line_scan.h"

#include <algorithm>

namespace ketlo {
namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string_view LineScanner::next(std::string_view delimiters) {
  size_t start = rest_.find_first_not_of(delimiters);
  if (start == std::string_view::npos) {
    rest_ = {};
    return {};
  }
  size_t end = rest_.find_first_of(delimiters, start);
  std::string_view piece = rest_.substr(start, end == std::string_view::npos ? end : end - start);
  // Only one delimiter is consumed. After next() on "jam" followed by two blanks and "x", one
  // blank and the "x" remain.
  rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
  return piece;
}

std::string_view LineScanner::rest_of_line() const {
  size_t start = rest_.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  std::string_view text = rest_.substr(start);
  return text.substr(0, text.find_first_of("\r\n"));
}

bool equals_nocase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because std::equal takes its length from a and would
  // otherwise read past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equals_nocase(text.substr(0, prefix.size()), prefix);
}

std::string upper_ascii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upper(c);
  return result;
}

std::string quoted_value(std::string_view text) {
  size_t open = text.find('"');
  if (open == std::string_view::npos) return {};
  size_t close = text.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return cut(text.substr(open + 1, close - open - 1), 300);
}

std::string cut(std::string_view text, size_t max) {
  return std::string(text.substr(0, max));
}

std::string without_trailing_separator(std::string_view path) {
  if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  return std::string(path);
}

long decimal_value(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Further digits are skipped once the value reaches 100000000, so the result stays within
    // 999999999 and fits a 32-bit long. "1234567890" gives 123456789.
    if (value < 100000000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace ketlo

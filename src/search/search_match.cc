// Boyer-Moore-Horspool over the stored bytes: the skip table is indexed by the text's byte,
// so folding the case costs nothing in the skipping loop and only the compares fold.
#include "search/search_match.h"

#include <cstring>
#include <string_view>

namespace ketlo {
namespace {

// The separators of the word rule. Control characters (the CR that ends every line, tabs)
// count too: a word at the end of a line is a whole word.
constexpr std::string_view kSeparators = " .,[]{}:;'`!?<>\\/%\"-=+|$#@~^&_()";

bool regex_text(const std::string& text) {
  return text.size() >= 2 && text.front() == '/' && text.back() == '/';
}

// A match at [start, end) of the piece passes the whole-word rule.
bool whole_word_at(const char* text, size_t length, size_t start, size_t end, int flags) {
  if (start == 0 && (flags & kMatchContinues)) return false;
  if (end == length && (flags & kMatchContinued)) return false;
  if (start > 0 && !is_word_separator(static_cast<uint8_t>(text[start - 1]))) return false;
  return end == length || is_word_separator(static_cast<uint8_t>(text[end]));
}

bool equal_at(const unsigned char* text, const SearchItem& item) {
  const size_t m = item.pattern.size();
  if (!item.ignore_case) return std::memcmp(text, item.pattern.data(), m) == 0;
  for (size_t k = 0; k < m; ++k)
    if (item.fold[text[k]] != static_cast<unsigned char>(item.pattern[k])) return false;
  return true;
}

long horspool(const char* text, size_t n, const SearchItem& item, int flags) {
  const size_t m = item.pattern.size();
  if (m == 0 || m - 1 >= n) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  for (size_t pos = m - 1;; ++pos) {
    for (uint8_t skip; (skip = item.skip_table[t[pos]]) != 0;) {
      pos += skip;
      if (pos >= n) return -1;
    }
    const size_t start = pos + 1 - m;
    if (equal_at(t + start, item) &&
        (!item.whole_word || whole_word_at(text, n, start, pos + 1, flags)))
      return static_cast<long>(start);
    if (pos + 1 >= n) return -1;
  }
}

long regex_match(const char* text, size_t n, const SearchItem& item, int flags) {
  for (std::cregex_iterator at(text, text + n, *item.regex), end; at != end; ++at) {
    const size_t start = static_cast<size_t>(at->position());
    const size_t stop = start + static_cast<size_t>(at->length());
    if (!item.whole_word || whole_word_at(text, n, start, stop, flags))
      return static_cast<long>(start);
  }
  return -1;
}

}  // namespace

bool is_word_separator(uint8_t c) {
  return c < 0x20 || kSeparators.find(static_cast<char>(c)) != std::string_view::npos;
}

int prepare_item(SearchItem& item, const CaseFold& fold) {
  item.ignore_case = (item.options & kItemCaseSensitive) ? 0 : 1;
  item.whole_word = (item.options & kItemWholeWord) ? 1 : 0;
  item.fold = fold;
  item.regex.reset();
  item.pattern.clear();
  if (regex_text(item.text)) {
    auto syntax = std::regex::ECMAScript | std::regex::optimize;
    if (item.ignore_case) syntax |= std::regex::icase;
    try {
      item.regex =
          std::make_shared<const std::regex>(item.text.substr(1, item.text.size() - 2), syntax);
    } catch (const std::regex_error&) {
      return -1;
    }
    return 0;
  }
  item.pattern = item.text.substr(0, 255);
  if (item.ignore_case)
    for (char& c : item.pattern) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  const size_t m = item.pattern.size();
  std::array<uint8_t, 256> by_folded;
  by_folded.fill(static_cast<uint8_t>(m));
  for (size_t i = 0; i < m; ++i)
    by_folded[static_cast<unsigned char>(item.pattern[i])] = static_cast<uint8_t>(m - i - 1);
  for (int b = 0; b < 256; ++b)
    item.skip_table[b] = by_folded[item.ignore_case ? fold[b] : static_cast<uint8_t>(b)];
  return 0;
}

long search_match(const char* text, size_t length, const SearchItem& item, int flags) {
  if (item.regex) return regex_match(text, length, item, flags);
  return item.pattern.empty() ? -1 : horspool(text, length, item, flags);
}

}  // namespace ketlo

/*
 * Turns a typed name into a search key. The name is split into words, the last word is put in
 * front, and for the index key the result is cut and then folded to upper case byte by byte. The
 * comma form keeps its letters as they came, so a caller that needs one case folds it afterwards.
 */
#include "nodelist/name_key.h"

#include <cstdint>
#include <vector>

namespace ketlo {

namespace {

bool separates(char c) {
  return c == ' ' || c == '_';
}

}  // namespace

std::string name_key(std::string_view name, bool with_comma) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && separates(name[i])) ++i;
    size_t start = i;
    while (i < name.size() && !separates(name[i])) ++i;
    if (i > start) words.push_back(name.substr(start, i - start));
  }
  if (words.empty()) return {};
  if (words.size() == 1) return std::string(words.front());
  std::string key(words.back());
  key += with_comma ? ", " : " ";
  // Stops before the last word, which already leads the key: "Alpha_Beta Gamma" without comma
  // gives "Gamma Alpha Beta".
  for (size_t w = 0; w + 1 < words.size(); ++w) {
    if (w > 0) key += ' ';
    key += words[w];
  }
  return key;
}

std::string cp437_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<uint8_t>(c);
    uint8_t u = b;
    if (b >= 'a' && b <= 'z') u = static_cast<uint8_t>(b - 'a' + 'A');
    switch (b) {
      case 0x81:
        u = 0x9A;
        break;
      case 0x82:
        u = 0x90;
        break;
      case 0x84:
        u = 0x8E;
        break;
      case 0x86:
        u = 0x8F;
        break;
      case 0x87:
        u = 0x80;
        break;
      case 0x94:
        u = 0x99;
        break;
      case 0xA4:
        u = 0xA5;
        break;
      default:
        break;
    }
    c = static_cast<char>(u);
  }
  return out;
}

std::string fdx_name_key(std::string_view name, size_t length) {
  std::string key = name_key(name, false);
  // The cut counts bytes, and the upper-case step replaces byte for byte, so the length holds.
  if (key.size() > length) key.resize(length);
  return cp437_upper(key);
}

}  // namespace ketlo

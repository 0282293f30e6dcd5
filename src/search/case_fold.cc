// The case maps are built once per set and kept.
#include "search/case_fold.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <utility>

namespace ketlo {
namespace {

CaseFold ascii_map() {
  CaseFold map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<uint8_t>(b);
  for (int b = 'A'; b <= 'Z'; ++b) map[b] = static_cast<uint8_t>(b + 32);
  return map;
}

// The IBM PC pages: upper-case letter, its lower-case form.
CaseFold pc_map() {
  CaseFold map = ascii_map();
  for (auto [upper, lower] : std::initializer_list<std::pair<uint8_t, uint8_t>>{{0x80, 0x87},
                                                                                {0x9A, 0x81},
                                                                                {0x90, 0x82},
                                                                                {0x8E, 0x84},
                                                                                {0x8F, 0x86},
                                                                                {0x92, 0x91},
                                                                                {0x99, 0x94},
                                                                                {0xA5, 0xA4}})
    map[upper] = lower;
  return map;
}

// The Latin sets put each lower-case letter 0x20 above its capital (0xD7 and 0xF7 are the
// multiplication and division signs).
CaseFold latin_map() {
  CaseFold map = ascii_map();
  for (int b = 0xC0; b <= 0xDE; ++b)
    if (b != 0xD7) map[b] = static_cast<uint8_t>(b + 0x20);
  return map;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const CaseFold& ascii_case_fold() {
  static const CaseFold map = ascii_map();
  return map;
}

const CaseFold& case_fold(const std::string& charset) {
  static const CaseFold pc = pc_map();
  static const CaseFold latin = latin_map();
  const std::string name = upper(charset);
  for (const char* set : {"IBMPC", "CP437", "CP850"})
    if (name == set) return pc;
  for (const char* set : {"LATIN-1", "LATIN-9", "ISO-8859-1", "ISO-8859-15", "CP1252"})
    if (name == set) return latin;
  return ascii_case_fold();
}

}  // namespace ketlo

/*
 * Writes the configured character sets into the area records, using one routine for both rule
 * lists with the target field passed as a member pointer. It needs the area list to be filled
 * first, because the rules are dropped once applied.
 */
#include "config/charset_rules.h"

#include <vector>

#include "config/config.h"
#include "config/line_scan.h"
#include "core/area.h"

namespace ketlo {
namespace {

void apply_rules(std::vector<CharsetRule>& rules, std::string AreaRecord::*field) {
  for (const CharsetRule& rule : rules) {
    const bool pattern = rule.area_pattern.find('*') != std::string::npos;
    for (AreaRecord* area = area_list().head; area; area = area->next) {
      if (pattern ? charset_pattern_match(rule.area_pattern, area->tag)
                  : equals_nocase(rule.area_pattern, area->tag)) {
        area->*field = rule.charset;
        if (!pattern) break;
      }
    }
  }
  rules.clear();
}

}  // namespace

void apply_charset_rules() {
  apply_rules(config().convert_output_rules, &AreaRecord::charset_out);
  apply_rules(config().assume_charset_rules, &AreaRecord::charset_in);
}

bool charset_pattern_match(std::string_view pattern, std::string_view tag) {
  if (pattern.starts_with('*')) {
    const std::string_view rest = pattern.substr(1);
    // The size test keeps the subtraction from wrapping. For "*.GER" and NET.GER, 7 - 4 = 3, and
    // the tag from index 3 is compared.
    return tag.size() >= rest.size() && equals_nocase(tag.substr(tag.size() - rest.size()), rest);
  }
  if (pattern.ends_with('*')) return starts_with_nocase(tag, pattern.substr(0, pattern.size() - 1));
  return false;
}

}  // namespace ketlo

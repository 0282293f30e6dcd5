// The per-area character sets of the configuration: ConvertOutput rules give areas their
// output set (charset_out), AssumeCharset rules the set assumed for messages that name none
// (charset_in). An area pattern is a tag, "*.GER" (tags ending in .GER), "FIDO*" (tags
// beginning with FIDO) or "*" (every tag).
#pragma once
#include <string_view>

namespace ketlo {

// Applies every ConvertOutput rule, then every AssumeCharset rule, each list in file order, to
// the area list, and empties both lists. A later rule overwrites an earlier one. A pattern with
// "*" sets every area it matches; a plain tag sets the first area of that tag (any case).
void apply_charset_rules();

// True when the tag ends with what follows a leading "*", or else begins with what precedes a
// trailing "*" (any case). Any other pattern matches nothing (a tag alone is not a pattern).
bool charset_pattern_match(std::string_view pattern, std::string_view tag);

}  // namespace ketlo

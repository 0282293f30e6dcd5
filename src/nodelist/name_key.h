// The search keys of name look-ups: nodelists sort people by last name, so "Alpha Beta Gamma"
// is looked up as "Gamma Alpha Beta" (or "Gamma, Alpha Beta" in a user list).
#pragma once
#include <string>
#include <string_view>

namespace ketlo {

// The last word of the name moved to the front, then ", " (with_comma) or " ", then the other
// words. Blanks and underscores both separate words (underscores become blanks); blanks around
// the name are dropped. A name of one word comes back as it is.
std::string name_key(std::string_view name, bool with_comma);

// Upper case by the PC code page 437 table: a-z, and the accented lower-case letters that
// have an upper-case form in the page (0x81, 0x82, 0x84, 0x86, 0x87, 0x94, 0xA4).
std::string cp437_upper(std::string_view text);

// The key of an FD-style name index for a name: name_key without comma, cut to `length`
// characters, in CP437 upper case. Searches use 14 characters; the index stores 15.
std::string fdx_name_key(std::string_view name, size_t length);

}  // namespace ketlo

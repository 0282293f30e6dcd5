// Attribute names as the user sees them: three-letter lower-case words ("pvt cra rcv …"), one
// per set bit, for the message header, the info screen and the ketmsg tool.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

// Each set bit's name followed by a blank, the attr table walked completely before the attr2
// table (bit 0x20000 of attr has no name); at most 160 characters.
std::string format_attributes(uint32_t attr, uint32_t attr2);

// Reads words separated by blanks or commas: the names above or FLAGS words, any case. False
// (and attr/attr2 unchanged) when a word is neither.
bool attributes_parse(std::string_view words, uint32_t& attr, uint32_t& attr2);

// Every word attributes_parse takes, blank-separated, in table order ("pvt cra rcv … f/a fil
// …"), for the message that answers a word it does not take.
std::string attribute_words();

}  // namespace ketlo

// The "%" words that greetings, sign-offs and receipt texts may hold: names, addresses, the
// subject and the date of the message answered, and names of the message being written.
#pragma once
#include <string>
#include <string_view>

#include "msgbase/msgbase.h"

namespace ketlo {

// Longest expanded text, in characters.
inline constexpr size_t kExpandedTextMax = 399;

// Copies the template with every "%" word replaced by its value (letter case of the words
// ignored; words are tried in a fixed order, so "%to" wins over words that begin with "to"):
// %to %fto %from %ffrom %subj %orig %dest %time %year %mmon %mon %day %dow of the original,
// %thisto %thisfto %thisfrom %thisffrom of this message (only when one is given), %% for "%"
// and "%\n" for a carriage return. A "%" before anything else is dropped. At most 399
// characters.
std::string expand_text_macros(std::string_view text, const MsgHeader& original,
                               const MsgHeader* current);

// The first name of a name or internet address: the text before its first "@" when it holds
// one, else before its first blank.
std::string first_name(std::string_view name);

}  // namespace ketlo

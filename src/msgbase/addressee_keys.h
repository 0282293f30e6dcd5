// The values the message indexes keep for an addressee name, so that the user's mail is found
// without reading headers: the program works them out once for each of the user's names.
#pragma once
#include <cstdint>
#include <string_view>

namespace ketlo {

// The Squish index hash of a name: h = h * 16 + byte (A-Z lower-cased); whenever the top four
// bits are set they are also ORed in at bits 4-7; the result is h & 0x7FFFFFFF. Bytes are
// taken as unsigned values. Names that differ only in the case of A-Z hash alike.
uint32_t squish_hash(std::string_view name);

// CRC-32 (start 0xFFFFFFFF, no final inversion) of text with A-Z lowered to a-z: the value JAM
// keeps for addressee names, MSGID and REPLY values and last-read users. "All" gives
// 0xC4E78E22.
uint32_t jam_crc(std::string_view text);

}  // namespace ketlo

// Lower-case maps of the 8-bit character sets: what ignoring the case means for the stored
// bytes of a message in its area's set.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace ketlo {

using CaseFold = std::array<uint8_t, 256>;

// The map of a set by its name (as an area's charset_in names it, any case): A-Z always,
// and the accented letters that have both cases in the IBM PC code pages (437, 850) and in
// the Latin sets (ISO 8859-1, -15, Windows 1252). A set not known here folds A-Z only, as
// plain ASCII does; folding letters of an unknown set by guess would join unrelated bytes.
const CaseFold& case_fold(const std::string& charset);

// The A-Z only map.
const CaseFold& ascii_case_fold();

}  // namespace ketlo

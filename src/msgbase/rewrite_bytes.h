// Rewriting a stored header in place: only the bytes that the change needs are written; every
// other byte stays as another program left it (dates with their odd second, bytes behind the
// end of a text, fields the layer does not know).
#pragma once
#include <cstddef>
#include <cstdint>

namespace ketlo {

// fresh: the new header encoded; round_trip: the stored header decoded, taken into the layer's
// header form and encoded again, as the caller would have written it unchanged; stored: the
// bytes on disk. Where fresh and round_trip agree the change does not touch the byte, and the
// stored one is kept.
inline void keep_untouched_bytes(const uint8_t* stored, const uint8_t* round_trip, uint8_t* fresh,
                                 size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (fresh[i] == round_trip[i]) fresh[i] = stored[i];
}

}  // namespace ketlo

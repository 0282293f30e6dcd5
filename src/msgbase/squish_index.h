// The Squish index file handled without the base open: cutting away records of messages that
// are gone (another program shrank the base and left them behind).
#pragma once
#include <cstdint>
#include <string>

namespace ketlo {

// Cuts "<path>.sqi" to `messages` records (kSquishIndexRecordSize bytes each). Call it under
// the area's lock, with the count the lock read. 0, or -1 with msgbase_error set
// (kErrCantOpen, kErrWrite).
int squish_index_shorten(const std::string& path, uint32_t messages);

}  // namespace ketlo

// Helpers shared by the Hudson tests: a layer opened on a base in a temporary directory, the
// peer's base copied there, raw looks at the files. Whole-message reads and posts through the
// layer are the format-independent ones of jam_util.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/hudson_records.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo::testing {

inline constexpr uint16_t kHudsonEchoArea = kAreaHudson | kAreaEchomail;
inline constexpr uint16_t kHudsonNetArea = kAreaHudson | kAreaNetmail;
inline constexpr uint16_t kHudsonLocalArea = kAreaHudson | kAreaLocal;

// Copies the base another reader wrote (tests/fixtures/hudson/peer) into dir.
void copy_hudson_fixture(const TempDir& dir);

// Opens the layer with the Hudson base in `hudson`; the lock test runs there, so byte locks
// are taken.
void open_hudson_layer(const std::string& hudson);

// Bytes of a file from offset (fewer at its end), and overwriting some in place.
std::string file_bytes(const std::string& path, int64_t offset, size_t size);
void patch_bytes(const std::string& path, int64_t offset, std::string_view bytes);

// msginfo.bbs of the base in dir as it is on disk.
HudsonInfo info_on_disk(const std::string& dir);

// The header record `record` of msghdr.bbs in dir.
HudsonHeader header_on_disk(const std::string& dir, uint32_t record);

}  // namespace ketlo::testing

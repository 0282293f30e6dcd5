// Helpers shared by the Hudson tests: a layer opened on a base in a temporary directory, the
// peer's base copied there, raw looks at the files. Whole-message reads and posts through the
// layer are the format-independent ones of layer_util.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "layer_util.h"
#include "msgbase/hudson_records.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo::testing {

inline constexpr uint16_t kHudsonEchoArea = kAreaHudson | kAreaEchomail;
inline constexpr uint16_t kHudsonNetArea = kAreaHudson | kAreaNetmail;
inline constexpr uint16_t kHudsonLocalArea = kAreaHudson | kAreaLocal;

// Copies the base another reader wrote (tests/fixtures/hudson/peer) into dir.
void copy_hudson_fixture(const TempDir& dir);

// msginfo.bbs of the base in dir as it is on disk.
HudsonInfo info_on_disk(const std::string& dir);

// The header record `record` of msghdr.bbs in dir.
HudsonHeader header_on_disk(const std::string& dir, uint32_t record);

}  // namespace ketlo::testing

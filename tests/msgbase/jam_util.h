// Helpers shared by the JAM tests: fixture copies, headers, raw looks at the files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo::testing {

inline constexpr uint16_t kJamEcho = kAreaJam | kAreaEchomail;
inline constexpr uint16_t kJamNet = kAreaJam | kAreaNetmail;
inline constexpr uint16_t kJamLocal = kAreaJam | kAreaLocal;

// Copies the fixture base `name` (all four files) into dir; returns the base path.
std::string copy_jam_fixture(const TempDir& dir, const std::string& name);

// A plain echomail header.
MsgHeader simple_header(const std::string& from, const std::string& to, const std::string& subject);

// Raw little-endian field of a file.
uint32_t file_u32(const std::string& path, int64_t offset);
void patch_u32(const std::string& path, int64_t offset, uint32_t value);

// Number of CR-terminated lines of a text.
size_t count_lines(std::string_view text);
// The first line that is not empty.
std::string first_text_line(std::string_view text);

}  // namespace ketlo::testing

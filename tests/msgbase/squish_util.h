// Helpers shared by the Squish tests: fixture copies, raw looks at the two files, and a check
// of the whole on-disk structure that every test which changes a base runs afterwards.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "temp_dir.h"

namespace ketlo::testing {

inline constexpr uint16_t kSquishEcho = kAreaSquish | kAreaEchomail;
inline constexpr uint16_t kSquishNet = kAreaSquish | kAreaNetmail;
inline constexpr uint16_t kSquishLocal = kAreaSquish | kAreaLocal;

// Copies the fixture base `name` (.sqd, .sqi) into dir; returns the base path.
std::string copy_squish_fixture(const TempDir& dir, const std::string& name);

SquishBaseHeader read_base_header(const std::string& base);
SquishFrameHeader read_frame_header(const std::string& base, uint32_t offset);
SquishMessageHeader read_message_header(const std::string& base, uint32_t frame);
std::vector<SquishIndexRecord> read_index_file(const std::string& base);
void write_base_header(const std::string& base, const SquishBaseHeader& header);
void write_frame_header(const std::string& base, uint32_t offset, const SquishFrameHeader& frame);
// Points index record `number` (1-based) at another frame offset.
void patch_index_frame(const std::string& base, uint32_t number, uint32_t frame);

// Frame offsets of the message chain (from begin_frame) and the free chain (from free_frame).
std::vector<uint32_t> message_chain(const std::string& base);
std::vector<uint32_t> free_chain(const std::string& base);

// Every rule a base must keep, checked on the files: the message chain is the index's frames
// in order with consistent backward links and ends at last_frame; counts agree; identifiers
// rise and stay below the next identifier; every free frame is of type free, the free chain
// ends at last_free_frame; no frame reaches past end_frame and no two frames overlap. Returns
// the first broken rule, or an empty text.
std::string check_base(const std::string& base);

// A header with names, addresses and dates set, for writing.
MsgHeader squish_header(const std::string& from, const std::string& to, const std::string& subject);

}  // namespace ketlo::testing

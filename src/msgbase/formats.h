// The entry points of the four formats; area_open chooses one by the area type.
// Each returns a new area (whose fields num_msg, high_msg, … are filled), or null with
// msgbase_error set and nothing left allocated or open.
#pragma once
#include <cstdint>
#include <string>

namespace ketlo {

class MsgArea;

MsgArea* msg_area_open(const std::string& directory, int mode, uint16_t type);
MsgArea* squish_area_open(const std::string& base_path, int mode, uint16_t type);
MsgArea* jam_area_open(const std::string& base_path, int mode, uint16_t type);
MsgArea* hudson_area_open(const std::string& board, int mode, uint16_t type);

}  // namespace ketlo

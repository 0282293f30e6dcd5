// The user's configuration as the command-line tools (ketmsg, ketnl) take it: the directory
// that -c names, else the one ket386 would use (core/config_location.h), read whole into the
// settings record, so that the zone of addresses written without one is the zone of the first
// own address and the last-read records are the user's, as in the reader.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

// Reads the configuration of the directory given (empty: the usual places). With none found
// nothing is read and the defaults stay; a directory given that holds no ketlo.cfg is an error
// (its text in `error`, false returned). The configuration's messages go to standard error
// with `program` in front; a fatal one ends the program with 254, as in the reader.
bool read_tool_config(const std::string& given_dir, const char* program, std::string& error);

// The zone of the first own address, 2 when the configuration names none.
uint16_t tool_default_zone();

// Makes `name` the user's first name (the one the JAM last-read record is found by).
void set_tool_user(std::string_view name);

// Whether a user name is known, from the configuration or set_tool_user.
bool tool_user_known();

}  // namespace ketlo

// Ketlo's side of the interoperability tests, for every peer: reading a whole area through the
// layer, and posting with the ketmsg tool as a user's script would.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/msgbase.h"

namespace ketlo::testing {

struct AreaMessage {
  MsgHeader header;
  std::string control;
  std::string text;
};

// Every message of the area in order (header, control string, whole text). A failure to open
// or read is a test failure.
std::vector<AreaMessage> read_area(const std::string& path, uint16_t type);

// Runs "ketmsg post ARGS" (args already quoted for the shell) with text on standard input;
// returns what it printed (the new number and a line end). A failing run fails the test.
std::string ketmsg_post(const std::string& args, const std::string& text);

}  // namespace ketlo::testing

// The two commands of ketnl. Each returns the program's exit code: 0 done (find: something
// found), 1 nothing found, 2 an error (told on `err`).
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

namespace ketlo::ketnl {

int command_compile(const std::string& nodelist, const std::string& dir, uint16_t zone,
                    std::ostream& out, std::ostream& err);

// An address without a zone is looked up in `zone`.
int command_find(const std::string& dir, const std::string& text, uint16_t zone, std::ostream& out,
                 std::ostream& err);

}  // namespace ketlo::ketnl

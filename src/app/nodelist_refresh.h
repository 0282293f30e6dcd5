// A new weekly nodelist at start-up: when the FD-style nodelist directory holds a raw list
// newer than its index, the indexes are compiled again there (in the scan's window), so that
// look-ups find this week's entries; where the directory cannot be written, the status line
// names the command that does it.
#pragma once
#include <string>

namespace ketlo {

void compile_new_nodelist();

// "ketnl compile RAW DIR", with the paths as the shell needs them.
std::string nodelist_compile_command(const std::string& raw, const std::string& dir);

}  // namespace ketlo

// Files that appear under their names only when complete: written aside under a temporary
// name in the same directory, then given the name, never replacing a file of that name.
#pragma once
#include <cstddef>
#include <string>

namespace ketlo {

// Creates a temporary file in directory (which ends with "/") for writing; -1 when that fails.
// Its name is hidden from "*.msg" listings and unique to this process and this call.
int create_temporary(const std::string& directory, std::string& path);

// Gives the finished file at temp the name target, failing with EEXIST when target exists.
int publish_new(const std::string& temp, const std::string& target);

// Makes the file at path with exactly these bytes, unless it exists: a second program
// creating the same file at the same time finds either no file or the whole one, never a part.
// 0 when the file is there afterwards (made here or by another), -1 with errno otherwise.
int create_whole_file(const std::string& path, const void* bytes, size_t size);

}  // namespace ketlo

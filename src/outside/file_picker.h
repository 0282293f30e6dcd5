// pick_files: files chosen from a directory listing when a name given holds wildcards or
// names a directory. The listing sits in a narrow list at the left; the user walks into
// subdirectories and back up ("/.."), and selects one file or tags several.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ketlo {

// The chosen files as full paths, in list order: one in single-choice mode; in multiple-choice
// mode the tagged ones (possibly none). None when the user gave up or nothing matched ("No
// files found.."). `mask` is a path whose last part may hold "*" and "?"; a directory lists
// everything in it.
std::optional<std::vector<std::string>> pick_files(const std::string& mask, bool multiple);

}  // namespace ketlo

// Area tag sets: ten numbered selections of tagged areas, each a small text file
// "ketlo<N>.tag" in the configuration directory with a description line (";…") and one area
// tag per line. Set 0 is loaded at start-up.
#pragma once
#include <string>

namespace ketlo {

inline constexpr int kTagSetCount = 10;

// The file of set n in the configuration directory.
std::string tagset_path(int number);

// "Not found." when the file is missing, "No description present." when its first line does
// not begin with ";", else that line's rest (at most 78 characters).
std::string tagset_description(int number);

// Clears every area's tag and tags the areas the file names (case-insensitive); 0, or -1
// when the file cannot be opened (the tags are then left as they were).
int tagset_load(int number);

// Writes set n: the description (at most 55 characters, "~" turned into "^") and the tags of
// the tagged areas in list order; 0, or -1 when the file cannot be written.
int tagset_save(int number, const std::string& description);

// The picker of the ten sets; the chosen number, or -1 when cancelled.
int tagset_pick();

// Asks for a set and a description, then saves ("Error opening file!" on failure).
void tagset_save_dialog();
// Asks for a set and loads it ("Error reading tagfile!" on failure).
void tagset_load_dialog();

}  // namespace ketlo

// The help screen: one page of the help file ketlo.hlp in a box, until a key.
#pragma once
#include <string>
#include <vector>

namespace ketlo {

// The pages of the writing screens in ketlo.hlp (help/ketlo-help.txt holds their texts).
inline constexpr int kHelpEditor = 5;
inline constexpr int kHelpHeaderScreen = 6;
inline constexpr int kHelpAttributes = 7;
inline constexpr int kHelpCopyLines = 8;  // CC:, HC: and XC: lines, from the editor
inline constexpr int kHelpFileLists = 9;  // the attached and the requested files

// Shows help page `page` (0-19) from ketlo.hlp in the configuration directory (else the one
// installed in share/ketlo) and waits for a key. A file that cannot be opened gives "Error
// opening helpfile (%s)!", one that is short or damaged "Error reading helpfile!"; the
// program goes on.
void show_help(int page);

// The lines of a page text for a width of `width` columns: line ends kept, longer lines
// broken after the last blank that fits (or cut when there is none).
std::vector<std::string> help_lines(const std::string& text, int width);

}  // namespace ketlo

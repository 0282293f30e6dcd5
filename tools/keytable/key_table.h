// The key map at a glance for the README: a Markdown table per screen of the shipped
// ketkeys.cfg (the keys of each command, in the file's order) with what each command does,
// taken from the command tables of docs/configuration.md. The README keeps the tables between
// two marker lines, so that they are written again whenever the key file changes.
#pragma once
#include <string>
#include <string_view>

namespace ketlo::keytable {

inline constexpr std::string_view kBeginMark =
    "<!-- key map: written by tools/keytable from share/ketkeys.cfg; do not edit -->";
inline constexpr std::string_view kEndMark = "<!-- end of key map -->";

// A key word of the key file as a user reads it: "@r" is Alt-R, "^cursorup" Ctrl-Up, "#f6"
// Shift-F6, "pagedown" PgDn, "{" itself.
std::string key_display_name(std::string_view word);

// The tables for the key file and the documentation; *missing gets the command words that the
// documentation does not describe (their rows say nothing).
std::string key_tables(std::string_view key_file, std::string_view documentation,
                       std::string* missing);

// The README with the text between its two marks (the marks kept) replaced by `tables`;
// empty when the README lacks a mark.
std::string replace_between_marks(std::string_view readme, std::string_view tables);

}  // namespace ketlo::keytable

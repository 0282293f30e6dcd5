// Source 2 of the look-up handle: a plain user list for name look-ups. The file has fixed-length
// lines (every line as long as the first, LF included) sorted by name; a line holds the name as
// "Lastname, Firstnames" (or one name), blanks, and the address as its last word.
#pragma once
#include <string>

#include "nodelist/nodelist.h"

namespace ketlo {

// Opens the file; -1 when it cannot be opened or its first line (LF included) is longer than 99
// bytes.
int user_list_open(const std::string& path);

// Binary search for the key (name_key with comma, lower case) over the first characters of the
// lines, ignoring case. kNodelistFound, or kNodelistNotFound with the position on the first line
// after the key (the last line when none is), or kNodelistError.
int user_list_find(const std::string& key, NodelistEntry* entry);

// The entry of the current line: its address (defaults from the main own address), the sysop
// name in "Firstnames Lastname" order with capitalised words, and "n.a." as system name and
// location. 0 or kNodelistError.
int user_list_read(NodelistEntry& entry);

int user_list_next(NodelistEntry* entry);
int user_list_prev(NodelistEntry* entry);
int user_list_first(NodelistEntry* entry);
int user_list_last(NodelistEntry* entry);
void user_list_mark();
int user_list_back(NodelistEntry* entry);
void user_list_close();

}  // namespace ketlo

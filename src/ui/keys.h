// Key bindings, macros and the pending-code stack: the tables get_key consults.
//
// Codes (signed 16-bit) that flow through the keyboard layer:
//   1-255            a character key (platform/key_codes.h names them)
//   256 + scan code  an extended key (256-511)
//   negative         a command code (config/commands.h)
//   513 and above    inside the binding tables only: macro index + 513 (macro number + 512)
//
// The key-file reader fills key_maps() and macro_table() once at start-up; get_key reads them.
// reset_key_tables() empties both and the playback and pending state (tests, start-up).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/key_codes.h"

namespace ketlo {

// The contexts a caller of get_key names. Context 0 consults only the Global table; contexts
// 1-4 consult Global first and then their own table. The table index equals the context
// number (Global is table 0).
enum KeyContext : int {
  kContextNone = 0,
  kContextAreaSelection = 1,
  kContextMessageReader = 2,
  kContextEditor = 3,
  kContextList = 4,
};
inline constexpr int kKeyTableCount = 5;
inline constexpr int kKeyTableSize = kKeyCodeLimit;  // 512 entries, indexed by key code 0-511

// A binding-table entry of 513 or more names macro (entry - 513), that is macro number
// entry - 512 counted from 1.
inline constexpr int kMacroCodeBase = 512;
constexpr int16_t macro_code(int macro_index) {
  return static_cast<int16_t>(kMacroCodeBase + 1 + macro_index);
}

struct KeyMaps {
  // tables[t][key]: 0 = not bound; otherwise the code that replaces the key (a command code,
  // another key code, or macro_code(index)).
  std::array<std::array<int16_t, kKeyTableSize>, kKeyTableCount> tables{};

  int16_t& at(KeyContext table, int key) { return tables[table][key]; }
  int16_t at(KeyContext table, int key) const { return tables[table][key]; }
};

// One macro: the codes it plays, in order (keys or command codes, never macro references).
struct Macro {
  std::vector<int16_t> codes;
};

struct MacroTable {
  std::vector<Macro> macros;  // macro number n is macros[n - 1]

  uint16_t macro_count() const { return static_cast<uint16_t>(macros.size()); }
  // Appends a macro and returns its index (0-based); bind it with macro_code(index).
  int add(std::vector<int16_t> codes);
};

KeyMaps& key_maps();
MacroTable& macro_table();

// The pending stack: up to kPendingLimit codes, last in first out, returned by
// get_key(use_pending = true) before any macro code or key.
inline constexpr int kPendingLimit = 11;

// Puts a code on the pending stack; ignored when kPendingLimit codes are already pending.
void push_key(int code);

// A code above 512 starts macro number code - 512 at its first entry, so that the next get_key
// returns that entry; any other code is pushed like push_key.
void queue_code(int code);

// Number of codes now on the pending stack.
int pending_count();

// Empties the pending stack: the codes queued for a screen that will not be shown.
void drop_pending();

// Empties the binding tables, the macro table, the playback state and the pending stack.
void reset_key_tables();

}  // namespace ketlo

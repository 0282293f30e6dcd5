/*
 * Owns the single set of binding tables and the single macro table, handing out references so that
 * the code filling them and get_key share them.
 */
#include "ui/keys.h"

#include <utility>

#include "ui/keyboard.h"

namespace ketlo {
namespace {

KeyMaps g_key_maps;
MacroTable g_macros;

}  // namespace

int MacroTable::add(std::vector<int16_t> codes) {
  macros.push_back(Macro{std::move(codes)});
  return static_cast<int>(macros.size()) - 1;
}

KeyMaps& key_maps() {
  return g_key_maps;
}
MacroTable& macro_table() {
  return g_macros;
}

void reset_key_tables() {
  g_key_maps = KeyMaps{};
  g_macros = MacroTable{};
  reset_keyboard();
}

}  // namespace ketlo

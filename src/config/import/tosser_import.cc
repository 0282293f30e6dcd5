#include "config/import/tosser_import.h"

#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"

namespace ketlo {
namespace {

// squish.cfg has a field of its own rather than a slot.
constexpr int kSquishCfg = -1;

struct TosserReader {
  int slot;
  void (*read)();
};

// The readers in the order they run: squish.cfg first (it may name the areas.bbs file), then
// the slots in their order.
constexpr TosserReader kReaders[] = {
    {kSquishCfg, [] { import_squish_cfg(); }},
    {slot_areas_bbs, import_areas_bbs},
    {slot_fastecho, import_fastecho},
    {slot_gecho, import_gecho},
    {slot_record_areas, import_record_area_file},
    {slot_fmail, import_fmail},
    {slot_soup2sq, import_soup2sq},
    {slot_areabase, import_areabase},
    {slot_fidoconfig, [] { import_fidoconfig(); }},
};

std::string& slot_path(int slot) {
  return slot == kSquishCfg ? config().squish_cfg : config().import_paths[slot];
}

bool nothing_named() {
  for (const TosserReader& reader : kReaders)
    if (!slot_path(reader.slot).empty()) return false;
  return true;
}

// A Linux node names its fidoconfig in the environment for all its tools; with no tosser file
// named in ketlo.cfg that name stands in for the FIDOCONFIG keyword.
void import_from_environment() {
  const char* name = std::getenv("FIDOCONFIG");
  if (!name || !*name) return;
  std::string& slot = slot_path(slot_fidoconfig);
  slot = name;
  import_fidoconfig(true);
  slot.clear();
}

}  // namespace

void run_tosser_imports(StartupChecklist* checklist, int last_config_line) {
  set_import_context(checklist, last_config_line);
  if (nothing_named()) import_from_environment();
  for (const TosserReader& reader : kReaders) {
    if (slot_path(reader.slot).empty()) continue;
    reader.read();
    slot_path(reader.slot).clear();
  }
  set_import_context(nullptr, 0);
}

void free_excluded_tags() {
  excluded_tags().clear();
}

}  // namespace ketlo

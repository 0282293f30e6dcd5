/*
 * Holds the one settings record, built on first use, and resets it together with the addresses,
 * areas, colours and character-set maps kept elsewhere.
 */
#include "config/config.h"

#include "config/charset_maps.h"

#include "core/area.h"
#include "ui/colours.h"

namespace ketlo {

Config& config() {
  static Config settings;
  return settings;
}

void config_reset() {
  config() = Config{};
  own_addresses() = OwnAddresses{};
  area_list_reset();
  reset_colours();
  charset_maps_reset();
}

bool option_set(uint32_t option) {
  return (config().option_flags & option) != 0;
}

}  // namespace ketlo

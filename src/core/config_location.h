// Which configuration directory ket386 uses: the one -c names; else the current directory
// when it holds ketlo.cfg; else $KETLO_CONFIG; else $XDG_CONFIG_HOME/ketlo (~/.config/ketlo
// when that variable is not set). The places looked in are kept, so that a first run without
// any ketlo.cfg can say where it looked.
#pragma once
#include <string>
#include <vector>

namespace ketlo {

struct ConfigPlace {
  std::string dir;
  std::string why;  // "given with -c", "the current directory", "$KETLO_CONFIG", …
};

struct ConfigLocation {
  std::string dir;                  // the configuration directory
  bool found = false;               // it holds a ketlo.cfg (in any case)
  std::vector<ConfigPlace> looked;  // in the order looked at; the last one is dir
};

ConfigLocation locate_config_dir(const std::string& given);

// The place after the current directory: $KETLO_CONFIG, else $XDG_CONFIG_HOME/ketlo, else
// ~/.config/ketlo. A relative XDG_CONFIG_HOME is not used (the variable must be absolute).
ConfigPlace default_config_place();

// A ketlo.cfg (in any case) is in dir: a name, even one that cannot be opened, so that a file
// that is there but unreadable is reported as such and not taken for a first run.
bool holds_config_file(const std::string& dir);

}  // namespace ketlo

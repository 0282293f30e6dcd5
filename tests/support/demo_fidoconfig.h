// The demo switched to its fidoconfig, as README.md tells a user to do it: the area lines of
// the bases that the fidoconfig names are commented out and its FIDOCONFIG lines taken in.
#pragma once
#include <sstream>
#include <string>

namespace ketlo::testing {

// The demo's ketlo.cfg switched over; without keep_hudson the Hudson areas go too, so that every
// area comes from the import.
inline std::string demo_through_fidoconfig(const std::string& ketlo_cfg, bool keep_hudson) {
  const char* const kImported[] = {" NETMAIL ", " FIDO.GENERAL ", " RETRO.COMP ", " SYSOP.NOTES "};
  const char* const kSwitches[] = {";FIDOCONFIG ", ";READNETAREAS ", ";READLOCALAREAS "};
  std::istringstream in(ketlo_cfg);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (const char* word : kSwitches)
      if (line.rfind(word, 0) == 0) line.erase(0, 1);
    const bool area = line.rfind("NETAREA", 0) == 0 || line.rfind("ECHOAREA", 0) == 0 ||
                      line.rfind("LOCALAREA", 0) == 0;
    bool imported = false;
    for (const char* tag : kImported) imported = imported || line.find(tag) != std::string::npos;
    if (area && (imported || !keep_hudson)) line = ";" + line;
    out += line + "\n";
  }
  return out;
}

}  // namespace ketlo::testing

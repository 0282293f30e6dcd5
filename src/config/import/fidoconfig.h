// What a starter configuration takes from a fidoconfig beside its areas: the station's origin
// and name, the tosser's echo-toss log and where its nodelist lives. Read with the same
// includes, variables and conditions as the import itself.
#pragma once
#include <optional>
#include <string>

namespace ketlo {

struct FidoconfigFacts {
  std::string origin;         // the Origin line
  std::string station;        // the Name line (the system's name)
  std::string sysop;          // the Sysop line
  std::string echo_toss_log;  // EchoTossLog, absolute
  std::string nodelist_dir;   // NodelistDir, absolute
  std::string nodelist_name;  // the first Nodelist line's name (its files NAME.nnn)
};

// The facts of the fidoconfig at path; none when it cannot be opened.
std::optional<FidoconfigFacts> read_fidoconfig_facts(const std::string& path);

}  // namespace ketlo

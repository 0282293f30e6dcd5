// What the kill-point run and its driver agree on: the four formats, where each keeps the
// area and the move's target in a directory, and the messages the mass operations take.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/area.h"
#include "core/area_type.h"

namespace ketlo::testing {

struct KillFormat {
  const char* name;  // as ketmsg and the driver name it
  uint16_t format;   // the format bit
};

inline constexpr KillFormat kKillFormats[] = {
    {"squish", kAreaSquish}, {"jam", kAreaJam}, {"msg", kAreaMsg}, {"hudson", kAreaHudson}};

inline const KillFormat* kill_format(const std::string& name) {
  for (const KillFormat& f : kKillFormats)
    if (name == f.name) return &f;
  return nullptr;
}

// The area the operations work on and the target of a move: named bases in the directory,
// Hudson boards 1 and 2 of the base there.
inline constexpr int kSourceArea = 1;
inline constexpr int kTargetArea = 2;

inline AreaRecord area_record_of(const KillFormat& f, const std::string& dir, int which) {
  AreaRecord a;
  a.kind = kKindLocal;
  a.base_type = static_cast<uint16_t>(f.format | kAreaLocal);
  a.tag = which == kSourceArea ? "AREA" : "TARGET";
  a.description = a.tag;
  a.path = f.format == kAreaHudson ? std::to_string(which)
                                   : dir + (which == kSourceArea ? "/area" : "/target");
  return a;
}

// The messages a mass delete or a move takes (of kKillMessages), first, middle and last.
inline constexpr uint32_t kKillMessages = 6;
inline const std::vector<uint32_t> kMassNumbers = {2, 4, 6};

// LeakSanitizer cannot work in a traced process and fails it at its end: a sanitizer build
// checks leaks in the runs that are not traced. Called in the child that execs strace.
inline void leak_check_off_for_tracing() {
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string set = std::string(options ? options : "") + ":detect_leaks=0";
  setenv("ASAN_OPTIONS", set.c_str(), 1);
}

inline const std::string kStrace = "/usr/bin/strace";

// Starts argv (a full path first) with the file `input` on standard input and no output;
// returns the process, for waitpid.
inline pid_t start_quietly(const std::vector<std::string>& argv, const std::string& input) {
  const pid_t child = fork();
  if (child == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (argv[0] == kStrace) leak_check_off_for_tracing();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return child;
}

}  // namespace ketlo::testing

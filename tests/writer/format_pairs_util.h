// The four message-base formats and every (source, target) pair of them, for the tests that
// carry messages from one area into another.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/area_type.h"
#include "format_param.h"

namespace ketlo::testing {

inline constexpr Format kFormats[] = {
    {"Msg", kAreaMsg}, {"Squish", kAreaSquish}, {"Jam", kAreaJam}, {"Hudson", kAreaHudson}};

struct Pair {
  Format from;
  Format to;
};

inline std::vector<Pair> all_pairs() {
  std::vector<Pair> pairs;
  for (const Format& from : kFormats)
    for (const Format& to : kFormats) pairs.push_back({from, to});
  return pairs;
}

// "SquishToJam", for the names of parameterised tests.
inline std::string pair_name(const Pair& pair) {
  return std::string(pair.from.name) + "To" + pair.to.name;
}

}  // namespace ketlo::testing

// The directory a fuzz target writes the files of every input into: one per process, made when
// the first input comes.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace ketlo::fuzzing {

// A new directory made from pattern (ending in "XXXXXX"); aborts when none can be made, as
// the target cannot run without it.
inline std::string make_scratch_dir(std::string pattern) {
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace ketlo::fuzzing

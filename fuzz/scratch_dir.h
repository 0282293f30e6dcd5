// The directory a fuzz target writes the files of every input into: one per process, made when
// the first input comes, in memory (/dev/shm) where the host has it — every run writes its
// files anew, and a disk would make that the whole cost.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Each target is built twice: *_fuzz writes into the base after reading it, *_read_fuzz only
// reads (KETLO_FUZZ_READS_ONLY), many times faster, so that the read paths get the most runs.
#ifdef KETLO_FUZZ_READS_ONLY
inline constexpr bool kFuzzWrites = false;
#else
inline constexpr bool kFuzzWrites = true;
#endif

namespace ketlo::fuzzing {

// A new directory named name-XXXXXX; aborts when none can be made, as the target cannot run
// without it.
inline std::string make_scratch_dir(const std::string& name) {
  const char* root = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  std::string pattern = root + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  // Removed with what is in it when the fuzzer ends (normally: a crash keeps it).
  static struct Remover {
    std::string path;
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } remover{pattern};
  return pattern;
}

}  // namespace ketlo::fuzzing

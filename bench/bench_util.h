// Shared inputs of the benchmarks.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ketlo {

// A new directory name-XXXXXX below the temporary directory, for a benchmark's bases. The
// program ends when none can be made: there is no other directory it may fill and remove.
inline std::string make_scratch_dir(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return pattern;
}

// A body of `bytes` bytes: paragraphs of words with a quote now and then, the way long
// messages look.
inline std::string make_body(size_t bytes) {
  std::string body;
  const char* words[] = {"the ",    "message ", "base ", "holds ", "a ",
                         "rather ", "long ",    "text ", "with ",  "words\t"};
  for (unsigned i = 0; body.size() < bytes; ++i) {
    if (i % 97 == 0) body += "\r MB> quoted line of the earlier message\r";
    if (i % 41 == 0) body += "\r";
    body += words[i % 10];
  }
  body.resize(bytes);
  return body;
}

}  // namespace ketlo

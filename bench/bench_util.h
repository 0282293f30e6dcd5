// Shared inputs of the benchmarks.
#pragma once
#include <cstddef>
#include <string>

namespace ketlo {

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

#include "core/version.h"

#include "core/build_date.h"

namespace ketlo {

void print_version(std::FILE* out, const char* program) {
  std::fprintf(out, "%s from Ketlo %s, compiled on %s at %s\n\n", program, KETLO_RELEASE,
               kBuildDate, kBuildTime);
  std::fprintf(out,
               "Ketlo is free software under the MIT License (the LICENSE file that comes with\n"
               "it): you may use, copy, change and pass it on. It comes WITHOUT ANY WARRANTY,\n"
               "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A\n"
               "PARTICULAR PURPOSE.\n");
}

}  // namespace ketlo

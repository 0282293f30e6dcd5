#include "core/version.h"

#ifndef KETLO_BUILD_DATE
#define KETLO_BUILD_DATE __DATE__
#define KETLO_BUILD_TIME __TIME__
#endif

namespace ketlo {

void print_version(std::FILE* out) {
  std::fprintf(out, "%s\n", kVersionText);
  std::fprintf(out, "Compiled on %s at %s\n\n", KETLO_BUILD_DATE, KETLO_BUILD_TIME);
  std::fprintf(out,
               "Ketlo is free software: you may use, copy and change it under the terms of the\n"
               "licence it is distributed with. It comes WITHOUT ANY WARRANTY, without even the\n"
               "implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.\n");
}

}  // namespace ketlo

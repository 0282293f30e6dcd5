/*
 * Prints the identification texts for the version options to a stream the caller picks, both forms
 * ending in the one licence notice kept here.
 */
#include "core/version.h"

#include "core/build_date.h"

namespace ketlo {

namespace {

void print_licence(std::FILE* out) {
  std::fprintf(out,
               "Ketlo is free software under the MIT License (the LICENSE file that comes with\n"
               "it): you may use, copy, change and pass it on. It comes WITHOUT ANY WARRANTY,\n"
               "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A\n"
               "PARTICULAR PURPOSE.\n");
}

}  // namespace

void print_version(std::FILE* out) {
  std::fprintf(out, "%s\nCompiled on %s at %s\n\n", kVersionText, kBuildDate, kBuildTime);
  print_licence(out);
}

// Shows the bare release after the given program name, where print_version shows the whole
// kVersionText.
void print_tool_version(std::FILE* out, const char* program) {
  std::fprintf(out, "%s from Ketlo %s, compiled on %s at %s\n\n", program, KETLO_RELEASE,
               kBuildDate, kBuildTime);
  print_licence(out);
}

}  // namespace ketlo

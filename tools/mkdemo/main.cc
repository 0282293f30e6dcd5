// mkdemo: writes the demo configuration's message bases from their text description.
//
//   mkdemo DESCRIPTION OUTPUT_DIR
//
// OUTPUT_DIR must not exist or be empty; the area paths of the description are taken
// relative to it. Exit code 0 on success, 1 on a failure (reported on standard error), 2 on
// wrong arguments.
#include <iostream>
#include <string>

#include "mkdemo/bases.h"
#include "mkdemo/description.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkdemo DESCRIPTION OUTPUT_DIR\n";
    return 2;
  }
  std::string error;
  auto description = ketlo::mkdemo::read_description(argv[1], error);
  if (!description || !ketlo::mkdemo::write_bases(*description, argv[2], error)) {
    std::cerr << "mkdemo: " << error << '\n';
    return 1;
  }
  size_t messages = 0;
  for (const auto& area : description->areas) messages += area.messages.size();
  std::cout << "mkdemo: " << description->areas.size() << " areas, " << messages
            << " messages written to " << argv[2] << '\n';
  return 0;
}

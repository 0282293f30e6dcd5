// fdbpack: compacts the find database of the current directory. It takes no arguments.
#include <iostream>

#include "fdbpack.h"

int main() {
  return ketlo::fdbpack::pack(std::cout);
}

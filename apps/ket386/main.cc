// ket386: the reader. Everything lives in libketlo; this only hands over the command line.
#include "app/ketlo_main.h"

int main(int argc, char** argv) {
  return ketlo::ketlo_main(argc, argv);
}

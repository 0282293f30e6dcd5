// The program from its command line to its exit code: start-up, the main loop, the way out.
#pragma once

namespace ketlo {

int ketlo_main(int argc, const char* const* argv);

}  // namespace ketlo

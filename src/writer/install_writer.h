// Wires the writer into the program at start-up: the header screen, AKA matching, the
// attribute screen and the configured editor into the writing commands, and
// the receipt confirmation into message loading.
#pragma once

namespace ketlo {

void install_writer();

}  // namespace ketlo

// Wires the writer into the program at start-up: the editor into the writing commands, and
// the receipt confirmation into message loading.
#pragma once

namespace ketlo {

void install_writer();

}  // namespace ketlo

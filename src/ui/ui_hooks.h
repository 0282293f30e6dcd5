// Connects the layers below to the screen: core's report and fatal boxes become message
// boxes, and the out-of-memory report gets a cleared screen and its two keys.
#pragma once

namespace ketlo {

// Call once after screen_init. Before it (and when no screen is up) reports go to standard
// error.
void install_screen_handlers();

}  // namespace ketlo

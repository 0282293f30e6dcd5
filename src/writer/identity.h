// The name and address the user writes with: indexes into the configured names and the own
// addresses, set on entering an area and by the reader's two choosers.
#pragma once
#include <cstdint>
#include <string>

namespace ketlo {

struct CurrentIdentity {
  uint16_t name = 0;  // index into config().names
  uint16_t aka = 0;   // index into own_addresses().list
};
CurrentIdentity& current_identity();
void reset_current_identity();

// The configured name the user writes with now; empty when there is none.
std::string current_name();

// Offers the configured names (up to the first empty one, at most 20) in a pick list; the
// chosen index, or -1.
int choose_name();
// Offers the own addresses (up to the first with zone 0, at most 35); the chosen index, or -1.
int choose_address();

}  // namespace ketlo

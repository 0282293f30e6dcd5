/*
 * Keeps one set of replaceable writing steps for the whole program, created empty on first use.
 */
#include "writer/compose_steps.h"

#include "ui/boxes.h"

namespace ketlo {

ComposeSteps& compose_steps() {
  static ComposeSteps steps;
  return steps;
}

void reset_compose_steps() {
  compose_steps() = ComposeSteps{};
}

bool step_available(bool present) {
  if (!present) not_available();
  return present;
}

}  // namespace ketlo

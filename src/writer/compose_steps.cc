#include "writer/compose_steps.h"

#include "core/report.h"

namespace ketlo {

ComposeSteps& compose_steps() {
  static ComposeSteps steps;
  return steps;
}

void reset_compose_steps() {
  compose_steps() = ComposeSteps{};
}

bool step_available(bool present) {
  if (!present) report_box("Not available yet");
  return present;
}

}  // namespace ketlo

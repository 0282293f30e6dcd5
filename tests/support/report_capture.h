// Keeps the texts report_box is asked to show, so that a test can compare the messages a unit
// reported. The handler stays installed until the test sets another (or nullptr) itself.
#pragma once
#include <string>
#include <vector>

#include "core/report.h"

namespace ketlo::testing {

// The texts reported since the last capture_reports(), in order.
inline std::vector<std::string>& captured_reports() {
  static std::vector<std::string> texts;
  return texts;
}

// Forgets what was captured and sends every report to captured_reports() from now on.
inline void capture_reports() {
  captured_reports().clear();
  set_report_handler([](const std::string& text) { captured_reports().push_back(text); });
}

}  // namespace ketlo::testing

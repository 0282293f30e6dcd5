// What the configuration tests share: the messages report_box showed, clean settings for every
// test, and a check list that records what it was asked to draw.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "config/startup_checklist.h"
#include "config/user_menu.h"
#include "core/report.h"
#include "report_capture.h"
#include "ui/keys.h"

namespace ketlo::testing {

// Clears everything the readers fill and captures the message boxes.
class ConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    reset_program_state();
  }
};

struct RecordingChecklist : StartupChecklist {
  struct Call {
    int row;
    int column;
    int attribute;  // -1 for a spinner step
    std::string text;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

  void write(int row, int column, uint8_t attribute, const std::string& text) override {
    calls.push_back({row, column, attribute, text});
  }
  void spin(int row, int column, uint8_t) override { calls.push_back({row, column, -1, ""}); }
};

}  // namespace ketlo::testing

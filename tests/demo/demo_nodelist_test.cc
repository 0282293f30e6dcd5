// The demo's nodelist: its ketlo.cfg names the nodelist directory, `make demo` compiles the raw
// list there with ketnl, and the names of the demo's correspondents then give their addresses
// as the netmail header screen looks them up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "config/config_reader.h"
#include "platform/process.h"
#include "report_capture.h"
#include "temp_dir.h"
#include "writer/recipient_lookup.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDemoDir = std::string(KETLO_SOURCE_DIR) + "/examples/demo";

TEST(DemoNodelist, TheCompiledDemoNodelistFindsTheCorrespondents) {
  reset_program_state();
  capture_reports();
  read_config(kDemoDir, nullptr);
  EXPECT_EQ(config().fd_nodelist_dir, kDemoDir + "/nodelist");

  // What `make demo` does, on a copy.
  TempDir demo;
  fs::copy(kDemoDir + "/nodelist", demo.path());
  const std::string command = shell_quote(std::string(KETLO_BINARY_DIR) + "/ketnl") + " compile " +
                              shell_quote(demo.file("NODELIST.359")) + " " +
                              shell_quote(demo.path()) + " >/dev/null";
  ASSERT_EQ(run_through_shell(command), 0);
  config().fd_nodelist_dir = demo.path();

  struct Case {
    const char* typed;
    const char* name;
    NetAddress address;
  } const cases[] = {
      {"Anna Lindqvist", "Anna Lindqvist", {2, 201, 329, 0}},
      {"greta lenz", "Greta Lenz", {2, 2426, 1300, 0}},
      {"Sergei Volkov", "Sergei Volkov", {2, 5030, 1955, 0}},
      {"Lena Vogt", "Lena Vogt", {2, 5020, 1234, 7}},
      {"2:320/200", "Marc Dubois", {2, 320, 200, 0}},
      {"480/77", "Petra Nowak", {2, 480, 77, 0}},  // the zone from the own address
  };
  for (const Case& c : cases) {
    MessageRecord record;
    record.header.to = c.typed;
    EXPECT_EQ(lookup_recipient(record, 0, 0), 1) << c.typed;
    EXPECT_EQ(record.header.to, c.name);
    EXPECT_EQ(record.header.dest, c.address) << c.typed;
  }
  set_report_handler(nullptr);
  EXPECT_EQ(captured_reports(), std::vector<std::string>{});
  reset_program_state();
}

}  // namespace
}  // namespace ketlo::testing

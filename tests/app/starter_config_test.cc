// ket386 --init: the starter it writes is read by the configuration reader without a single
// message, with the areas and the key file it promises, and it never replaces a file.
#include "app/starter_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/command_words.h"
#include "app/program_state.h"
#include "config/config_reader.h"
#include "config/config_test_util.h"
#include "config/import/fidoconfig.h"
#include "config/keyfile.h"
#include "core/area.h"
#include "core/report.h"
#include "scoped_env.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;

// Options aimed at dir with the rest left at their defaults, so a test sets only the values it is
// about.
StarterOptions into(const std::string& dir) {
  StarterOptions options;
  options.dir = dir;
  return options;
}

class StarterConfigTest : public testing::ConfigFixture {
 protected:
  // Writes the starter and reads it back as ket386 would; the exit code of --init.
  int write_and_read(const StarterOptions& options) {
    const int code = write_starter_config(options, out_, out_);
    if (code == 0) {
      read_config(options.dir, nullptr);
      EXPECT_EQ(read_key_file(options.dir, nullptr, command_words()), 0);
    }
    return code;
  }
  std::vector<const AreaRecord*> areas() const {
    std::vector<const AreaRecord*> list;
    for (const AreaRecord* area = area_list().head; area; area = area->next) list.push_back(area);
    return list;
  }
  bool fidoconfig_on_this_machine() const {
    return std::filesystem::exists("/etc/fido/config") ||
           std::filesystem::exists("/usr/local/etc/fido/config");
  }

  TempDir dir_;
  std::FILE* out_ = std::tmpfile();
  // No fidoconfig of the machine may slip into a test that does not ask for one.
  testing::ScopedEnv fidoconfig_{"FIDOCONFIG", std::nullopt};
};

TEST_F(StarterConfigTest, GivenAreasAreTakenInTheFormOfTheirBases) {
  std::filesystem::create_directories(dir_.file("spool/netmail"));
  // An empty .jhr file is enough for the echo area to be taken as JAM, although the option below
  // names the base without an extension. The netmail path is a plain directory and becomes a *.MSG
  // area.
  dir_.write("spool/linux.jhr", "");
  StarterOptions options = into(dir_.file("cfg"));
  options.name = "Joe Bloggs";
  options.address = "2:280/1234.5";
  options.netmail = dir_.file("spool/netmail");
  options.echo = dir_.file("spool/linux");
  ASSERT_EQ(write_and_read(options), 0);
  // The streamed text is evaluated only when the check fails, so index 0 is not touched while the
  // list is empty.
  EXPECT_TRUE(testing::captured_reports().empty()) << testing::captured_reports()[0];
  EXPECT_EQ(config().names.at(0).name, "Joe Bloggs");
  EXPECT_EQ(own_addresses().count, 1);
  EXPECT_EQ(own_addresses().list[0].point, 5);
  const std::vector<const AreaRecord*> list = areas();
  // Asserted, not just expected, since the lines below index both entries.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->tag, "NETMAIL");
  EXPECT_EQ(list[0]->base_type, kAreaMsg | kAreaNetmail);
  EXPECT_EQ(list[0]->path, dir_.file("spool/netmail"));
  // The tag is the last part of the echo path in upper case: spool/linux gives LINUX.
  EXPECT_EQ(list[1]->tag, "LINUX");
  EXPECT_EQ(list[1]->base_type, kAreaJam | kAreaEchomail);
  // The key file is the shipped one.
  EXPECT_EQ(testing::read_file(dir_.file("cfg/ketkeys.cfg")),
            testing::read_file(std::string(KETLO_SOURCE_DIR) + "/share/ketkeys.cfg"));
}

TEST_F(StarterConfigTest, WithoutPathsTheAreasLiveInTheConfigurationDirectory) {
  if (fidoconfig_on_this_machine()) GTEST_SKIP() << "this machine has a fidoconfig";
  ASSERT_EQ(write_and_read(into(dir_.path())), 0);
  EXPECT_TRUE(testing::captured_reports().empty()) << testing::captured_reports()[0];
  const std::vector<const AreaRecord*> list = areas();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->path, dir_.file("mail/netmail"));
  // With no base at the path to go by, the echo area is declared as Squish.
  EXPECT_EQ(list[1]->base_type, kAreaSquish | kAreaEchomail);
  EXPECT_EQ(list[1]->path, dir_.file("mail/echo"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("mail")));
  // No name was given, so the test can only ask that some name was filled in.
  EXPECT_FALSE(config().names.at(0).name.empty());
}

// A fidoconfig found through FIDOCONFIG brings the areas, the address and the name.
TEST_F(StarterConfigTest, FoundFidoconfigGivesTheAreas) {
  std::filesystem::create_directories(dir_.file("fido"));
  dir_.write("fido/config",
             "Sysop Anna Sysop\nAddress 2:280/77\n"
             "NetmailArea NETMAIL " +
                 dir_.file("fido/netmail") +
                 " -b Msg\n"
                 "EchoArea FIDO.TEST " +
                 dir_.file("fido/test") + " -b Jam\n");
  fidoconfig_.set(dir_.file("fido/config"));
  StarterOptions options = into(dir_.file("cfg"));
  options.address = "2:280/5";  // given: it stays the main address, the tosser's joins
  ASSERT_EQ(write_and_read(options), 0);
  EXPECT_TRUE(testing::captured_reports().empty()) << testing::captured_reports()[0];
  std::vector<std::string> tags;
  for (const AreaRecord* area : areas()) tags.push_back(area->tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"NETMAIL", "FIDO.TEST"}));
  EXPECT_EQ(config().names.at(0).name, "Anna Sysop");
  ASSERT_EQ(own_addresses().count, 2);
  EXPECT_EQ(own_addresses().list[0].node, 5);
  EXPECT_EQ(own_addresses().list[1].node, 77);
}

TEST_F(StarterConfigTest, NeverReplacesAFileAndRefusesValuesTheFileCannotHold) {
  dir_.write("KETKEYS.CFG", "[Global]\n");
  EXPECT_EQ(write_starter_config(into(dir_.path()), out_, out_), kFatalExitCode);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("ketlo.cfg")));
  EXPECT_EQ(testing::read_file(dir_.file("KETKEYS.CFG")), "[Global]\n");

  // Values ketlo.cfg could not hold as given.
  const struct {
    std::string StarterOptions::*field;
    const char* value;
  } refused[] = {
      {&StarterOptions::address, "2:280"},         {&StarterOptions::address, "two:280/1"},
      {&StarterOptions::address, "2:280/1."},      {&StarterOptions::address, "0:280/1"},
      {&StarterOptions::address, "2:70000/1"},     {&StarterOptions::address, "2:280/1 x"},
      {&StarterOptions::name, "Joe \"J\" Bloggs"}, {&StarterOptions::echo, "/my mail/echo"},
      {&StarterOptions::origin, "Say \"hi\""}};
  for (const auto& [field, value] : refused) {
    TempDir other;
    StarterOptions options = into(other.path());
    options.*field = value;
    EXPECT_EQ(write_starter_config(options, out_, out_), kFatalExitCode) << value;
    EXPECT_FALSE(std::filesystem::exists(other.file("ketlo.cfg"))) << value;
  }
}

// Every line after the header, with the temporary directories as @DIR@ (the fidoconfig's)
// and @CFG@ (the configuration's).
std::vector<std::string> lines_after_header(std::string text, const std::string& dir,
                                            const std::string& cfg) {
  text = text.substr(text.find("; Your name:"));
  for (const auto& [path, mark] : {std::pair{cfg, "@CFG@"}, std::pair{dir, "@DIR@"}})
    for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
      text.replace(at, path.size(), mark);
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// A point's own fidoconfig: the origin, the echo-toss log and the nodelist directory come
// from it, line for line as expected, and the configuration reader takes them.
TEST_F(StarterConfigTest, StationFidoconfigGivesOriginEchoLogAndNodelist) {
  const std::string fido = dir_.file("fido");
  std::filesystem::create_directories(fido + "/nodelist");
  testing::copy_fixture_folder("fidoconfig/station", fido);
  dir_.write("fido/nodelist/NODELIST.004", ";A\r\n");
  setenv("FIDOCONFIG", (fido + "/config").c_str(), 1);
  StarterOptions options = into(dir_.file("cfg"));
  options.name = "Kurt Hausmann";
  ASSERT_EQ(write_and_read(options), 0);
  EXPECT_TRUE(testing::captured_reports().empty()) << testing::captured_reports()[0];

  const std::vector<std::string> written =
      lines_after_header(testing::read_file(dir_.file("cfg/ketlo.cfg")), fido, dir_.file("cfg"));
  std::vector<std::string> expected =
      lines_after_header(testing::read_file(fido + "/ketlo.cfg.expected"), fido, dir_.file("cfg"));
  std::replace(expected.begin(), expected.end(), std::string("ORIGIN \"@ORIGIN@\""),
               std::string("ORIGIN \"Harbour Lights - a point in Boston\""));
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], expected[i]) << "line " << i;

  EXPECT_EQ(config().origin, "Harbour Lights - a point in Boston");
  EXPECT_EQ(config().echotoss_log, fido + "/spool/echotoss.log");
  EXPECT_EQ(config().fd_nodelist_dir, fido + "/nodelist");
  std::rewind(out_);
  char said[4096] = {};
  std::fread(said, 1, sizeof said - 1, out_);
  EXPECT_NE(std::string(said).find("ketnl compile " + fido + "/nodelist/NODELIST.004 " + fido +
                                   "/nodelist\n"),
            std::string::npos)
      << said;
}

// Where the origin comes from: --origin, else the fidoconfig's Origin, else its Name, else
// the sysop's name (--name, else the fidoconfig's Sysop) as "<name>'s point".
TEST_F(StarterConfigTest, OriginComesFromTheFirstSourceThatHasOne) {
  constexpr const char* kAddressAndArea = "Address 2:280/77\nEchoArea TEST test -b Jam\n";
  const struct {
    const char* why;
    const char* origin_option;
    const char* fidoconfig;  // null: none
    const char* expected;
  } cases[] = {
      {"no fidoconfig: the name", "", nullptr, "Joe Bloggs's point"},
      {"given", "The Lighthouse", "Origin \"Elsewhere\"\n", "The Lighthouse"},
      {"Origin before Name", "", "Name Station\nOrigin \"A long way off\"\n", "A long way off"},
      {"Name", "", "Name Sample Station\n", "Sample Station"},
      {"an Origin ketlo.cfg cannot hold", "", "Origin Say \"hi\"\nName Station\n", "Station"},
      {"--name before Sysop", "", "Sysop Anna Sysop\n", "Joe Bloggs's point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    reset_program_state();
    TempDir other;
    if (c.fidoconfig) {
      other.write("config", std::string(c.fidoconfig) + kAddressAndArea);
      setenv("FIDOCONFIG", other.file("config").c_str(), 1);
    } else {
      unsetenv("FIDOCONFIG");
    }
    StarterOptions options = into(other.file("cfg"));
    options.name = "Joe Bloggs";
    options.origin = c.origin_option;
    ASSERT_EQ(write_and_read(options), 0);
    EXPECT_EQ(config().origin, c.expected);
  }
  // Without --name the fidoconfig's Sysop is the name in use.
  reset_program_state();
  TempDir sysop;
  sysop.write("config", std::string("Sysop Anna Sysop\n") + kAddressAndArea);
  setenv("FIDOCONFIG", sysop.file("config").c_str(), 1);
  ASSERT_EQ(write_and_read(into(sysop.file("cfg"))), 0);
  EXPECT_EQ(config().origin, "Anna Sysop's point");
}

// The shared sample of a real hpt setup: no Origin line, so the station's Name is the origin.
TEST_F(StarterConfigTest, SampleFidoconfigTakesTheStationName) {
  const std::optional<FidoconfigFacts> facts =
      read_fidoconfig_facts(std::string(KETLO_TEST_DATA) + "/fidoconfig/config");
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->origin, "");
  EXPECT_EQ(facts->station, "Sample Station");
  EXPECT_EQ(facts->sysop, "Sysop Test");
  EXPECT_EQ(facts->echo_toss_log, "");
  EXPECT_EQ(facts->nodelist_dir, "");
  EXPECT_FALSE(read_fidoconfig_facts(dir_.file("none")).has_value());
}

}  // namespace
}  // namespace ketlo

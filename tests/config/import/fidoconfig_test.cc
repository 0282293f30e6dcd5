// The fidoconfig reader: the configuration that hpt's own checker accepted, with the table of
// areas it listed; the syntax of the file (includes, variables, conditions, comments,
// defaults, options);
// the kinds taken; ketlo.cfg's precedence; and the FIDOCONFIG keyword and variable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/config_reader.h"
#include "config/import/importers.h"
#include "config/import/tosser_import.h"
#include "import_test_util.h"
#include "scoped_env.h"

namespace ketlo {
namespace {

using testing::captured_reports;
using testing::RecordingChecklist;

class FidoconfigTest : public testing::ImportTest {
 protected:
  // Each call overwrites the file named "config" in the test directory and reads it at once. The
  // areas are added to those already listed, so a test that imports twice calls area_list_reset
  // between the runs.
  void import(const std::string& text) {
    config().import_paths[slot_fidoconfig] = dir.write("config", text);
    import_fidoconfig();
  }
  // Turns the area's index into the address it stands for, so that tests can compare addresses
  // without knowing their order in the list. The point is added only when it is not 0:
  // "2:5020/999" but "2:5020/999.1".
  static std::string aka_text(const AreaRecord& area) {
    const NetAddress& a = own_addresses().list[area.aka];
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) +
           (a.point ? "." + std::to_string(a.point) : "");
  }
};

std::string fixture(const std::string& name) {
  return testing::read_file(std::string(KETLO_TEST_DATA) + "/fidoconfig/" + name);
}

// The checker's table, in the order of the file (it grouped them by kind); PASS.THRU, a
// pass-through area, has no base and is not among them.
TEST_F(FidoconfigTest, TheAreasTheTossersCheckerListed) {
  take_all_kinds();
  std::string main = fixture("config");
  const std::string include = "/etc/fido/echoes.cfg";
  // The fixture includes its second file by an absolute path, which is replaced by a copy in the
  // test directory. If the fixture stopped naming that path, find would return npos and replace
  // would throw, so the test stops here instead.
  ASSERT_NE(main.find(include), std::string::npos);
  main.replace(main.find(include), include.size(), dir.write("echoes.cfg", fixture("echoes.cfg")));
  import(main);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];

  struct Row {
    const char* tag;
    const char* path;
    uint16_t base_type;
    const char* aka;
    const char* description;
  };
  const Row kTable[] = {
      {"NETMAIL", "/var/spool/fido/msgbase/netmail", kAreaSquish | kAreaNetmail, "2:5020/999",
       "Netmail"},
      {"BAD", "/var/spool/fido/msgbase/bad", kAreaSquish | kAreaLocal, "2:5020/999", "BAD"},
      {"DUPES", "/var/spool/fido/msgbase/dupes", kAreaJam | kAreaLocal, "2:5020/999", "DUPES"},
      {"PERSONAL", "/var/spool/fido/msgbase/personal", kAreaMsg | kAreaLocal, "2:5020/999",
       "Mail to me"},
      {"FIDO.GENERAL", "/var/spool/fido/msgbase/general", kAreaSquish | kAreaEchomail, "2:5020/999",
       "General chat"},
      {"RETRO.COMP", "/var/spool/fido/msgbase/retro", kAreaJam | kAreaEchomail, "2:5020/999",
       "Retro computing"},
      {"OLD.ECHO", "/var/spool/fido/msgbase/oldecho/", kAreaMsg | kAreaEchomail, "2:5020/999",
       "OLD.ECHO"},
      {"POINT.ECHO", "/var/spool/fido/msgbase/point", kAreaSquish | kAreaEchomail, "2:5020/999.1",
       "Point echo"},
  };
  std::vector<std::string> want;
  for (const Row& row : kTable) want.push_back(row.tag);
  // Checking the tags first makes the dereference of area() in the loop below valid, as each row
  // is then known to be in the list.
  ASSERT_EQ(tags(), want);
  for (const Row& row : kTable) {
    const AreaRecord& a = *area(row.tag);
    EXPECT_EQ(a.path, row.path) << row.tag;
    EXPECT_EQ(a.base_type, row.base_type) << row.tag;
    EXPECT_EQ(aka_text(a), row.aka) << row.tag;
    EXPECT_EQ(a.description, row.description) << row.tag;
    // Bit 0 of the default attributes must be set for the netmail area and clear for the others.
    // The mask binds more tightly than the conditional operator, so the row's kind is tested first
    // and then mapped to 1 or 0.
    EXPECT_EQ(a.default_attr & 0x1, row.base_type & kAreaNetmail ? 1u : 0u) << row.tag;
  }
  // A group given as a letter is stored as its character code, while a number such as -g 7 in a
  // later test is stored as the number itself.
  EXPECT_EQ(area("RETRO.COMP")->group, 'A');
  // With no ADDRESS or NAME in ketlo.cfg, the tosser's Address and Sysop lines are the user's.
  ASSERT_EQ(own_addresses().count, 2);
  ASSERT_EQ(config().names.size(), 1u);
  EXPECT_EQ(config().names[0].name, "Sysop Test");
}

// An echo area without -b is Squish until the first EchoAreaDefaults line and *.MSG after any
// of them, unless the defaults name a format; netmail areas keep Squish.
TEST_F(FidoconfigTest, EchoAreaDefaultsResetTheFormatOfAreasWithoutB) {
  take_all_kinds();
  import(fixture("echo-defaults"));
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  const std::pair<const char*, uint16_t> kFormats[] = {
      {"BEFORE.DEFAULTS", kAreaSquish | kAreaEchomail},
      {"AFTER.GROUP", kAreaMsg | kAreaEchomail},
      {"OWN.B", kAreaSquish | kAreaEchomail},
      {"AFTER.JAM", kAreaJam | kAreaEchomail},
      {"OWN.MSG", kAreaMsg | kAreaEchomail},
      {"AFTER.OFF", kAreaMsg | kAreaEchomail},
      {"NETMAIL", kAreaSquish | kAreaNetmail},
  };
  // Only the number of areas is compared, not their order. Together with the lookup of each tag
  // below, this rules out both missing and extra areas.
  ASSERT_EQ(tags().size(), std::size(kFormats));
  for (const auto& [tag, base_type] : kFormats) {
    ASSERT_NE(area(tag), nullptr) << tag;
    EXPECT_EQ(area(tag)->base_type, base_type) << tag;
  }
  EXPECT_EQ(area("AFTER.GROUP")->group, 'B');
}

TEST_F(FidoconfigTest, IncludesVariablesCommentsAndOptions) {
  // Both variables are pinned for the length of the test, one to a value and one to being unset,
  // so the result does not depend on the environment the test is run in.
  testing::ScopedEnv spool("KETLO_TEST_SPOOL", "/srv/env");
  testing::ScopedEnv unset("KETLO_TEST_UNSET", std::nullopt);
  std::filesystem::create_directories(dir.file("sub"));
  // The inner include names deeper.cfg without a directory and must find it in sub/, not beside
  // the main file. Both files use BASE, which is set in the main one, and [base] shows that case
  // does not matter in variable names.
  dir.write("sub/echoes.cfg",
            "# relative includes are taken from the including file\n"
            "include deeper.cfg\n"
            "echoarea SUB.ECHO [BASE]/sub -b jam\n");
  dir.write("sub/deeper.cfg", "ECHOAREA DEEP.ECHO [base]/deep\n");
  import(
      "set BASE=/srv/fido\n"
      "SET QUOTED = \"/srv/with space\"\n"
      "  # a comment line\n"
      "EchoArea PLAIN [BASE]/plain # a comment after the line\n"
      "EchoArea FROM.ENV [KETLO_TEST_SPOOL]/x\n"
      "EchoArea UNSET /a[KETLO_TEST_UNSET]b\n"
      "EchoArea BRACKET /a[b -b Msg\n"
      "EchoArea HASH /srv/c#sharp -d \"a # in quotes\"\n"
      "EchoArea SPACED \"[QUOTED]/echo\" -b Squish\n"
      "EchoArea PURGED /srv/purged -p 30 -d Purged -$m 500\n"
      "EchoArea PASSED /srv/passed -pass\n"
      "EchoArea NOBASE passthrough\n"
      "EchoArea HUDSONISH /srv/h -b Hudson\n"
      "EchoArea TAGONLY\n"
      "Include sub/echoes.cfg\n"
      "EchoAreaDefaults -b Jam -g B\n"
      "EchoArea DEFAULTED /srv/defaulted\n"
      "EchoArea OVERRIDDEN /srv/overridden -b Msg -g 7\n"
      "EchoAreaDefaults off\n"
      "EchoArea AFTER.DEFAULTS /srv/after\n"
      "CommentChar ;\n"
      "EchoArea SEMICOLON /srv/semi ; -b Jam\n"
      "RobotsArea UNKNOWN /srv/unknown -b Jam\n"
      "Inbound /srv/in\n");
  // The empty list also covers the lines that give no area: pass-through areas, an unsupported
  // Hudson format, a tag without a path, and keywords the reader does not use, such as Inbound.
  // They are passed over in silence.
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  struct Case {
    const char* tag;
    const char* path;
    uint16_t format;
    const char* description;
    uint8_t group;
  };
  // An unset variable expands to nothing, so /a[KETLO_TEST_UNSET]b becomes /ab, and a bracket that
  // is never closed stays as it is. A # inside a word or in quotes starts no comment. The purge
  // options take their numbers with them and leave the description alone. Once CommentChar is
  // changed, the "-b Jam" after the semicolon is not read, so SEMICOLON stays *.MSG.
  const Case kCases[] = {
      {"PLAIN", "/srv/fido/plain", kAreaSquish, "PLAIN", 0},
      {"FROM.ENV", "/srv/env/x", kAreaSquish, "FROM.ENV", 0},
      {"UNSET", "/ab", kAreaSquish, "UNSET", 0},
      {"BRACKET", "/a[b", kAreaMsg, "BRACKET", 0},
      {"HASH", "/srv/c#sharp", kAreaSquish, "a # in quotes", 0},
      {"SPACED", "/srv/with space/echo", kAreaSquish, "SPACED", 0},
      {"PURGED", "/srv/purged", kAreaSquish, "Purged", 0},
      {"SUB.ECHO", "/srv/fido/sub", kAreaJam, "SUB.ECHO", 0},
      {"DEEP.ECHO", "/srv/fido/deep", kAreaSquish, "DEEP.ECHO", 0},
      {"DEFAULTED", "/srv/defaulted", kAreaJam, "DEFAULTED", 'B'},
      {"OVERRIDDEN", "/srv/overridden", kAreaMsg, "OVERRIDDEN", 7},
      // After any EchoAreaDefaults line, "off" too, an area without -b is *.MSG.
      {"AFTER.DEFAULTS", "/srv/after", kAreaMsg, "AFTER.DEFAULTS", 0},
      {"SEMICOLON", "/srv/semi", kAreaMsg, "SEMICOLON", 0},
  };
  std::vector<std::string> want;
  // The swap that follows uses fixed positions, 7 for SUB.ECHO and 8 for DEEP.ECHO. A row added
  // above them in the table shifts both numbers.
  for (const Case& c : kCases) want.push_back(c.tag);
  // The deeper include is read at its line, before the line that follows it.
  std::swap(want[7], want[8]);
  ASSERT_EQ(tags(), want);
  for (const Case& c : kCases) {
    const AreaRecord& a = *area(c.tag);
    EXPECT_EQ(a.path, c.path) << c.tag;
    EXPECT_EQ(a.base_type, c.format | kAreaEchomail) << c.tag;
    EXPECT_EQ(a.description, c.description) << c.tag;
    EXPECT_EQ(a.group, c.group) << c.tag;
  }
}

// One branch of each if is read; the others are passed over with their includes and
// variables, nested ifs too.
TEST_F(FidoconfigTest, ConditionsChooseOneBranch) {
  testing::ScopedEnv undefined("KETLO_TEST_UNDEFINED", std::nullopt);
  import(
      "set WHERE=home\n"
      "if \"[WHERE]\" == \"HOME\"\n"
      "  EchoArea IF.TAKEN /srv/a\n"
      "elseif [WHERE] == home\n"
      "  EchoArea ELSEIF.AFTER.A.TAKEN.ONE /srv/b\n"
      "else\n"
      "  EchoArea ELSE.AFTER.A.TAKEN.ONE /srv/c\n"
      "endif\n"
      "If [module] != ketlo\n"
      "  EchoArea NOT.US /srv/d\n"
      "  include missing.cfg\n"
      "  set WHERE=away\n"
      "ElseIf [OS] =~ un*\n"
      "  EchoArea ON.UNIX /srv/e\n"
      "EndIf\n"
      "ifdef KETLO_TEST_UNDEFINED\n"
      "  EchoArea UNDEFINED /srv/f\n"
      "  if 1 == 1\n"
      "    EchoArea NESTED.IN.SKIPPED /srv/g\n"
      "  else\n"
      "    EchoArea NESTED.ELSE.IN.SKIPPED /srv/h\n"
      "  endif\n"
      "else\n"
      "  EchoArea IFDEF.ELSE /srv/i\n"
      "endif\n"
      "ifndef WHERE\n"
      "  EchoArea IFNDEF /srv/j\n"
      "endif\n"
      "EchoArea STILL.[WHERE] /srv/k\n");
  // The branch that is passed over includes a missing file. Had it been opened, there would be a
  // report here.
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // IF.TAKEN shows that == ignores case, as "home" matches "HOME". The elseif after it is true as
  // well but comes too late. STILL.home proves that the skipped "set WHERE=away" had no effect.
  // Inside a skipped branch the else of a nested if must stay skipped too.
  EXPECT_EQ(tags(), (std::vector<std::string>{"IF.TAKEN", "ON.UNIX", "IFDEF.ELSE", "STILL.home"}));
}

TEST_F(FidoconfigTest, NetmailAndLocalAreasNeedTheirOptions) {
  const std::string text =
      "NetmailArea NETMAIL /srv/net -b Msg\n"
      "LocalArea LOCAL /srv/local\n"
      "BadArea BAD /srv/bad\n"
      "DupeArea DUPES /srv/dupes\n"
      "EchoArea ECHO /srv/echo\n";
  import(text);
  EXPECT_EQ(tags(), std::vector<std::string>{"ECHO"});
  // Without the reset, ECHO from the first import would still be listed ahead of NETMAIL and the
  // order checked below would be wrong.
  area_list_reset();
  // Only the netmail option is switched on, so the local area stays out, and the bad and duplicate
  // areas with it, since they count as local.
  config().option_flags |= opt_import_netmail;
  import(text);
  EXPECT_EQ(tags(), (std::vector<std::string>{"NETMAIL", "ECHO"}));
  EXPECT_EQ(area("NETMAIL")->base_type, kAreaMsg | kAreaNetmail);
}

// ketlo.cfg keeps its areas, its main address and its first name; the tosser's addresses and
// operator join them.
TEST_F(FidoconfigTest, KetloCfgWins) {
  dir.write("ketlo.cfg",
            "NAME \"Dana Reader\"\n"
            "ADDRESS 2:5020/999.1\n"
            "ECHOAREA \"Mine\" FIDO.GENERAL /ketlo/general -J\n"
            "FIDOCONFIG fido/config\n");
  // The subdirectory has to exist before the file is written into it.
  std::filesystem::create_directories(dir.file("fido"));
  dir.write("fido/config",
            "Sysop \"Sysop Test\"  \n"
            "Address 2:5020/999\n"
            "Address 2:5020/999.1\n"
            "EchoArea fido.general /srv/general -d \"General chat\"\n"
            "EchoArea POINT.ECHO /srv/point -a 2:5020/999.1\n"
            "EchoArea NODE.ECHO /srv/node -a 2:5020/999\n"
            "EchoArea STRANGER /srv/stranger -a 1:2/3\n");
  read_config(dir.path(), nullptr);
  EXPECT_EQ(captured_reports(),
            std::vector<std::string>{"Unknown AKA (1:2/3.0) referenced (line 4)!"});
  EXPECT_EQ(tags(),
            (std::vector<std::string>{"FIDO.GENERAL", "POINT.ECHO", "NODE.ECHO", "STRANGER"}));
  EXPECT_EQ(area("FIDO.GENERAL")->path, "/ketlo/general");
  EXPECT_EQ(area("FIDO.GENERAL")->description, "Mine");
  EXPECT_EQ(aka_text(*area("POINT.ECHO")), "2:5020/999.1");
  EXPECT_EQ(aka_text(*area("NODE.ECHO")), "2:5020/999");
  // An address that is not one of our own falls back to index 0, the main address, and the area is
  // still imported.
  EXPECT_EQ(area("STRANGER")->aka, 0);
  // ketlo.cfg's 2:5020/999.1 comes first and the tosser's 2:5020/999 joins it. The repeated
  // 2:5020/999.1 is not added a second time.
  EXPECT_EQ(own_addresses().count, 2);
  ASSERT_EQ(config().names.size(), 2u);
  EXPECT_EQ(config().names[0].name, "Dana Reader");
  EXPECT_EQ(config().names[1].name, "Sysop Test");
  EXPECT_TRUE(config().import_paths[slot_fidoconfig].empty());
}

TEST_F(FidoconfigTest, MissingFilesAreReportedAndReadingGoesOn) {
  import("EchoArea BEFORE /srv/before\ninclude missing.cfg\nEchoArea AFTER /srv/after\n");
  EXPECT_EQ(captured_reports(),
            std::vector<std::string>{"Can't open " + dir.file("missing.cfg") + "!"});
  EXPECT_EQ(tags(), (std::vector<std::string>{"BEFORE", "AFTER"}));

  captured_reports().clear();
  // A relative name in the slot is resolved against the configuration directory, as the full path
  // in the report shows.
  config().import_paths[slot_fidoconfig] = "nowhere";
  import_fidoconfig();
  EXPECT_EQ(captured_reports(),
            std::vector<std::string>{"Can't open " + dir.file("nowhere") + "!"});

  captured_reports().clear();
  import("include config\n");
  // import() writes its text to "config", so this file includes itself. The nesting limit ends the
  // recursion, and the whole chain gives a single report, not one for each level.
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Includes nested too deeply: " + dir.file("config") + "!");
}

// The variable stands in for the keyword only while ketlo.cfg names no tosser file at all, and
// the check list says where the name came from.
TEST_F(FidoconfigTest, TheEnvironmentVariable) {
  const std::string path = dir.write("fidoconfig", "EchoArea FROM.ENV /srv/env\n");
  fidoconfig.set(path);
  RecordingChecklist checklist;
  run_tosser_imports(&checklist);
  EXPECT_EQ(tags(), std::vector<std::string>{"FROM.ENV"});
  const std::string label = "$FIDOCONFIG: " + path;
  // The check list cuts the label to 31 characters plus "..", 33 in all. The expected text is
  // built that way without a condition, so the test first makes sure that the path in the label is
  // long enough to be cut.
  ASSERT_GT(label.size(), 33u);
  EXPECT_EQ(checklist.calls.front(),
            (RecordingChecklist::Call{14, 36, 7, "(" + label.substr(0, 31) + "..)"}));
  EXPECT_EQ(checklist.calls.back(), (RecordingChecklist::Call{14, 7, 9, std::string(1, '\xFB')}));

  area_list_reset();
  // The variable is still set here. One file named in any slot is enough to have it ignored, so
  // FROM.ENV must not come back.
  config().import_paths[slot_areas_bbs] = dir.write("areas.bbs", "header\n/bbs/one ONE\n");
  run_tosser_imports(nullptr);
  EXPECT_EQ(tags(), std::vector<std::string>{"ONE"});

  area_list_reset();
  config().import_paths[slot_fidoconfig] = dir.write("named", "EchoArea NAMED /srv/named\n");
  run_tosser_imports(nullptr);
  // The named file replaces the one from the variable. ONE is absent as well, so the areas.bbs set
  // for the previous run no longer counts in this one.
  EXPECT_EQ(tags(), std::vector<std::string>{"NAMED"});
}

}  // namespace
}  // namespace ketlo

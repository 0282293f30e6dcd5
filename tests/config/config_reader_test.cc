/*
 * Feeds configuration text to the reader and checks the settings, areas and messages that come
 * out. ConfigLineTest passes single lines to read_line, while ReadConfigTest writes files and runs
 * read_config, which adds defaults, includes, the check list and the fatal exits. Results land in
 * program-wide state (config(), area_list(), own_addresses(), ui_settings()), which the shared
 * fixture resets around each test. Messages are captured rather than shown, so a test can demand
 * an exact text or none at all.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "config/commands.h"
#include "config/config_test_util.h"
#include "core/crc32.h"
#include "platform/script_console.h"
#include "temp_dir.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

using testing::captured_reports;
using testing::TempDir;

// Finds an area by exact, case-sensitive tag, so a lookup also proves that the tag kept its case.
// The pointer refers to the entry in the global list, and is null when there is none.
AreaRecord* tagged(const std::string& tag) {
  for (AreaRecord* a = area_list().head; a; a = a->next)
    if (a->tag == tag) return a;
  return nullptr;
}

class ConfigLineTest : public testing::ConfigFixture {
 protected:
  // Builds a new reader for each line, so whatever one line leaves for the next, such as a default
  // charset or the sort keys, must live in the program-wide state. The default number 7 is the one
  // seen in the expected messages.
  void line(std::string text, int number = 7) { ConfigReader().read_line(text, number); }
  // Appends directly to the list, without the ADDRESS keyword. The order of calls fixes the index
  // that areas and rules store as their aka: the first address is 0, the second 1.
  void own(const char* address) {
    OwnAddresses& own = own_addresses();
    address_from_text(address, own.list[own.count++], -1);
  }
  AreaRecord* area(const std::string& tag) { return tagged(tag); }
  int area_count() {
    int n = 0;
    for (AreaRecord* a = area_list().head; a; a = a->next) ++n;
    return n;
  }
};

// One faulty line and the whole message it must produce, compared as exact text and not as a
// pattern.
struct BadLine {
  const char* line;
  const char* message;
};

// Every bad line shows exactly its message and reading goes on.
TEST_F(ConfigLineTest, BadLinesShowTheirMessages) {
  // The long keyword shows that an unknown word is upper-cased and cut to 30 characters in its
  // message. Some messages carry no line number, so the texts can't be built from one common form.
  const BadLine kCases[] = {
      {"FooBar 1", "Unknown keyword: FOOBAR on line 7!"},
      {"averyveryveryverylongkeywordthatgoeson x",
       "Unknown keyword: AVERYVERYVERYVERYLONGKEYWORDTH on line 7!"},
      {"ECHOAREA Test TEST /mail/test",
       "Illegal line format in ECHOAREA Test TEST /mail/test (line 7)"},
      {"ECHOAREA \"A description\" TEST /mail/test -$ -P", "Can't figure out -P switch in line 7!"},
      {"ECHOAREA \"T\" TEST /m -$ -Ax", "Junk attribute in -$ -Ax (line 7)"},
      {"ECHOAREA \"T\" TEST /m -AH", "Junk attribute in -AH (line 7)"},
      {"ECHOAREA \"T\" TEST /m -P9:9/9.9", "Unknown AKA (9:9/9.9) referenced (line 7)!"},
      {"ECHOAREA \"T\" TEST", "Illegal line format in ECHOAREA \"T\" TEST (line 7)"},
      {"ECHOAREA \"T\" TEST /m/dir with space/b2 -$",
       "Blank in the path \"/m/dir with space/b2\" (line 7)! The area is left out."},
      {"ECHOAREA \"T\" TEST /m/dir two",
       "Blank in the path \"/m/dir two\" (line 7)! The area is left out."},
      {"MACRO jd", "Illegal macro format in MACRO jd (line 7)"},
      {"USENETMACRO jd", "Illegal macro format in USENETMACRO jd"},
      {"AKAFORCE 2:*/*", "Error in AKAFORCE statement (line 7)!"},
      {"AKAFORCE 2-280 2:280/1", "Illegal address format (line 7)!"},
      {"AKAFORCE 2:*/* 9:9/9", "Unknown AKA in AKAFORCE statement (line 7)!"},
      {"DRIVEREPLACE c", "Incorrect 'DriveReplace' format on line 7!"},
      {"DRIVEREPLACE cd:e", "Incorrect 'DriveReplace' format on line 7!"},
      {"DRIVEREPLACE 1:e", "Incorrect 'DriveReplace' format on line 7!"},
      {"ZONEGATE maybe", "Error: maybe should be 'Yes', 'No' or 'Ask' (line 7)!"},
      {"kill_original 1", "Error: 1 should be 'Yes', 'No' or 'Ask' (line 7)!"},
      {"STARTUP_SCAN often", "Invalid value (often) for Startup_Scan keyword!"},
      {"STARTUP_MODE some", "Unknow startup mode: some"},
      {"CONVERTOUTPUT LATIN-1", "ConvertOutput statement without charset name!"},
      {"ASSUMECHARSET CP866", "AssumeCharset statement without charset name!"},
      {"V7MODEMTYPEBIT x V32", "Incorrect V7 flag definition on line 7!"},
      {"V7NODEFLAGBIT 4", "Incorrect V7 flag definition on line 7!"},
      {"DISPLAYCODEPAGE cp1252", "Unknown code page: cp1252 (line 7)!"},
  };
  // The one address that is known. With it, "AKAFORCE 2-280 2:280/1" can fail only for its
  // pattern, while 9:9/9 still fails as an unknown address.
  own("2:280/1");
  for (const BadLine& c : kCases) {
    // Messages pile up across lines, so they are dropped here to make the count below belong to
    // this line alone.
    captured_reports().clear();
    line(c.line);
    // Has to be an ASSERT: with no message captured, the index 0 below would read past the end of
    // the vector.
    ASSERT_EQ(captured_reports().size(), 1u) << c.line;
    EXPECT_EQ(captured_reports()[0], c.message) << c.line;
  }
}

// The start-up scan makes a base for every area it finds missing: an area whose path was cut
// at a blank is never in the list, so nothing is made at the cut path.
TEST_F(ConfigLineTest, AnAreaWhosePathHasABlankIsLeftOut) {
  own("2:280/1");
  line("ECHOAREA \"T\" CUT /m/dir with space/b2 -$");
  // Two blanks between the switches are no blank in the path: the path ends where the switches
  // begin.
  line("ECHOAREA \"T\" KEPT /m/dir -$  -P2:280/1");
  EXPECT_EQ(area("CUT"), nullptr);
  ASSERT_NE(area("KEPT"), nullptr);
  EXPECT_EQ(area("KEPT")->path, "/m/dir");
}

TEST_F(ConfigLineTest, PlatformPrefixesCommentsAndCase) {
  // A line prefixed with dos or OS2 is skipped without a message, whereas the 386 prefix is
  // dropped and the rest of the line is read.
  line("dos ECHOAREA \"A\" DOSAREA /m");
  line("OS2 ECHOAREA \"A\" OS2AREA /m");
  line("386 ECHOAREA \"A\" AREA386 /m");
  line("; ECHOAREA \"A\" COMMENTED /m");
  // Keywords match in any case, but the tag is stored as written: the lookups for "lower" and
  // "Mixed" are case-sensitive.
  line("echoarea \"A\" lower /m");
  line("EchoArea \"A\" Mixed /m");
  EXPECT_TRUE(captured_reports().empty());
  EXPECT_EQ(area("DOSAREA"), nullptr);
  EXPECT_EQ(area("OS2AREA"), nullptr);
  EXPECT_EQ(area("COMMENTED"), nullptr);
  EXPECT_NE(area("AREA386"), nullptr);
  EXPECT_NE(area("lower"), nullptr);
  EXPECT_NE(area("Mixed"), nullptr);
}

TEST_F(ConfigLineTest, SquishEchoAreaWithOwnAddress) {
  own("2:280/1");
  own("2:280/1.5");
  // The trailing backslash goes, -$ makes the area Squish, and -P stores the index of the address:
  // 2:280/1.5 was added second, so aka is 1.
  line("ECHOAREA \"Test\" TEST C:\\MAIL\\TEST\\ -$ -P2:280/1.5");
  EXPECT_TRUE(captured_reports().empty());
  AreaRecord* a = area("TEST");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->description, "Test");
  EXPECT_EQ(a->path, "C:\\MAIL\\TEST");
  EXPECT_EQ(a->base_type, kAreaSquish | kAreaEchomail);
  EXPECT_EQ(a->kind, kKindEchomail);
  EXPECT_EQ(a->aka, 1);
  EXPECT_EQ(a->default_attr, 0x100u);
}

TEST_F(ConfigLineTest, UnknownOwnAddressKeepsTheAreaOnTheMainAddress) {
  own("2:280/1");
  // Unlike a blank in the path, an unknown address doesn't cost the area: it is reported once and
  // the area stays, with aka 0.
  line("ECHOAREA \"Test\" TEST /mail/test/ -$ -P2:280/1.5");
  ASSERT_EQ(captured_reports().size(), 1u);
  AreaRecord* a = area("TEST");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->aka, 0);
  EXPECT_EQ(a->path, "/mail/test");
}

TEST_F(ConfigLineTest, AreaKindsFormatsAndAttributes) {
  struct Case {
    const char* line;
    const char* tag;
    uint16_t base_type;
    // Expected default_attr. Each area here has 0x100 even without -A; the letters add to it, so
    // -APK gives 0x100 + 0x81 = 0x181.
    uint32_t attr;
    uint8_t read_only;
  };
  // Switch letters work in either case. With -H the path field holds a board number. An area with
  // no format switch becomes Msg, and one with both -J and -$ becomes Squish.
  const Case kCases[] = {
      {"NETAREA \"n\" NET /m", "NET", kAreaMsg | kAreaNetmail, 0x100, 0},
      {"LOCALAREA \"l\" LOC /m -J", "LOC", kAreaJam | kAreaLocal, 0x100, 0},
      {"NEWSAREA \"n\" NEWS /m -j", "NEWS", kAreaJam | kAreaNews, 0x100, 0},
      {"MAILAREA \"m\" MAIL 3 -H", "MAIL", kAreaHudson | kAreaMail, 0x100, 0},
      {"ECHOAREA \"e\" HUD 4 -h", "HUD", kAreaHudson | kAreaEchomail, 0x100, 0},
      {"ECHOAREA \"e\" BOTH /m -J -$", "BOTH", kAreaSquish | kAreaEchomail, 0x100, 0},
      {"NETAREA \"n\" PK /m -APK", "PK", kAreaMsg | kAreaNetmail, 0x181, 0},
      {"NETAREA \"n\" ALL /m -acdikpr -$", "ALL", kAreaSquish | kAreaNetmail, 0x140183, 1},
  };
  // The areas pile up in one list, so each case needs a tag of its own; a repeated tag would be
  // dropped as a duplicate.
  for (const Case& c : kCases) {
    line(c.line);
    AreaRecord* a = area(c.tag);
    ASSERT_NE(a, nullptr) << c.line;
    EXPECT_EQ(a->base_type, c.base_type) << c.line;
    EXPECT_EQ(a->default_attr, c.attr) << c.line;
    EXPECT_EQ(a->read_only, c.read_only) << c.line;
  }
  EXPECT_TRUE(captured_reports().empty());
}

// Paths are as long as the system allows, never cut; one it cannot take is reported and the
// line left out. The description is a screen field and is cut.
TEST_F(ConfigLineTest, DescriptionIsCutPathsAreKeptWhole) {
  std::string description(70, 'd');
  // 301 characters, far more than a screen field but within the system's limit, so both uses below
  // must keep it whole.
  std::string path = "/" + std::string(300, 'p');
  line("ECHOAREA \"" + description + "\" LONG " + path);
  line("HUDSONPATH " + path + "/hudson/");
  EXPECT_TRUE(captured_reports().empty());
  AreaRecord* a = area("LONG");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->description, std::string(59, 'd'));
  EXPECT_EQ(a->path, path);
  EXPECT_EQ(config().hudson_path, path + "/hudson");

  // At 5001 characters this is over the 4096 that Linux allows for a path. The area is left out,
  // and HUDSONPATH keeps its earlier value instead of a cut one.
  const std::string too_long = "/" + std::string(5000, 'p');
  line("ECHOAREA \"x\" TOOLONG " + too_long);
  line("HUDSONPATH " + too_long);
  EXPECT_EQ(area("TOOLONG"), nullptr);
  EXPECT_EQ(config().hudson_path, path + "/hudson");
  EXPECT_EQ(captured_reports(),
            (std::vector<std::string>{"Path too long on line 7!", "Path too long on line 7!"}));
}

TEST_F(ConfigLineTest, DuplicateTagsAndTheSquishUpgrade) {
  line("NETAREA \"first\" NET_MAIL /mail/net");
  // Tags are compared without regard to case, so this is a second NET_MAIL. It adds no area, but
  // its -$ turns the existing Msg area into Squish; the path and description of the first line
  // stay.
  line("NETAREA \"second\" net_mail /other -$");
  line("ECHOAREA \"e\" ECHO /e -J");
  // The upgrade doesn't reach a JAM area: ECHO stays JAM although its duplicate says Squish.
  line("ECHOAREA \"e2\" echo /e2 -$");
  EXPECT_EQ(area_count(), 2);
  AreaRecord* net = area("NET_MAIL");
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->base_type, kAreaSquish | kAreaNetmail);
  EXPECT_EQ(net->path, "/mail/net");
  EXPECT_EQ(net->description, "first");
  EXPECT_EQ(area("ECHO")->base_type, kAreaJam | kAreaEchomail);
}

TEST_F(ConfigLineTest, SortKeysOrderTheAreasAsTheyArrive) {
  // The keys must be set before the areas, which are placed as they arrive. Here T groups by kind
  // (net, local, echo) and N orders by tag within a kind, so NETA goes ahead of NETB although it
  // is read later.
  line("AREALISTSORT TN");
  line("ECHOAREA \"e\" ZED /m");
  line("LOCALAREA \"l\" LOC /m");
  line("NETAREA \"n\" NETB /m");
  line("NETAREA \"n\" NETA /m");
  std::vector<std::string> order;
  for (AreaRecord* a = area_list().head; a; a = a->next) order.push_back(a->tag);
  EXPECT_EQ(order, (std::vector<std::string>{"NETA", "NETB", "LOC", "ZED"}));
}

TEST_F(ConfigLineTest, DefaultCharsetsActOnlyOnLaterAreas) {
  line("ECHOAREA \"a\" BEFORE /m");
  line("DEFAULTINPUT CP866");
  // Charset names are cut to seven characters, so "LATIN-1X" is stored as "LATIN-1".
  line("DEFAULTOUTPUT LATIN-1X");
  line("ECHOAREA \"a\" AFTER /m");
  EXPECT_EQ(area("BEFORE")->charset_in, "IBMPC");
  EXPECT_EQ(area("BEFORE")->charset_out, "ASCII");
  EXPECT_EQ(area("AFTER")->charset_in, "CP866");
  EXPECT_EQ(area("AFTER")->charset_out, "LATIN-1");
}

TEST_F(ConfigLineTest, OptionsSetOnlyWithYes) {
  // Yes in any case is the one value that turns an option on. Values such as "1", "on" or an empty
  // one count as no, and none of them is reported.
  const std::pair<const char*, bool> kValues[] = {{"yes", true}, {"YES", true}, {"no", false},
                                                  {"1", false},  {"on", false}, {"", false}};
  for (const auto& [value, set] : kValues) {
    config().option_flags = opt_show_kludges ^ (set ? 0 : ~0u);
    line(std::string("SHOWKLUDGES ") + value);
    EXPECT_EQ(option_set(opt_show_kludges), set) << value;
  }
  // Starting from zero shows that each line sets its own bit and touches no other.
  config().option_flags = 0;
  line("respectprivate yes");
  line("SWAP_ON_EDIT yes");
  EXPECT_EQ(config().option_flags, opt_private_visibility | 0x4u);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(ConfigLineTest, ColoursAreDecimalAttributes) {
  line("COLOR_MSGTEXT 112");
  // Extra blanks and a plus sign before the number are accepted. The values are decimal, so the
  // 112 above is 0x70.
  line("COLOR_POPTITLE   +30");
  line("color_findaccent 7");
  EXPECT_EQ(colour(colour_text), 0x70);
  EXPECT_EQ(colour(colour_box_title), 30);
  EXPECT_EQ(colour(colour_form_hot), 7);
  // No line set this colour, so it must still have its default.
  EXPECT_EQ(colour(colour_quote), 0x0E);
}

TEST_F(ConfigLineTest, StringSettingsTakeOneWordWithoutTrailingSeparatorOrTheWholeCommand) {
  // Only the first word is the path, and its trailing separator is dropped.
  line("HUDSONPATH /bbs/hudson/ ignored");
  line("FDNODELIST c:\\nodelist\\");
  line("AREALISTSORT tndga");
  // Six keys are given and five are kept.
  line("AREALISTSORT TNDGAX");
  line("EDITOR internal");
  EXPECT_EQ(config().hudson_path, "/bbs/hudson");
  EXPECT_EQ(config().fd_nodelist_dir, "c:\\nodelist");
  EXPECT_EQ(area_list().sort_keys, "TNDGA");
  EXPECT_EQ(config().editor, "internal");
  // The editor and the printer are command lines: their arguments stay, trailing blanks do
  // not, and nothing is cut.
  line("EDITOR emacsclient -t  ");
  EXPECT_EQ(config().editor, "emacsclient -t");
  const std::string printer = "|lpr -P office-printer-on-the-second-floor -o sides=two-sided";
  line("PRINTER " + printer + " ");
  EXPECT_EQ(config().printer_device, printer);
}

TEST_F(ConfigLineTest, TextKeywords) {
  // 80 characters go in and 65 are kept; the quotes delimit the text and are not stored.
  line("ORIGIN \"" + std::string(80, 'o') + "\"");
  // Whatever follows the closing quote is ignored.
  line("SIGNOFF \"Bye, %to\" trailing");
  line("HELLO \"Hello %to!\"");
  line("REPHELLO \"In a message of %date\"");
  line("FOLLOWHELLO \"%from wrote to %to\"");
  line("EXESIGN pgp -s %s");
  // The second blank after the keyword is not part of the command.
  line("EXECRYPT  gpg -e");
  line("EXESPELL aspell check");
  line("EXECRYPTSIGN gpg -se");
  line("STARTUP_LINES 50");
  line("KILL_ORIGINAL ask");
  line("ZONEGATE Yes");
  line("SQUISH_OFFSET 3");
  line("HUDSON_OFFSET 12");
  line("DRIVEREPLACE c:D");
  line("DISPLAYCODEPAGE cp866");
  line("SQUISHCFG /etc/squish.cfg");
  line("AREASBBS /etc/areas.bbs");
  EXPECT_TRUE(captured_reports().empty());
  const Config& c = config();
  EXPECT_EQ(c.origin, std::string(65, 'o'));
  EXPECT_EQ(c.signoff, "Bye, %to");
  EXPECT_EQ(c.hello, "Hello %to!");
  EXPECT_EQ(c.rephello, "In a message of %date");
  EXPECT_EQ(c.followhello, "%from wrote to %to");
  EXPECT_EQ(c.exe_sign, "pgp -s %s");
  EXPECT_EQ(c.exe_crypt, "gpg -e");
  EXPECT_EQ(c.exe_spell, "aspell check");
  EXPECT_EQ(c.exe_cryptsign, "gpg -se");
  EXPECT_EQ(c.startup_lines, 50);
  // These settings have three states: ask is stored as 2 and yes as 1.
  EXPECT_EQ(c.kill_original, 2);
  EXPECT_EQ(c.zonegate, 1);
  EXPECT_EQ(c.squish_lastread_offset, 3);
  EXPECT_EQ(c.hudson_lastread_offset, 12);
  // The table is indexed by the drive letter counted from 'a', so c is entry 2. The replacement
  // letter keeps the case it was written in.
  EXPECT_EQ(c.drive_replace['c' - 'a'], 'D');
  EXPECT_EQ(c.display_code_page, CodePageId::cp866);
  EXPECT_EQ(c.squish_cfg, "/etc/squish.cfg");
  EXPECT_EQ(c.import_paths[slot_areas_bbs], "/etc/areas.bbs");
}

TEST_F(ConfigLineTest, NamesKeepTheirHashesAndStopAtTwenty) {
  line("NAME \"Joe User\"");
  ASSERT_EQ(config().names.size(), 1u);
  const NameEntry& joe = config().names[0];
  EXPECT_EQ(joe.name, "Joe User");
  // The hash is taken over the lower-cased name, 8 bytes here, starting from 0xFFFFFFFF, so the
  // stored name keeps its capitals while the hash doesn't depend on them.
  EXPECT_EQ(joe.jam_crc, crc32_block("joe user", 8, 0xFFFFFFFFu));
  // Joe User and users 2 to 20 make exactly 20 names. The next one is reported by name and
  // skipped, leaving the list as it was.
  for (int i = 2; i <= 20; ++i) line("NAME \"User " + std::to_string(i) + "\"");
  EXPECT_TRUE(captured_reports().empty());
  line("NAME \"One Too Many\"");
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Too many Names defined! Skipping One Too Many");
  EXPECT_EQ(config().names.size(), 20u);
  EXPECT_EQ(config().names[19].name, "User 20");
}

TEST_F(ConfigLineTest, OwnAddressesStopAtThirtyFive) {
  line("ADDRESS 2:280/1");
  line("ADDRESS 2:280/1.7");
  // Without a slash the number after the colon is the node and the net stays 0, giving 1:0/2.
  line("ADDRESS 1:2");
  const OwnAddresses& own = own_addresses();
  EXPECT_EQ(own.list[0], (NetAddress{2, 280, 1, 0}));
  EXPECT_EQ(own.list[1], (NetAddress{2, 280, 1, 7}));
  EXPECT_EQ(own.list[2], (NetAddress{1, 0, 2, 0}));
  // Three addresses exist already and these 32 bring the count to the limit of 35. The last is
  // 2:280/135 at index 34, which the refused address must not overwrite.
  for (int i = 4; i <= 35; ++i) line("ADDRESS 2:280/" + std::to_string(100 + i));
  EXPECT_TRUE(captured_reports().empty());
  line("ADDRESS 2:280/999");
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Too many AKA's defined! Skipping 2:280/999");
  EXPECT_EQ(own.count, 35);
  EXPECT_EQ(own.list[34], (NetAddress{2, 280, 135, 0}));
}

TEST_F(ConfigLineTest, AreaOwnAddressMayBeAnyDefinedOne) {
  for (int i = 1; i <= 35; ++i) own(("2:280/" + std::to_string(i)).c_str());
  // The last of 35 addresses has index 34; an area must be able to refer to the very end of the
  // list.
  line("ECHOAREA \"e\" LAST /m -P2:280/35");
  EXPECT_TRUE(captured_reports().empty());
  EXPECT_EQ(area("LAST")->aka, 34);
}

TEST_F(ConfigLineTest, AkaForceRules) {
  for (int i = 1; i <= 30; ++i) own(("2:280/" + std::to_string(i)).c_str());
  // A pattern without a point gets point 0, not a wildcard; only an explicit ".*", as in the next
  // line, makes the point a wildcard too.
  line("AKAFORCE 2:*/* 2:280/2");
  line("AKAFORCE 1:*/*.* 2:280/30");
  line("AKAFORCE 3:12/34.5 2:280/1");
  EXPECT_TRUE(captured_reports().empty());
  const auto& rules = config().akaforce;
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].pattern, (NetAddress{2, kAddressWildcard, kAddressWildcard, 0}));
  // Rules store the index of the address, one less than its node number here: 2:280/2 is 1 and
  // 2:280/30 is 29.
  EXPECT_EQ(rules[0].aka, 1u);
  EXPECT_EQ(rules[1].pattern,
            (NetAddress{1, kAddressWildcard, kAddressWildcard, kAddressWildcard}));
  EXPECT_EQ(rules[1].aka, 29u);
  EXPECT_EQ(rules[2].pattern, (NetAddress{3, 12, 34, 5}));
  EXPECT_EQ(rules[2].aka, 0u);
}

TEST_F(ConfigLineTest, AddressMacros) {
  // The first word is the key; name, address and subject follow, separated by commas, so the name
  // may contain blanks. Fields that are left out, as in the next macro, stay empty.
  line("MACRO jd John Doe,2:280/1.2,Hello there");
  line("MACRO sys Sysop");
  // This form has one word more: the Usenet address stands between the key and the name.
  line("USENETMACRO gw joe@example.org Joe Bloggs,2:280/9,Via gateway");
  EXPECT_TRUE(captured_reports().empty());
  const auto& macros = config().macros;
  ASSERT_EQ(macros.size(), 3u);
  EXPECT_EQ(macros[0].key, "jd");
  EXPECT_EQ(macros[0].name, "John Doe");
  EXPECT_EQ(macros[0].address, (NetAddress{2, 280, 1, 2}));
  EXPECT_EQ(macros[0].subject, "Hello there");
  EXPECT_EQ(macros[1].name, "Sysop");
  EXPECT_EQ(macros[1].address, NetAddress{});
  EXPECT_EQ(macros[2].usenet_address, "joe@example.org");
  EXPECT_EQ(macros[2].name, "Joe Bloggs");
  EXPECT_EQ(macros[2].subject, "Via gateway");
}

TEST_F(ConfigLineTest, HandlerKeywords) {
  line("UUCPADDRESS 2:280/100");
  line("UUCPNAME UUCP");
  // Repeated lines add up: the letters here and the h below together give 0x203. The X brings no
  // message.
  line("FREQATTRIBUTES pcX");
  line("FREQATTRIBUTES h");
  line("STARTUP_MODE NewTagged");
  line("WRITENAME /tmp/first.txt");
  // Every WRITENAME is kept in output_files, but print_file stays with the first.
  line("WRITENAME /tmp/second.txt");
  // One line makes a rule for each area pattern, in the order written, and the charset name is
  // stored in upper case.
  line("CONVERTOUTPUT latin-1 FIDO.* TEST");
  line("ASSUMECHARSET cp866 RU.*");
  line("LEVELONEOUTPUT ascii swedish");
  line("V7MODEMTYPEBIT 4 V32B");
  // Flag names are cut to nine characters. The kind tells which keyword made the entry: 1 for
  // V7MODEMTYPEBIT and 3 for V7NODEFLAGBIT.
  line("V7NODEFLAGBIT 16 VERYLONGNAME");
  EXPECT_TRUE(captured_reports().empty());
  const Config& c = config();
  EXPECT_EQ(c.uucp_gate_address, (NetAddress{2, 280, 100, 0}));
  EXPECT_EQ(c.uucp_gate_name, "UUCP");
  EXPECT_EQ(c.frq_attributes, 0x203u);
  EXPECT_EQ(c.startup_view, 3);
  EXPECT_EQ(c.output_files, (std::vector<std::string>{"/tmp/first.txt", "/tmp/second.txt"}));
  EXPECT_EQ(c.print_file, "/tmp/first.txt");
  ASSERT_EQ(c.convert_output_rules.size(), 2u);
  EXPECT_EQ(c.convert_output_rules[0].charset, "LATIN-1");
  EXPECT_EQ(c.convert_output_rules[0].area_pattern, "FIDO.*");
  EXPECT_EQ(c.convert_output_rules[1].area_pattern, "TEST");
  ASSERT_EQ(c.assume_charset_rules.size(), 1u);
  EXPECT_EQ(c.assume_charset_rules[0].charset, "CP866");
  EXPECT_EQ(c.charset_words, (std::vector<std::string>{"ASCII", "SWEDISH"}));
  ASSERT_EQ(c.v7_flags.size(), 2u);
  EXPECT_EQ(c.v7_flags[0].value, 4);
  EXPECT_EQ(c.v7_flags[0].name, "V32B");
  EXPECT_EQ(c.v7_flags[0].kind, 1);
  EXPECT_EQ(c.v7_flags[1].name, "VERYLONGN");
  EXPECT_EQ(c.v7_flags[1].kind, 3);
}

TEST_F(ConfigLineTest, V7FlagsStopAtFifty) {
  // The same name fifty times is accepted, so the limit counts entries and not distinct names.
  for (int i = 0; i < 50; ++i) line("V7MODEMTYPEVALUE " + std::to_string(i) + " F");
  EXPECT_TRUE(captured_reports().empty());
  line("V7MODEMTYPEVALUE 51 LAST");
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Too many V7 flags defined!");
  EXPECT_EQ(config().v7_flags.size(), 50u);
}

// ---- Whole files --------------------------------------------------------------------------

class ReadConfigTest : public testing::ConfigFixture {
 protected:
  TempDir dir;
};

TEST_F(ReadConfigTest, ShortLinesAndCommentsAreSkipped) {
  // A keyword without a value is passed over here, not reported. The ECHOAREA line is needed
  // because a configuration without areas ends the program.
  dir.write("ketlo.cfg",
            "NAME\n"
            ";NAME \"Commented\"\n"
            "  \n"
            "ECHOAREA \"e\" E /m\r\n"
            "NAME \"Real\"\n");
  read_config(dir.path(), nullptr);
  EXPECT_TRUE(captured_reports().empty());
  ASSERT_EQ(config().names.size(), 1u);
  EXPECT_EQ(config().names[0].name, "Real");
}

TEST_F(ReadConfigTest, DefaultsAndFinishing) {
  // The upper-case file name must be found as well; the other tests write ketlo.cfg.
  dir.write("KETLO.CFG",
            "ECHOAREA \"e\" E /m\n"
            "EDITOR Internal\n"
            "CLOCK no\n"
            "JUMPY_EDIT no\n"
            "DISPLAYCODEPAGE 850\n"
            "STARTUP_SCAN personal\n");
  ScriptConsole console;
  // The console has to be active while the file is read, since the code page is passed on to it.
  // It is a local object, so it is detached again straight after.
  set_active_console(&console);
  read_config(dir.path(), nullptr);
  set_active_console(nullptr);
  EXPECT_EQ(console.code_page(), CodePageId::cp850);
  const Config& c = config();
  EXPECT_EQ(c.config_dir, dir.path());
  EXPECT_EQ(c.print_file, dir.path() + "/ketlo.prn");
  EXPECT_EQ(c.lastread_name, "lastread");
  EXPECT_EQ(c.printer_device, "PRN");
  // Writing "no" clears an option that is on by default, and the other defaults must survive it.
  EXPECT_EQ(c.option_flags, kDefaultOptionFlags & ~(opt_clock | opt_input_overwrite_first));
  EXPECT_EQ(c.internal_editor, 1);
  // read_config copies the finished options to the user interface settings, so these must agree
  // with the flags above.
  EXPECT_EQ(ui_settings().clock, false);
  EXPECT_EQ(ui_settings().input_overwrite_first, false);
  EXPECT_EQ(ui_settings().bios_keyboard, true);
  EXPECT_EQ(ui_settings().config_dir, dir.path());
  EXPECT_EQ(ui_settings().code_page, CodePageId::cp850);
  // The start-up scan is the first code the area selection screen reads.
  ASSERT_EQ(pending_count(), 1);
  EXPECT_EQ(get_key(true, kContextAreaSelection), cmd_area_personal_scan);
}

TEST_F(ReadConfigTest, IncludesNestAndAreReadAtTheirLine) {
  // One include is relative to the configuration directory and lies in a subdirectory, the other
  // is absolute. No sort keys are set, so the list order is the order of reading: B, C and D have
  // to come between A and E.
  std::filesystem::create_directory(dir.file("sub"));
  dir.write("sub/areas.cfg",
            "ECHOAREA \"b\" B /m\n"
            "INCLUDE " +
                dir.file("more.cfg") +
                "\n"
                "ECHOAREA \"d\" D /m\n");
  // The bad line must not end the reading either: D and E come from the files that resume after
  // this one.
  dir.write("more.cfg", "ECHOAREA \"c\" C /m\nBADWORD here\n");
  dir.write("ketlo.cfg",
            "ECHOAREA \"a\" A /m\n"
            "INCLUDE sub/areas.cfg\n"
            "ECHOAREA \"e\" E /m\n");
  read_config(dir.path(), nullptr);
  std::vector<std::string> order;
  for (AreaRecord* a = area_list().head; a; a = a->next) order.push_back(a->tag);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  // The line number is the one inside the included file.
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{"Unknown keyword: BADWORD on line 2!"}));
}

// Whatever the current directory, a set-up named by -c finds its own files; absolute paths,
// commands and Hudson board numbers stay as written.
TEST_F(ReadConfigTest, RelativePathsAreTakenFromTheConfigurationDirectory) {
  dir.write("ketlo.cfg",
            "ECHOAREA \"s\" S bases/s -$\n"
            "ECHOAREA \"a\" A /mail/a -J\n"
            "ECHOAREA \"h\" H 12 -H\n"
            "HUDSONPATH hudson/\n"
            "ECHOLOG echotoss.log\n"
            "CFMFILE receipt.txt\n"
            "EDITOR vi\n"
            "WRITENAME out.txt\n"
            "SQUISHCFG squish/squish.cfg\n");
  // The Squish file has to exist before read_config runs, as it is read during that call through
  // the relative SQUISHCFG path.
  std::filesystem::create_directory(dir.file("squish"));
  dir.write("squish/squish.cfg", "EchoArea SQIMPORT /mail/imported -$\n");
  read_config(dir.path(), nullptr);
  EXPECT_TRUE(captured_reports().empty());
  const Config& c = config();
  EXPECT_EQ(tagged("S")->path, dir.file("bases/s"));
  EXPECT_EQ(tagged("A")->path, "/mail/a");
  EXPECT_EQ(tagged("H")->path, "12");
  EXPECT_EQ(c.hudson_path, dir.file("hudson"));
  EXPECT_EQ(c.echotoss_log, dir.file("echotoss.log"));
  EXPECT_EQ(c.receipt_template, dir.file("receipt.txt"));
  EXPECT_EQ(c.editor, "vi");
  EXPECT_EQ(c.print_file, dir.file("out.txt"));
  EXPECT_NE(tagged("SQIMPORT"), nullptr);  // the tosser's file was found and read
}

TEST_F(ReadConfigTest, AnIncludeOfItselfStops) {
  // Each level reads the area line again, which is dropped as a duplicate, until the depth limit
  // refuses the include. That is reported once and is not fatal, so the program keeps the area it
  // has.
  dir.write("ketlo.cfg", "ECHOAREA \"a\" A /m\nINCLUDE ketlo.cfg\n");
  read_config(dir.path(), nullptr);
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Includes nested too deeply: ketlo.cfg (line 2)!");
  EXPECT_NE(area_list().head, nullptr);
}

TEST_F(ReadConfigTest, ChecklistTicks) {
  // Twelve empty lines and one NAME make 13 lines, enough for three spinner steps.
  std::string include =
      dir.write("an-include-file-with-a-long-name.cfg", std::string(12, '\n') + "NAME \"x\"\n");
  dir.write("short.cfg", "ECHOAREA \"a\" A /m\n");
  dir.write("ketlo.cfg", "INCLUDE " + include + "\nINCLUDE short.cfg\n");
  testing::RecordingChecklist checklist;
  read_config(dir.path(), &checklist);
  using Call = testing::RecordingChecklist::Call;
  const std::string mark = "\xFB";
  // A label has 36 columns. The file name alone fills them, so with its brackets it is cut
  // whatever the temporary directory is called: 33 characters plus "..)".
  std::string long_label = ("(" + include + ")").substr(0, 33) + "..)";
  std::string short_label = "(" + dir.file("short.cfg") + ")";
  // The length of this label depends on the temporary directory, so both outcomes are allowed for:
  // a cut one, or one padded with blanks to 36 so that it covers a longer label drawn before.
  if (short_label.size() > 36)
    short_label = short_label.substr(0, 33) + "..)";
  else
    short_label.resize(36, ' ');
  // The calls in order: the main file on row 10, then each include on row 18 with mark, label,
  // spinner steps and mark again. The two lines of ketlo.cfg itself give no step, and the single
  // line of short.cfg gives one.
  std::vector<Call> expected = {
      {10, 7, 9, mark},         {10, 35, 7, "(Ketlo.cfg)"},
      {18, 7, 9, mark},         {18, 30, 7, long_label},
      {18, 7, -1, ""},          {18, 7, -1, ""},
      {18, 7, -1, ""},  // lines 1, 6, 11 of 13
      {18, 7, 9, mark},         {18, 7, 9, mark},
      {18, 30, 7, short_label}, {18, 7, -1, ""},
      {18, 7, 9, mark},
  };
  EXPECT_EQ(checklist.calls, expected);
}

// Configurations the program cannot start with end it with the fatal exit code and message.
TEST_F(ReadConfigTest, FatalConfigurations) {
  struct Case {
    const char* name;
    const char* config;  // ketlo.cfg, or null for none
    const char* message;
  };
  const Case kCases[] = {
      {"missing file", nullptr, "Darn! I can't open .*ketlo.cfg! "},
      {"missing include", "ECHOAREA \"a\" A /m\nINCLUDE nothere.cfg\n",
       "Darn! I can't open .*nothere.cfg! "},
      {"no areas", "NAME \"Joe\"\n", "No areas defined!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so the missing-file case really has no ketlo.cfg.
    TempDir config_dir;
    if (c.config) config_dir.write("ketlo.cfg", c.config);
    // The call runs in a child process, so its exit doesn't end the test run. The message is
    // matched as a pattern, which is why the cases write ".*" for the directory.
    EXPECT_EXIT(read_config(config_dir.path(), nullptr), ::testing::ExitedWithCode(kFatalExitCode),
                c.message);
  }
}

// What is not a plain file never ends (/dev/zero) or waits for a writer at the open (a FIFO, a
// terminal): it is refused as a file that cannot be opened, at once.
TEST_F(ReadConfigTest, AnIncludeThatIsNoPlainFileIsFatal) {
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder"));
  int master = -1, terminal = -1;
  // Supplies a terminal nobody types into, so a read from it would wait. Both ends stay open until
  // the loop is over, because the terminal's path is valid only while the pair exists.
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  for (const std::string& include : {std::string("/dev/zero"), dir.file("fifo"), dir.file("folder"),
                                     std::string(ttyname(terminal))}) {
    SCOPED_TRACE(include);
    // Overwrites the configuration in each round, so one include is tried at a time.
    dir.write("ketlo.cfg", "ECHOAREA \"a\" A /m\nINCLUDE " + include + "\n");
    EXPECT_EXIT(
        {
          alarm(10);  // a hang ends the child with SIGALRM
          read_config(dir.path(), nullptr);
        },
        ::testing::ExitedWithCode(kFatalExitCode), "Darn! I can't open " + include + "! ");
  }
  close(master);
  close(terminal);
}

}  // namespace
}  // namespace ketlo

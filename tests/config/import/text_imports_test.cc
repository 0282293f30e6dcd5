// squish.cfg with its includes, areas.bbs, Soup2SQ and expand_path, each against a small file
// written by the test; the order of the imports and ketlo.cfg's precedence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/config_reader.h"
#include "config/import/expand_path.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "config/import/tosser_import.h"
#include "import_test_util.h"
#include "scoped_env.h"

namespace ketlo {
namespace {

using testing::captured_reports;
using testing::RecordingChecklist;

// The drive table sits in the shared settings, so even a test of a single function takes the
// fixture that starts each test from clean ones.
class ExpandPathTest : public testing::ImportTest {};

TEST_F(ExpandPathTest, DrivesVariablesAndSeparators) {
  // The table is indexed by the letter's distance from 'a', so slot 3 turns drive d into e. One
  // slot serves both cases: `D:` and `d:` each come out as `e:`.
  config().drive_replace['d' - 'a'] = 'e';
  testing::ScopedEnv base("KETLO_TEST_BASE", "/srv/fido");
  // Removes the variable for the length of the test, so that a value in the developer's own
  // environment cannot leak into the cases that expect nothing in its place.
  testing::ScopedEnv unset("KETLO_TEST_UNSET", std::nullopt);
  struct Case {
    const char* text;
    const char* expanded;
  };
  const Case kCases[] = {
      {"D:\\MAIL\\ECHO", "e:/MAIL/ECHO"},
      {"d:\\mail", "e:/mail"},
      {"C:\\MAIL", "C:/MAIL"},  // no replacement set for c
      {":D:\\X", ":D:/X"},      // a colon first is no drive
      {"1:\\X", "1:/X"},        // a digit is no drive letter
      {"$[KETLO_TEST_BASE]/echo", "/srv/fido/echo"},
      {"%KETLO_TEST_BASE%\\echo", "/srv/fido/echo"},
      {"a%KETLO_TEST_UNSET%b", "ab"},  // the name and its signs vanish
      {"$[KETLO_TEST_UNSET]x", "x"},
      {"$[KETLO_TEST_BASE]/%KETLO_TEST_BASE%", "/srv/fido/%KETLO_TEST_BASE%"},  // only one
      {"%KETLO_TEST_BASE%/%KETLO_TEST_BASE%", "/srv/fido/%KETLO_TEST_BASE%"},   // first pair only
      {"100%", "100%"},
      {"$[open", "$[open"},
      {"/var/spool/fido/echo", "/var/spool/fido/echo"},
  };
  // The input is streamed into the failure message, since the line number alone would not tell
  // which row of the table failed.
  for (const Case& c : kCases) EXPECT_EQ(expand_path(c.text), c.expanded) << c.text;
  // The drive is replaced in the text as written, not in a variable's value.
  base.set("D:\\X");
  // The variable's value is `D:\X`: its backslash is still turned, so separators are converted
  // after the variable is filled in, while the d to e replacement set above no longer touches the
  // drive.
  EXPECT_EQ(expand_path("$[KETLO_TEST_BASE]"), "D:/X");
}

class SquishCfgTest : public testing::ImportTest {
 protected:
  // Writes the text as squish.cfg in the scratch directory, points the setting at it and runs the
  // import. Own addresses and options must be set before the call, because the lines are judged
  // against them while they are read.
  void import(const std::string& text) {
    config().squish_cfg = dir.write("squish.cfg", text);
    import_squish_cfg();
  }
};

TEST_F(SquishCfgTest, AreaLinesKindsAndOptions) {
  // The order of these two calls fixes the indices: 2:280/1 becomes 0 and 2:280/1.5 becomes 1, the
  // number that the `-P` of TEST must yield below.
  own("2:280/1");
  own("2:280/1.5");
  // Without this the NetArea, LocalArea and BadArea lines would be passed over, as the next test
  // shows.
  take_all_kinds();
  import(
      "; Squish areas\n"
      "EchoArea   TEST    C:\\MAIL\\TEST\\ -$ -P2:280/1.5 2:280/2\n"
      "echoarea   FIDOECHO /mail/fido\n"
      "EchoArea   MSGECHO /mail/msgecho -f 2:280/2\n"
      "NetArea    NETMAIL /mail/net -$\n"
      "LocalArea  LOCAL   /mail/local -$\n"
      "BadArea    BAD_MSGS /mail/bad\n"
      "DupeArea   DUPES   /mail/dupes\n"
      "EchoArea   NOPATH\n"
      "Echo X Y\n"  // ten characters or fewer: skipped
      "Origin     Somewhere over the rainbow\n");
  // The streamed element is evaluated only when the check fails, which is when the list has a
  // first element to show.
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // The list keeps the order of the lines. NOPATH has a tag but no path and yields no area, and
  // neither it nor the Origin line causes a message.
  EXPECT_EQ(tags(), (std::vector<std::string>{"TEST", "FIDOECHO", "MSGECHO", "NETMAIL", "LOCAL",
                                              "BAD_MSGS", "DUPES"}));
  AreaRecord* test = area("TEST");
  // The format has no description of its own, so the tag fills in.
  EXPECT_EQ(test->description, "TEST");
  // Backslashes are turned and the one at the end is dropped: `C:\MAIL\TEST\` becomes
  // `C:/MAIL/TEST`.
  EXPECT_EQ(test->path, "C:/MAIL/TEST");
  // `-$` is what makes the area Squish; the two echo areas without it below come out as Msg,
  // whether or not they carry another switch such as `-f`.
  EXPECT_EQ(test->base_type, kAreaSquish | kAreaEchomail);
  EXPECT_EQ(test->kind, kKindEchomail);
  EXPECT_EQ(test->aka, 1);
  EXPECT_EQ(area("FIDOECHO")->base_type, kAreaMsg | kAreaEchomail);
  EXPECT_EQ(area("MSGECHO")->base_type, kAreaMsg | kAreaEchomail);
  AreaRecord* net = area("NETMAIL");
  EXPECT_EQ(net->base_type, kAreaSquish | kAreaNetmail);
  EXPECT_EQ(net->kind, kKindNetmail);
  // Netmail differs from the dupes area below by the lowest bit: 0x101 against 0x100.
  EXPECT_EQ(net->default_attr, 0x101u);  // private
  EXPECT_EQ(area("LOCAL")->base_type, kAreaSquish | kAreaLocal);
  EXPECT_EQ(area("BAD_MSGS")->kind, kKindLocal);
  EXPECT_EQ(area("DUPES")->default_attr, 0x100u);
}

// The options are left at their defaults here, so three of the four lines are dropped, and without
// a message: leaving them out is a choice of the user, not a fault in the file.
TEST_F(SquishCfgTest, NetmailAndLocalAreasNeedTheirOptions) {
  import(
      "NetArea    NETMAIL /mail/net -$\n"
      "LocalArea  LOCAL   /mail/local -$\n"
      "BadArea    BAD_MSGS /mail/bad\n"
      "EchoArea   ECHO    /mail/echo -$\n");
  EXPECT_TRUE(captured_reports().empty());
  EXPECT_EQ(tags(), (std::vector<std::string>{"ECHO"}));
}

TEST_F(SquishCfgTest, UnknownOwnAddressIsReportedAndTheAreaStays) {
  own("2:280/1");
  import("EchoArea   TEST    /mail/test -$ -P2:280/1.9\n");
  ASSERT_EQ(captured_reports().size(), 1u);
  // `rfind` with position 0 can match only at the start, so this is a prefix test; what follows
  // the address in the message is left open.
  EXPECT_EQ(captured_reports()[0].rfind("Unknown AKA (2:280/1.9) referenced", 0), 0u);
  ASSERT_NE(area("TEST"), nullptr);
  // The address is not among the own ones, so the index stays at 0, which is also the index of
  // 2:280/1, the only address set here.
  EXPECT_EQ(area("TEST")->aka, 0);
}

// Each include is looked up from the directory of the file that names it: `sub\echoes.cfg` from
// the scratch directory, then plain `deeper.cfg` from `sub`, where alone it exists.
TEST_F(SquishCfgTest, IncludesNestRelativeToTheirFile) {
  std::filesystem::create_directory(dir.file("sub"));
  dir.write("sub/deeper.cfg", "EchoArea   DEEP    /mail/deep -$\n");
  dir.write("sub/echoes.cfg",
            "EchoArea   INNER   /mail/inner -$\n"
            "Include    deeper.cfg\n"
            "EchoArea   AFTER_DEEP /mail/after\n");
  import(
      "EchoArea   FIRST   /mail/first -$\n"
      "include    sub\\echoes.cfg\n"
      "EchoArea   LAST    /mail/last -$\n"
      "ArcMailAttach Yes\n");
  // An include is read at the point where it stands and its parent then goes on, so DEEP falls
  // between INNER and AFTER_DEEP, and LAST follows the whole of the included file.
  EXPECT_EQ(tags(), (std::vector<std::string>{"FIRST", "INNER", "DEEP", "AFTER_DEEP", "LAST"}));
  // ArcMailAttach is the last line of the outer file, so this also shows that the outer file was
  // read to its end after the includes.
  EXPECT_TRUE(option_set(opt_flags_kludge));
}

TEST_F(SquishCfgTest, AnIncludeOfItselfStopsWithAMessage) {
  dir.write("loop.cfg", "EchoArea   LOOPED  /mail/loop -$\nInclude    loop.cfg\n");
  import("Include    loop.cfg\n");
  // Reaching the depth limit gives one message in all, not one for each level on the way back, and
  // the program goes on.
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0].rfind("Includes nested too deeply: ", 0), 0u);
  // However often the line is read through the nested includes, the tag enters the list once.
  EXPECT_EQ(tags(), (std::vector<std::string>{"LOOPED"}));
}

TEST_F(SquishCfgTest, MissingFilesEndTheProgram) {
  config().squish_cfg = dir.file("nothere.cfg");
  // The statement runs in a child process, so its exit does not end the test run. The pattern is
  // matched against what the child wrote to stderr, which is why the parentheses are escaped.
  EXPECT_EXIT(import_squish_cfg(), ::testing::ExitedWithCode(kFatalExitCode),
              "Can't open squish.cfg! \\(.*nothere.cfg\\)");
  EXPECT_EXIT(import("include    missing.cfg\n"), ::testing::ExitedWithCode(kFatalExitCode),
              "Can't open squish include file! \\(.*missing.cfg\\)");
}

class AreasBbsTest : public testing::ImportTest {
 protected:
  // Unlike squish.cfg, which has a setting of its own, this file is named in a slot of
  // `import_paths`.
  void import(const std::string& text) {
    config().import_paths[slot_areas_bbs] = dir.write("areas.bbs", text);
    import_areas_bbs();
  }
};

// The lines cover what a path can be prefixed with and what must yield nothing. The header comes
// first because it is dropped whatever it holds, even when it looks like a complete area line.
TEST_F(AreasBbsTest, PrefixesFormatsAndTheHeaderLine) {
  import(
      "  ECHO.AS.HEADER  /mail/header\n"  // the first real line is the header
      "; a comment\n"
      "-- a line of dashes\n"
      "x\n"
      "/mail/msgarea   MSGAREA  2:280/1 2:280/2\n"
      "$/mail/squish\\  SQUISHAREA 2:280/1\n"
      "!/mail/jam      JAMAREA\n"
      "$!/mail/both    LATER_WINS\n"
      "12              BOARD12\n"
      "#/mail/passthru PASSTHRU\n"
      "P/mail/private  PRIVATEONE\n"
      "p/mail/private  PRIVATETWO\n"
      "/mail/notag\n");
  EXPECT_TRUE(captured_reports().empty());
  // Besides the header and the comments, the lines that leave no area are the single word `x`, the
  // `#` path, both cases of `P`, and the path without a tag. None of them is reported.
  EXPECT_EQ(tags(), (std::vector<std::string>{"MSGAREA", "SQUISHAREA", "JAMAREA", "LATER_WINS",
                                              "BOARD12"}));
  EXPECT_EQ(area("MSGAREA")->base_type, kAreaMsg | kAreaEchomail);
  EXPECT_EQ(area("MSGAREA")->kind, kKindEchomail);
  EXPECT_EQ(area("MSGAREA")->description, "MSGAREA");
  EXPECT_EQ(area("SQUISHAREA")->base_type, kAreaSquish | kAreaEchomail);
  // The `$` is taken off before the path is stored, and the trailing backslash goes as it does in
  // squish.cfg.
  EXPECT_EQ(area("SQUISHAREA")->path, "/mail/squish");
  EXPECT_EQ(area("JAMAREA")->base_type, kAreaJam | kAreaEchomail);
  // In `$!` both prefixes are read in turn and the last one sets the type, hence Jam and not
  // Squish.
  EXPECT_EQ(area("LATER_WINS")->base_type, kAreaJam | kAreaEchomail);
  // A path that is just a number stands for a Hudson board, and the number itself is kept as the
  // path.
  EXPECT_EQ(area("BOARD12")->base_type, kAreaHudson | kAreaEchomail);
  EXPECT_EQ(area("BOARD12")->path, "12");
}

TEST_F(AreasBbsTest, SquishPrefixTurnsAnEarlierMsgAreaIntoSquish) {
  // These two areas are defined through the reader of the main configuration, so they are in the
  // list before the import meets their tags.
  std::string line = "ECHOAREA \"Mine\" MINE /home/me/mine";
  ConfigReader().read_line(line, 1);
  line = "ECHOAREA \"Jam\" JAMMED /home/me/jammed -J";
  ConfigReader().read_line(line, 2);
  import(
      "header line of the system\n"
      "$/mail/mine mine\n"
      "$/mail/jammed JAMMED\n");
  AreaRecord* mine = area("MINE");
  ASSERT_NE(mine, nullptr);
  // The tag `mine` finds MINE despite its case. Only the base type changes: the path and
  // description given first are kept.
  EXPECT_EQ(mine->base_type, kAreaSquish | kAreaEchomail);
  EXPECT_EQ(mine->path, "/home/me/mine");
  EXPECT_EQ(mine->description, "Mine");
  // The `$` changes an earlier area only if it was Msg; one already declared as Jam stays Jam.
  EXPECT_EQ(area("JAMMED")->base_type, kAreaJam | kAreaEchomail);
  EXPECT_EQ(tags().size(), 2u);
}

TEST_F(AreasBbsTest, OwnAddressFromTheLinks) {
  own("2:280/1");
  own("2:280/1.1");
  import("header\n/mail/point POINTS -p2:280/1.1 2:280/1\n");
  ASSERT_NE(area("POINTS"), nullptr);
  // The address after `-p` decides. The plain link 2:280/1 is an own address too, with index 0,
  // but does not override it.
  EXPECT_EQ(area("POINTS")->aka, 1);
}

TEST_F(AreasBbsTest, FoundBesideSquishCfgOrReported) {
  std::filesystem::create_directory(dir.file("squish"));
  config().squish_cfg = dir.write("squish/squish.cfg", "AreasBBS   AREAS.BBS\n");
  dir.write("squish/AREAS.BBS", "header\n/mail/beside BESIDE\n");
  // With no usable configuration directory the file can only be found beside squish.cfg, which is
  // the lookup under test.
  config().config_dir = "/nonexistent-dir";
  import_squish_cfg();
  // The slot holds the name as written in squish.cfg; the directory is worked out only when the
  // import opens the file.
  EXPECT_EQ(config().import_paths[slot_areas_bbs], "AREAS.BBS");
  import_areas_bbs();
  EXPECT_EQ(tags(), (std::vector<std::string>{"BESIDE"}));

  // Takes away the directory that made the name resolvable. The same slot now leads to a message,
  // and the import returns instead of ending the program as a missing squish.cfg does.
  config().squish_cfg.clear();
  captured_reports().clear();
  import_areas_bbs();
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Can't open areas.bbs file! (AREAS.BBS)");
}

// A squish.cfg line with `-0` adds no area but puts its tag on the excluded list, which the
// areas.bbs import then consults. The order matters: squish.cfg has to be read first.
TEST_F(AreasBbsTest, SquishExclusionsSkipTheirTags) {
  config().squish_cfg = dir.write("squish.cfg",
                                  "EchoArea   HIDDEN  /mail/hidden -$ -0\n"
                                  "EchoArea   SHOWN   /mail/shown -$\n");
  import_squish_cfg();
  import(
      "header\n"
      "/mail/other hidden\n"
      "/mail/other2 VISIBLE\n");
  EXPECT_EQ(tags(), (std::vector<std::string>{"SHOWN", "VISIBLE"}));
  // The list survives both imports and is emptied only by the explicit call below. `hidden` in
  // areas.bbs was matched against it without regard to case.
  EXPECT_EQ(excluded_tags(), (std::vector<std::string>{"HIDDEN"}));
  free_excluded_tags();
  EXPECT_TRUE(excluded_tags().empty());
}

class Soup2SqTest : public testing::ImportTest {};

TEST_F(Soup2SqTest, NewsgroupsAndPostedArticles) {
  config().import_paths[slot_soup2sq] = dir.write("soup2sq.cfg",
                                                  "; Soup2SQ\n"
                                                  "Newsgroup comp.os.linux /news/linux\\ N\n"
                                                  "NEWSGROUP alt.mail.list /news/mlist x\n"
                                                  "Newsgroup no.flags.here /news/noflags\n"
                                                  "MovePostedArticles /news/posted\\\n"
                                                  "MovePostedArticles\n"
                                                  "SomethingElse with words\n");
  import_soup2sq();
  // The third word decides: `N` gives news and `x` mail, while a line without it gives no area.
  // MovePostedArticles gets a fixed tag, and without a path it is ignored like the unknown
  // keyword.
  EXPECT_EQ(tags(),
            (std::vector<std::string>{"comp.os.linux", "alt.mail.list", "Posted_articles"}));
  AreaRecord* news = area("comp.os.linux");
  EXPECT_EQ(news->base_type, kAreaSquish | kAreaNews);
  EXPECT_EQ(news->kind, kKindNews);
  EXPECT_EQ(news->path, "/news/linux");
  EXPECT_EQ(news->description, "comp.os.linux");
  EXPECT_EQ(area("alt.mail.list")->base_type, kAreaSquish | kAreaMail);
  EXPECT_EQ(area("alt.mail.list")->kind, kKindMail);
  AreaRecord* posted = area("Posted_articles");
  EXPECT_EQ(posted->description, "Soup2SQ posted articles");
  EXPECT_EQ(posted->base_type, kAreaSquish | kAreaNews);
  EXPECT_EQ(posted->path, "/news/posted");
}

// As with squish.cfg, a file that cannot be opened is fatal here, where areas.bbs only reports.
TEST_F(Soup2SqTest, MissingFileEndsTheProgram) {
  config().import_paths[slot_soup2sq] = dir.file("soup.cfg");
  EXPECT_EXIT(import_soup2sq(), ::testing::ExitedWithCode(kFatalExitCode),
              "Can't open Soup2SQ config! \\(.*soup.cfg\\)");
}

class ImportOrderTest : public testing::ImportTest {};

// SHARED is defined in all four files and SQUISHONLY in two, each time with another path, so the
// path that survives tells which file was read first.
TEST_F(ImportOrderTest, KetloCfgFirstThenSquishThenTheSlots) {
  dir.write("squish.cfg",
            "EchoArea   SHARED  /squish/shared -$\n"
            "EchoArea   SQUISHONLY /squish/only -$\n"
            "AreasBBS   areas.bbs\n");
  dir.write("areas.bbs",
            "header\n/bbs/shared SHARED\n/bbs/squishonly SQUISHONLY\n/bbs/own BBSONLY\n");
  dir.write("soup.cfg", "Newsgroup   SHARED /news/shared n\n");
  // The ECHOAREA line stands before the import keywords, and both file names are relative, to be
  // found in the configuration directory.
  dir.write("ketlo.cfg",
            "ECHOAREA \"Mine\" SHARED /ketlo/shared -J\n"
            "SQUISHCFG squish.cfg\n"
            "SOUP2SQCFG soup.cfg\n");
  RecordingChecklist checklist;
  read_config(dir.path(), &checklist);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  EXPECT_EQ(tags(), (std::vector<std::string>{"SHARED", "SQUISHONLY", "BBSONLY"}));
  EXPECT_EQ(area("SHARED")->path, "/ketlo/shared");
  EXPECT_EQ(area("SHARED")->base_type, kAreaJam | kAreaEchomail);
  EXPECT_EQ(area("SQUISHONLY")->path, "/squish/only");
  // The slots are freed once read.
  EXPECT_TRUE(config().squish_cfg.empty());
  // This slot was filled by the AreasBBS line of squish.cfg, not by ketlo.cfg.
  EXPECT_TRUE(config().import_paths[slot_areas_bbs].empty());

  const std::string mark(1, '\xFB');
  const std::string squish_label = "(" + dir.file("squish.cfg") + ")";
  // Looks for a call anywhere in the record, without regard to order, because reading the whole
  // configuration makes other calls as well.
  auto has = [&](const RecordingChecklist::Call& call) {
    for (const auto& c : checklist.calls)
      if (c == call) return true;
    return false;
  };
  EXPECT_TRUE(has({14, 7, 9, mark}));
  EXPECT_TRUE(has({16, 7, 9, mark}));
  EXPECT_TRUE(has({14, 7, -1, ""}));
  // The label shows the name as squish.cfg gives it, not the full path under which the file was
  // opened.
  EXPECT_TRUE(has({16, 25, 7, "(areas.bbs)"}));
}

TEST_F(ImportOrderTest, ProgressShowsTheFileSpinsEveryFifthLineAndTicks) {
  std::string lines;
  for (int i = 0; i < 11; ++i)
    lines += "EchoArea   AREA" + std::to_string(i) + " /mail/a" + std::to_string(i) + "\n";
  // The name alone has 43 characters, so the path exceeds the 31 that are shown before the dots,
  // whatever the scratch directory is called.
  const std::string long_name = "a-tosser-configuration-with-a-long-name.cfg";
  config().squish_cfg = dir.write(long_name, lines);
  RecordingChecklist checklist;
  run_tosser_imports(&checklist);
  const std::string path = dir.file(long_name);
  const std::string mark(1, '\xFB');
  std::vector<RecordingChecklist::Call> expected = {
      {14, 36, 7, "(" + path.substr(0, 31) + "..)"},
      {14, 7, -1, ""},  // lines 1, 6 and 11
      {14, 7, -1, ""},
      {14, 7, -1, ""},
      {14, 7, 9, mark},
  };
  EXPECT_EQ(checklist.calls, expected);

  checklist.calls.clear();
  config().import_paths[slot_areas_bbs] = dir.write("a.bbs", "header\n/x/y SHORT\n");
  run_tosser_imports(&checklist);
  // No call for 14 appears this time: the first run emptied the squish.cfg setting, so only
  // areas.bbs is read. Its two lines give one spin, and the path is short enough to be shown
  // whole.
  expected = {{16, 25, 7, "(" + dir.file("a.bbs") + ")"}, {16, 7, -1, ""}, {16, 7, 9, mark}};
  EXPECT_EQ(checklist.calls, expected);
}

// ketlo.cfg defines no area itself here, and the null checklist means that progress is not shown.
TEST_F(ImportOrderTest, AreasOnlyFromImportsAreEnough) {
  dir.write("areas.bbs", "header\n/bbs/one ONE\n");
  dir.write("ketlo.cfg", "AREASBBS areas.bbs\n");
  read_config(dir.path(), nullptr);
  EXPECT_EQ(tags(), (std::vector<std::string>{"ONE"}));
}

}  // namespace
}  // namespace ketlo

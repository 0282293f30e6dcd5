// The per-area greeting, sign-off and origin texts: where each format keeps them, how a file
// overrides the configured defaults, and that what the editing screen saves loads again.
#include "writer/area_texts.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "config/config.h"
#include "report_capture.h"
#include "temp_dir.h"
#include "writer/identity.h"

namespace ketlo::testing {
namespace {

// The defaults set here all differ from the texts the tests write to files, so a loaded value
// shows by itself whether it came from the configuration or from a file.
class AreaTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    Config& c = config();
    c.hello = "Hello %thisto!";
    c.rephello = "Hi %ffrom!";
    c.followhello = "Follow-up";
    c.signoff = "Bye";
    c.origin = "Default origin";
    // A Hudson area's path is only a board number, so its text file is looked for in this
    // directory.
    c.hudson_path = dir.path();
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    reset_program_state();
  }
  AreaRecord area(uint16_t base_type, const std::string& path) {
    AreaRecord a;
    a.base_type = base_type;
    a.path = path;
    // Loading an area's texts also selects its address, and the 3 lets a test see that this
    // happened.
    a.aka = 3;
    return a;
  }
  TempDir dir;
};

TEST_F(AreaTextsTest, FileNamesPerFormat) {
  EXPECT_EQ(area_text_files(area(kAreaSquish, "/b/ECHO")).texts, "/b/ECHO.SQT");
  EXPECT_EQ(area_text_files(area(kAreaSquish, "/b/ECHO")).origin, "/b/ECHO.SQO");
  EXPECT_EQ(area_text_files(area(kAreaJam, "/b/ECHO")).texts, "/b/ECHO.JTI");
  EXPECT_EQ(area_text_files(area(kAreaJam, "/b/ECHO")).origin, "/b/ECHO.JTO");
  // Squish and JAM add an extension to the area's path, while a Msg path is a directory in which
  // the two files have fixed names.
  EXPECT_EQ(area_text_files(area(kAreaMsg, "/b/net/")).texts, "/b/net/ketlo.dat");
  EXPECT_EQ(area_text_files(area(kAreaMsg, "/b/net/")).origin, "/b/net/origin");
  EXPECT_EQ(area_text_files(area(kAreaHudson, "12")).texts, dir.file("MSG12.KET"));
  // Hudson has no separate origin file, so the name is empty and the origin goes into the texts
  // file.
  EXPECT_EQ(area_text_files(area(kAreaHudson, "12")).origin, "");
}

TEST_F(AreaTextsTest, NoFilesGiveTheDefaultsAndTheAreasAddress) {
  load_area_texts(area(kAreaSquish, dir.file("ECHO")));
  const AreaTexts& t = area_texts();
  EXPECT_EQ(t.hello, "Hello %thisto!");
  EXPECT_EQ(t.rephello, "Hi %ffrom!");
  EXPECT_EQ(t.followhello, "Follow-up");
  EXPECT_EQ(t.signoff, "Bye");
  EXPECT_EQ(t.origin, "Default origin");
  EXPECT_EQ(current_identity().aka, 3);
}

TEST_F(AreaTextsTest, FileLinesOverrideDefaultMarksAndMissingLines) {
  // Two lines only: sign-off and follow-up hello are empty; "<DEFAULT>" in any case.
  dir.write("ECHO.JTI", "Dear %from,\nsome <DEFAULT> here\n");
  // The line is 150 characters long, and what loads is cut to kOriginTextMax.
  dir.write("ECHO.JTO", std::string(150, 'o') + "\n");
  load_area_texts(area(kAreaJam, dir.file("ECHO")));
  const AreaTexts& t = area_texts();
  EXPECT_EQ(t.rephello, "Dear %from,");
  // The mark stands for the whole line: "some" and "here" around it are dropped and the configured
  // hello is taken.
  EXPECT_EQ(t.hello, "Hello %thisto!");
  // A line missing from an existing file gives an empty text, not the default "Bye".
  EXPECT_EQ(t.signoff, "");
  EXPECT_EQ(t.followhello, "");
  EXPECT_EQ(t.origin, std::string(kOriginTextMax, 'o'));
}

TEST_F(AreaTextsTest, HudsonKeepsTheOriginFirstInTheTextsFile) {
  // Line order is origin, reply hello, hello, sign-off, follow-up hello; without the origin it is
  // also the order in the other formats.
  dir.write("MSG7.KET", "Board origin\nR\nH\nS\nF\n");
  load_area_texts(area(kAreaHudson, "7"));
  const AreaTexts& t = area_texts();
  EXPECT_EQ(t.origin, "Board origin");
  EXPECT_EQ(t.rephello, "R");
  EXPECT_EQ(t.hello, "H");
  EXPECT_EQ(t.signoff, "S");
  EXPECT_EQ(t.followhello, "F");
}

TEST_F(AreaTextsTest, SavedTextsLoadAgainInEveryFormat) {
  // The members are initialised in declaration order, which differs from the order of the lines in
  // the file.
  const AreaTexts saved{"hello", "rephello", "follow", "signoff", "origin"};
  for (const AreaRecord& a : {area(kAreaSquish, dir.file("SQ")), area(kAreaJam, dir.file("JM")),
                              area(kAreaMsg, dir.path()), area(kAreaHudson, "9")}) {
    ASSERT_EQ(save_area_texts(a, saved), 0);
    // Emptied between saving and loading, so the values checked below can only come from the
    // files.
    area_texts() = {};
    load_area_texts(a);
    const AreaTexts& t = area_texts();
    EXPECT_EQ(t.hello, "hello");
    EXPECT_EQ(t.rephello, "rephello");
    EXPECT_EQ(t.followhello, "follow");
    EXPECT_EQ(t.signoff, "signoff");
    EXPECT_EQ(t.origin, "origin");
  }
  EXPECT_EQ(read_file(dir.file("MSG9.KET")), "origin\nrephello\nhello\nsignoff\nfollow\n");
}

TEST_F(AreaTextsTest, UnwritableFileIsReported) {
  // The directory does not exist and saving does not create it.
  const AreaRecord a = area(kAreaSquish, dir.file("missing/SQ"));
  EXPECT_EQ(save_area_texts(a, AreaTexts{}), -1);
  // One report only: the origin file, which would fail in the same directory, adds no second one.
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Can't open " + dir.file("missing/SQ.SQT") + "!");
}

}  // namespace
}  // namespace ketlo::testing

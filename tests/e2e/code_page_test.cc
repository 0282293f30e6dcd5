// The demo's messages in their own letters on a UTF-8 terminal: CP866 and CP850 messages with
// the matching DISPLAYCODEPAGE, and a UTF-8 message on the default CP437 page and on CP866,
// where each character the page lacks is one replacement character.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/tmux_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;
using testing::TmuxSession;

class CodePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", dir_.path(),
                          std::filesystem::copy_options::recursive);
  }

  // ket386 on the demo with this display page (none: the default), in a UTF-8 locale, with
  // the area list on screen.
  std::unique_ptr<TmuxSession> start(const char* page) {
    if (page)
      std::ofstream(dir_.file("ketlo.cfg"), std::ios::app) << "DISPLAYCODEPAGE " << page << "\n";
    auto session = std::make_unique<TmuxSession>(
        "env LC_ALL=C.UTF-8 " + std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
    EXPECT_TRUE(testing::DemoCopyTest::wait_for_scanned_list(*session)) << session->capture();
    return session;
  }

  static void expect_shown(const TmuxSession& session, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
      EXPECT_TRUE(session.wait_for(text)) << text << "\n" << session.capture();
  }

  static void quit(TmuxSession& session) {
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
    session.send_keys("M-x");
    EXPECT_EQ(session.wait_exit(), 0);
  }

  TempDir dir_;
};

TEST_F(CodePageTest, Cp866ShowsTheRussianMessageAndTheCyrillicOfUtf8) {
  auto session = start("CP866");
  session->send_keys("Down Enter");
  ASSERT_TRUE(session->wait_for("Subj : Welcome to FIDO.GENERAL")) << session->capture();
  session->send_keys("Right Right Right Right");
  expect_shown(*session, {"Subj : Привет из Петербурга", "Привет всем!",
                          "Пишу из Петербурга. У нас уже выпал первый снег, а модем работает",
                          " * Origin: Белые ночи BBS (2:5030/1955)"});
  session->send_keys("C-End");
  // CP866 has the Cyrillic and the box lines, not the umlauts.
  expect_shown(*session, {"From : J?rgen Wei?", "Привет, Сергей! Ein Zeichen,", "  ┌──────────┐",
                          "  │ 2457/280 │"});
  quit(*session);
}

TEST_F(CodePageTest, Cp850ShowsTheFrenchMessage) {
  auto session = start("CP850");
  session->send_keys("Down Down Enter");
  ASSERT_TRUE(session->wait_for("Area: Retro computing (JAM)")) << session->capture();
  session->send_keys("Right Right");
  expect_shown(*session, {"From : Marc Dubois", "Très bien, the power supply is the usual suspect",
                          "À bientôt,"});
  quit(*session);
}

TEST_F(CodePageTest, Utf8OnTheDefaultPageKeepsWhatCp437HasAndOneReplacementForTheRest) {
  auto session = start(nullptr);
  session->send_keys("Down Enter");
  ASSERT_TRUE(session->wait_for("Subj : Welcome to FIDO.GENERAL")) << session->capture();
  session->send_keys("C-End");
  expect_shown(
      *session,
      {"From : Jürgen Weiß", "Subj : Grüße aus Köln ? UTF-8 im Echo",
       "Codepage des Bildschirms: Umlaute wie ä, ö, ü und ß, Akzente wie café und",
       "  ┌──────────┐",
       "\?\?\?\?\?\?, \?\?\?\?\?\?! Ein Zeichen, das die Codepage nicht kennt (\?, \? oder \?\?),",
       "wird zu genau einem Ersatzzeichen, und der Umbruch zählt Zeichen, nicht Bytes."});
  quit(*session);
}

}  // namespace
}  // namespace ketlo

// The area-texts screen: fields in order, a change kept and written only when the user says so.
#include "writer/area_texts_screen.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "writer/area_texts.h"

namespace ketlo::testing {
namespace {

class AreaTextsScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    area.base_type = kAreaJam | kAreaEchomail;
    area.path = dir.file("ECHO");
    area_texts() = {"hello", "rephello", "follow", "bye", "origin"};
  }
  void TearDown() override { ScreenTest::TearDown(); }
  TempDir dir;
  AreaRecord area;
};

TEST_F(AreaTextsScreen, ChangedTextIsSavedWhenConfirmed) {
  // Reply hello, hello: changed; Up from the follow-up hello goes back to the hello; Esc ends
  // (what Esc leaves is not taken); the question is answered yes.
  console().add_keys({kKeyEnd});
  console().type("!");
  console().add_keys({kKeyEnter, kKeyEnd});
  console().type("?");
  console().add_keys({kKeyEnter, kKeyUp, kKeyEnd});
  console().type("dropped");
  console().add_keys({kKeyEsc});
  console().type("y");
  edit_area_texts(area);
  EXPECT_TRUE(console().showed("Edit 'rephello' and 'hello' strings:"));
  EXPECT_TRUE(console().showed("Start followup with:"));
  EXPECT_TRUE(console().showed("Data changed. Save? [y/N]"));
  EXPECT_EQ(area_texts().rephello, "rephello!");
  EXPECT_EQ(area_texts().hello, "hello?");
  EXPECT_EQ(read_file(dir.file("ECHO.JTI")), "rephello!\nhello?\nbye\nfollow\n");
  EXPECT_EQ(read_file(dir.file("ECHO.JTO")), "origin\n");
}

TEST_F(AreaTextsScreen, DeclinedOrUnchangedWritesNothing) {
  console().add_keys({kKeyEnd});
  console().type("!");
  console().add_keys({kKeyEnter, kKeyEsc});
  console().type("n");
  edit_area_texts(area);
  EXPECT_TRUE(console().showed("Data changed. Save? [y/N]"));
  EXPECT_EQ(area_texts().rephello, "rephello");
  for (int i = 0; i < 5; ++i) console().add_key(kKeyEnter);
  edit_area_texts(area);
  EXPECT_EQ(console().keys_left(), 0u) << "nothing changed: no question";
  EXPECT_FALSE(std::filesystem::exists(dir.file("ECHO.JTI")));
}

}  // namespace
}  // namespace ketlo::testing

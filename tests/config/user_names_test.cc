// The user's names in effect: an empty configured name ends them for every check, and the
// checks that compare fewer names stop at their count.
#include "config/user_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "areas/personal.h"
#include "message/visibility.h"
#include "msgbase/msgbase.h"

namespace ketlo::testing {
namespace {

class UserNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_program_state(); }
  void TearDown() override { reset_program_state(); }
  void set_names(const std::vector<std::string>& names) {
    for (const std::string& name : names) config().names.push_back({name, 0});
  }
};

TEST_F(UserNamesTest, AnEmptyNameEndsTheNames) {
  set_names({"Joe User", "", "Hidden Name"});
  EXPECT_EQ(user_names().size(), 1u);
  EXPECT_TRUE(is_user_name("joe USER"));
  EXPECT_FALSE(is_user_name("Hidden Name"));
  EXPECT_FALSE(is_user_name(""));
  // The same rule for the personal scan and for private-mail hiding.
  EXPECT_FALSE(name_begins_with_user("Hidden Name"));
  MsgHeader header;
  header.attr = kAttrPrivate;
  header.from = "Someone";
  header.to = "Hidden Name";
  EXPECT_FALSE(may_see_header(header));
  header.to = "Joe User";
  EXPECT_TRUE(may_see_header(header));
}

TEST_F(UserNamesTest, AtMostTheNamesAskedFor) {
  for (int i = 1; i <= 11; ++i) set_names({"Name " + std::to_string(i)});
  EXPECT_TRUE(is_user_name("Name 11"));
  EXPECT_FALSE(is_user_name("Name 11", 10));
  EXPECT_TRUE(is_user_name("Name 10", 10));
  EXPECT_TRUE(user_names(0).empty());
  config().names.clear();
  EXPECT_FALSE(is_user_name("Name 1"));
}

}  // namespace
}  // namespace ketlo::testing

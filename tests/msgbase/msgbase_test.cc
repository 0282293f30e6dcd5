// The layer's dispatcher: the lock test, handle checks, the error texts, header copies.
#include "msgbase/msgbase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "peer_lock_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;

// The value given in share_ok doesn't survive the open: it goes in as 0 and comes back as 1,
// because the result of the lock test replaces it. The other settings pass through, with the third
// argument ending up in flags_kludge and the fourth in hudson_path.
TEST(MsgbaseOpen, LockTestDecidesWhetherLocksAreTaken) {
  TempDir dir;
  MsgBaseInit init;
  init.default_zone = 2;
  init.share_ok = 0;
  EXPECT_EQ(msgbase_open(init, dir.path(), 1, "/some/hudson/dir"), 0);
  EXPECT_EQ(msgbase_settings().share_ok, 1);
  EXPECT_EQ(msgbase_settings().default_zone, 2);
  EXPECT_EQ(msgbase_settings().flags_kludge, 1);
  EXPECT_EQ(msgbase_settings().hudson_path, "/some/hudson/dir");
  // The scratch file of the lock test must be gone once the open returns.
  EXPECT_FALSE(std::filesystem::exists(dir.file("locktest.~~~")));

  // Where the test file cannot be created the layer works without locks.
  EXPECT_EQ(msgbase_open(init, dir.file("missing"), 0, std::string(200, 'h')), 0);
  EXPECT_EQ(msgbase_settings().share_ok, 0);
  EXPECT_EQ(msgbase_settings().flags_kludge, 0);
  EXPECT_EQ(msgbase_settings().hudson_path, std::string(200, 'h'));  // never cut
  EXPECT_EQ(msgbase_close(), 0);
}

// The scratch file exists and is locked before the open, so the layer's own attempt meets a lock.
// Such a refusal also proves that locking works, hence share_ok is 1 here too.
TEST(MsgbaseOpen, ATestByteHeldByAnotherStartingProgramStillMeansLocksWork) {
  TempDir dir;
  std::string scratch = dir.write("locktest.~~~", "");
  testing::PeerLock other(scratch, 0);
  // Without a lock really held, the open would succeed the ordinary way and the case would prove
  // nothing.
  ASSERT_TRUE(other.held());
  EXPECT_EQ(msgbase_open(MsgBaseInit{}, dir.path(), 0, ""), 0);
  EXPECT_EQ(msgbase_settings().share_ok, 1);
}

TEST(MsgbaseHandles, BadHandlesFailWithCodeOneAndChangeNothing) {
  TempDir dir;
  msgbase_open(MsgBaseInit{}, dir.path(), 0, "");
  EXPECT_EQ(area_close(nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadHandle);
  EXPECT_EQ(msg_open(nullptr, kMsgRead, 1), nullptr);
  EXPECT_EQ(msg_close(nullptr), -1);
  EXPECT_EQ(msg_read(nullptr, nullptr, 0, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadHandle);

  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->signature, kAreaSignature);
  MsgHandle* message = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->signature, kMsgSignature);
  EXPECT_EQ(message->area, area);

  // A handle whose signature is wrong is refused, whatever it points to.
  message->signature = 0;
  EXPECT_EQ(msg_write(message, 0, nullptr, "x", 1, 1, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadHandle);
  // The length is unsigned, so a refused handle gives 0 rather than -1.
  EXPECT_EQ(msg_text_length(message), 0u);
  message->signature = kMsgSignature;
  area->signature = 0;
  // The message's own signature is valid again here, so this refusal comes from its area: a
  // message handle is only as good as the area behind it. The refused close releases nothing, as
  // the real close further down still succeeds.
  EXPECT_EQ(msg_close(message), -1);
  EXPECT_EQ(number_to_uid(area, 1), 0u);
  EXPECT_EQ(high_water_set(area, 1), -1);
  EXPECT_EQ(msgbase_error(), kErrBadHandle);
  // Both signatures must be back in place before the closes below, which would otherwise be
  // refused.
  area->signature = kAreaSignature;

  // Each call starts with a clean code.
  EXPECT_EQ(msg_get_pos(message), 0);
  // The code was still kErrBadHandle from the refused high_water_set, so a successful call has to
  // reset it.
  EXPECT_EQ(msgbase_error(), kErrNone);
  EXPECT_EQ(msg_close(message), 0);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgbaseErrors, TwentyOneTexts) {
  const char* const expected[] = {"No error information available",
                                  "Bad handle",
                                  "Bad file (corrupted)",
                                  "Out of memory",
                                  "Disk full",
                                  "File/Message doesn't exist",
                                  "Bad argument",
                                  "Still open msgs",
                                  "Error seeking file",
                                  "Error reading file",
                                  "Error writing file",
                                  "Invalid signature/id found",
                                  "Message board mismatch",
                                  "Message number mismatch",
                                  "Msginfo.bbs invalid",
                                  "Message is deleted",
                                  "Can't lock file",
                                  "Can't unlock file",
                                  "Can't open file",
                                  "Incorrect revision number",
                                  "Can't open Hudson base files"};
  // The code is the index into the table, so the order of the texts matters: code 1 gives "Bad
  // handle", code 5 "File/Message doesn't exist".
  for (uint16_t code = 0; code < 21; ++code) EXPECT_STREQ(msgbase_error_text(code), expected[code]);
  // 21 is the first code past the table and 0xFFFF the largest a uint16_t holds; both fall back to
  // the text of code 0.
  EXPECT_STREQ(msgbase_error_text(21), expected[0]);
  EXPECT_STREQ(msgbase_error_text(0xFFFF), expected[0]);
}

TEST(MsgbaseHeader, CopyOwnsItsListsAndFreeClearsAll) {
  MsgHeader source;
  source.from = "A";
  source.attr = kAttrPrivate;
  strlist_add(source.seenby_list, "1/1");
  strlist_add(source.request_list, "FILE", std::string_view("pw"));
  source.extra_fields = {1, 2, 3};
  MsgHeader copy;
  header_copy(source, copy);
  // Changing the source after the copy would show through if the two headers shared their lists.
  source.seenby_list[0].text = "changed";
  EXPECT_EQ(copy.seenby_list[0].text, "1/1");
  EXPECT_EQ(copy.request_list[0].extra, "pw");
  EXPECT_EQ(copy.extra_fields.size(), 3u);
  header_free(copy);
  EXPECT_TRUE(copy.from.empty());
  EXPECT_EQ(copy.attr, 0u);
  EXPECT_TRUE(copy.seenby_list.empty() && copy.request_list.empty() && copy.extra_fields.empty());

  std::string field;
  // Six characters are offered with a limit of 4, so "ef" is dropped.
  header_set_text(field, "abcdef", 6, 4);
  EXPECT_EQ(field, "abcd");
  // The text ends at the NUL although the length says 5, and it replaces the earlier "abcd"
  // instead of being appended.
  header_set_text(field, "ab\0cd", 5);
  EXPECT_EQ(field, "ab");
}

}  // namespace
}  // namespace ketlo

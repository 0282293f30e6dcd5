/*
 * Exercises the file and directory layer on real files, mostly inside a temporary directory that
 * the test makes for itself. Calls report success as zero, a count or a descriptor, and refusal as
 * a negative number. The steps within a test build on one another, so a line moved or dropped
 * changes what the later expectations see. The look-up tests go through resolve_name, which finds
 * the spelling on disk for a name given in another case, and the open, rename and delete calls are
 * expected to accept such names too.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "manual_clock.h"
#include "platform/directory.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;

TEST(File, ReadWriteSeekTruncateCommit) {
  TempDir dir;
  int fd = file_open(dir.file("a.dat"), FileAccess::read_write, kFileCreate);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(file_write(fd, "hello world", 11), 11);
  EXPECT_EQ(file_length(fd), 11);
  // The write left the position at 11, so without this seek the read would start at the end of the
  // file. From offset 6 five bytes are left, and the read returns 5 although 16 were asked for.
  EXPECT_EQ(file_seek(fd, 6, SEEK_SET), 6);
  char buffer[16] = {};
  EXPECT_EQ(file_read(fd, buffer, sizeof buffer), 5);
  // The comparison as a C string works because the buffer was zeroed: the read puts down five
  // letters and no terminator.
  EXPECT_STREQ(buffer, "world");
  // Writing one byte at offset 0 replaces the "h" in place, and the file becomes "Jello world"
  // with its length still 11.
  EXPECT_EQ(file_write_at(fd, 0, "J", 1), 1);
  EXPECT_EQ(file_read_at(fd, 0, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "Jello");
  // Cuts the file to "Jell"; the size by name after the close must agree with the length taken
  // through the descriptor.
  EXPECT_EQ(file_truncate(fd, 4), 0);
  EXPECT_EQ(file_length(fd), 4);
  EXPECT_EQ(file_commit(fd), 0);
  EXPECT_EQ(file_close(fd), 0);
  EXPECT_EQ(file_size(dir.file("a.dat")), 4);
}

TEST(File, OpenModesRefuseWhatTheyShould) {
  TempDir dir;
  EXPECT_LT(file_open(dir.file("missing"), FileAccess::read), 0);
  // The exclusive flag lets this call succeed because the name is still free; the same call
  // further down is refused because the file then exists.
  int fd = file_open(dir.file("new"), FileAccess::write, kFileCreate | kFileExclusive);
  ASSERT_GE(fd, 0);
  file_write(fd, "xyz", 3);
  file_close(fd);
  EXPECT_LT(file_open(dir.file("new"), FileAccess::write, kFileCreate | kFileExclusive), 0);
  // Opened without the create flag, so the file must already be there; its three bytes are gone as
  // soon as it is opened, with nothing written.
  fd = file_open(dir.file("new"), FileAccess::write, kFileTruncate);
  ASSERT_GE(fd, 0);
  file_close(fd);
  EXPECT_EQ(file_size(dir.file("new")), 0);
  fd = file_open(dir.file("new"), FileAccess::read);
  EXPECT_LT(file_write(fd, "x", 1), 0);  // read-only descriptor
  file_close(fd);
}

TEST(File, FindsExistingNamesIgnoringCase) {
  TempDir dir;
  ASSERT_EQ(make_directory(dir.file("Mail")), 0);
  dir.write("Mail/MSGINFO.BBS", "data");
  // Both the directory and the file name are spelt in another case here, so each part of the path
  // has to be matched against the disk.
  EXPECT_EQ(resolve_name(dir.file("mail/msginfo.bbs")), dir.file("Mail/MSGINFO.BBS"));
  int fd = file_open(dir.file("MAIL/MsgInfo.bbs"), FileAccess::read);
  ASSERT_GE(fd, 0);
  char buffer[4];
  EXPECT_EQ(file_read(fd, buffer, 4), 4);
  file_close(fd);
  // Creating with another case opens the existing file instead of making a second one.
  fd = file_open(dir.file("mail/msginfo.bbs"), FileAccess::read_write, kFileCreate);
  ASSERT_GE(fd, 0);
  file_close(fd);
  // One entry shows that the create flag did not add a "msginfo.bbs" beside "MSGINFO.BBS".
  EXPECT_EQ(list_directory(dir.file("Mail")).size(), 1u);
  // A path with no match comes back just as it was given, which lets a caller use the result to
  // create the file.
  EXPECT_EQ(resolve_name(dir.file("nothing/here")), dir.file("nothing/here"));
}

// The listings behind the look-ups are kept; every change of the directory must show, also
// one made within the same clock tick as the listing (a fresh directory) and one made after a
// listing of a directory that had not changed for a while (the listing is then kept).
TEST(File, CaseLookupsSeeEveryChangeOfTheDirectory) {
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled directory" : "fresh directory");
    TempDir dir;
    dir.write("AREA.SQD", "");
    {
      // The settled directory's look-ups happen three seconds later on a manual clock.
      std::optional<testing::ManualClock> clock;
      // The manual clock lives in the optional, so it ends with this block and the changes that
      // follow are made without it.
      if (settled) clock.emplace().advance(3000);
      // Asking for the missing name first makes the layer list the directory before AREA.SQL
      // exists; a listing reused wrongly would still report it missing after the write below.
      EXPECT_EQ(resolve_name(dir.file("area.sql")), dir.file("area.sql"));  // missing
      EXPECT_EQ(resolve_name(dir.file("area.sqd")), dir.file("AREA.SQD"));
    }
    dir.write("AREA.SQL", "x");
    EXPECT_EQ(resolve_name(dir.file("area.sql")), dir.file("AREA.SQL"));
    // The rename changes nothing but the case, so the number of entries stays the same and the new
    // spelling is the sole sign of the change.
    ASSERT_EQ(file_rename(dir.file("AREA.SQL"), dir.file("Area.Sql")), 0);
    EXPECT_EQ(resolve_name(dir.file("AREA.sql")), dir.file("Area.Sql"));
    ASSERT_EQ(file_delete(dir.file("Area.Sql")), 0);
    EXPECT_EQ(resolve_name(dir.file("area.sql")), dir.file("area.sql"));
    // A directory replaced by another of the same name is read afresh.
    std::filesystem::remove_all(dir.path());
    ASSERT_EQ(make_directory(dir.path()), 0);
    // AREA.SQD went with the old directory, so the name returns as asked; an old listing would
    // give the upper-case spelling.
    EXPECT_EQ(resolve_name(dir.file("area.sqd")), dir.file("area.sqd"));
    dir.write("area.SQD", "");
    EXPECT_EQ(resolve_name(dir.file("AREA.sqd")), dir.file("area.SQD"));
    // A directory spelt in another case is resolved on the way.
    ASSERT_EQ(make_directory(dir.file("Sub")), 0);
    dir.write("Sub/LastRead", "");
    EXPECT_EQ(resolve_name(dir.file("SUB/lastread")), dir.file("Sub/LastRead"));
    // The slash at the end is kept while the directory's name before it is corrected.
    EXPECT_EQ(resolve_name(dir.file("sub/")), dir.file("Sub/"));
  }
}

TEST(File, DeleteRenameTouchTimeAndSpace) {
  TempDir dir;
  dir.write("one", "1");
  EXPECT_EQ(file_rename(dir.file("ONE"), dir.file("two")), 0);
  EXPECT_FALSE(file_exists(dir.file("one")));
  EXPECT_TRUE(file_exists(dir.file("two")));
  // A time far in the past, so that the touch below must give a later one without any waiting.
  EXPECT_EQ(file_set_time(dir.file("two"), 1000000), 0);
  EXPECT_EQ(file_time(dir.file("two")), 1000000);
  EXPECT_EQ(file_touch(dir.file("two")), 0);
  EXPECT_GT(file_time(dir.file("two")), 1000000);
  // Touching a name that does not exist creates the file.
  EXPECT_EQ(file_touch(dir.file("signal.now")), 0);
  EXPECT_TRUE(file_exists(dir.file("signal.now")));
  EXPECT_EQ(file_delete(dir.file("TWO")), 0);
  EXPECT_FALSE(file_exists(dir.file("two")));
  EXPECT_LT(file_delete(dir.file("two")), 0);
  EXPECT_GT(free_space(dir.path()), 0u);
  EXPECT_TRUE(is_directory(dir.path()));
}

TEST(Directory, DosMasks) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"1.MSG", "*.msg", true},
      {"12.msg", "?.msg", false},
      {"12.msg", "??.MSG", true},
      {"readme", "*.*", true},
      {"readme", "read*", true},
      {"readme", "*.txt", false},
      {"a.b.c", "*.c", true},
      {"ketlo0.tag", "ketlo?.tag", true},
      {"KETLO", "ketlo.*", true},
      {"x", "", false},
      {"", "*", true},
  };
  // A question mark stands for exactly one character, so "?.msg" refuses "12.msg". A star also
  // runs across dots, as in "a.b.c", and a ".*" at the end accepts a name without a dot. An empty
  // mask matches no "x", while "*" matches even the empty name.
  for (const Case& c : cases)
    EXPECT_EQ(dos_mask_match(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(Directory, ListsMatchingEntriesSorted) {
  TempDir dir;
  // Written in the opposite order to the expected one, so the listing has to sort; "lastread" is
  // there to be left out by the mask.
  dir.write("3.msg", "x");
  dir.write("1.MSG", "xy");
  dir.write("lastread", "");
  make_directory(dir.file("sub.msg"));
  auto entries = list_directory(dir.path(), "*.msg");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "1.MSG");
  EXPECT_EQ(entries[0].size, 2);
  EXPECT_EQ(entries[1].name, "3.msg");
  // A directory whose name fits the mask is listed along with the files, so callers that want
  // files must look at is_directory.
  EXPECT_TRUE(entries[2].is_directory);
  EXPECT_TRUE(list_directory(dir.file("missing")).empty());
}

}  // namespace
}  // namespace ketlo

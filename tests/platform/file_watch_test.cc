#include "platform/file_watch.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "manual_clock.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ManualClock;
using testing::TempDir;
using ::testing::UnorderedElementsAre;

void append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

void touch(const std::string& path) {
  const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// inotify queues the event before the writer's call returns: no waiting is needed.
TEST(FileWatch, InotifyReportsTheWatchedFilesOnlyEachOnce) {
  TempDir dir;
  const std::string index = dir.write("ECHO.SQI", "");
  dir.write("ECHO.SQD", "");
  FileWatch watch;
  watch.watch_file(dir.file("echo.sqi"), 1);  // the configuration's case differs
  watch.watch_file(dir.file("sema.flg"), 2);  // not there yet
  ASSERT_FALSE(watch.polling());
  EXPECT_THAT(watch.take_changes(), IsEmpty());

  append(dir.file("ECHO.SQD"), "text");  // the data file alone tells nothing new
  EXPECT_THAT(watch.take_changes(), IsEmpty());
  append(index, "12 bytes....");
  append(index, "12 bytes....");
  EXPECT_THAT(watch.take_changes(), ElementsAre(1));
  EXPECT_THAT(watch.take_changes(), IsEmpty());

  dir.write("sema.flg", "");  // created
  EXPECT_THAT(watch.take_changes(), ElementsAre(2));
  touch(dir.file("sema.flg"));  // touched again
  EXPECT_THAT(watch.take_changes(), ElementsAre(2));
  std::filesystem::rename(dir.file("sema.flg"), dir.file("gone"));
  EXPECT_THAT(watch.take_changes(), ElementsAre(2));
}

TEST(FileWatch, InotifyDirectoryReportsFilesWithTheSuffix) {
  TempDir dir;
  const std::string area = dir.path() + "/netmail";
  std::filesystem::create_directory(area);
  FileWatch watch;
  watch.watch_directory(area, ".msg", 7);
  std::ofstream(area + "/lastread") << "xx";  // the reader's own pointer file
  EXPECT_THAT(watch.take_changes(), IsEmpty());
  std::ofstream(area + "/5.MSG") << "message";
  EXPECT_THAT(watch.take_changes(), ElementsAre(7));
  std::filesystem::remove(area + "/5.MSG");
  EXPECT_THAT(watch.take_changes(), ElementsAre(7));
}

// A directory that does not exist cannot be watched by inotify; it is polled, and so is every
// path when polling is forced (as on a network file system).
TEST(FileWatch, PollComparesSizeAndTimeEveryInterval) {
  ManualClock clock;
  TempDir dir;
  const std::string later = dir.path() + "/later";
  const std::string index = dir.write("a.jdx", "");
  FileWatch watch(1000, /*force_poll=*/true);
  watch.watch_file(index, 1);
  watch.watch_directory(dir.path(), ".msg", 2);
  watch.watch_file(later + "/b.sqi", 3);
  ASSERT_TRUE(watch.polling());
  EXPECT_THAT(watch.take_changes(), IsEmpty());

  append(index, "record..");
  std::ofstream(dir.file("1.msg")) << "m";
  std::filesystem::create_directory(later);
  std::ofstream(later + "/b.sqi") << "x";
  clock.advance(999);
  EXPECT_THAT(watch.take_changes(), IsEmpty());  // not due yet
  clock.advance(1);
  EXPECT_THAT(watch.take_changes(), UnorderedElementsAre(1, 2, 3));
  clock.advance(1000);
  EXPECT_THAT(watch.take_changes(), IsEmpty());

  std::filesystem::remove(index);  // a removal counts too, and changes the directory's time
  clock.advance(1000);
  EXPECT_THAT(watch.take_changes(), UnorderedElementsAre(1, 2));
}

TEST(FileWatch, MissingDirectoryFallsBackToPolling) {
  TempDir dir;
  FileWatch watch;
  watch.watch_file(dir.path() + "/nowhere/x.sqi", 1);
  EXPECT_TRUE(watch.polling());
}

}  // namespace
}  // namespace ketlo

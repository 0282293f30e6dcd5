// The file lists of netmail: a long list of attached or requested files sent ahead in parts
// that fit the 71-character subject (not in JAM), the short form of a long path, and the file
// names the request command collects from a message text.
#include "writer/file_lists.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "format_param.h"
#include "layer_util.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "writer/file_request.h"
#include "writer/identity.h"

namespace ketlo::testing {
namespace {

class SplitFileMessages : public ScreenTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    own_addresses().list[0] = {2, 280, 1, 0};
    own_addresses().count = 1;
    open_layer_with_locks(dir.path(), dir.path());
    fill_test_area(net, GetParam().type, kKindNetmail, "NETMAIL", dir.path(), 1);
    base = area_open(net.path, kAreaOpenOrCreate, net.base_type);
    ASSERT_NE(base, nullptr);
    MsgHeader& h = record.header;
    h.from = "Rita Roe";
    h.to = "Heidi Hub";
    h.orig = {2, 280, 1, 0};
    h.dest = {2, 280, 2, 0};
    h.attr = kAttrLocal | kAttrFileAttached;
  }
  void TearDown() override {
    if (base) area_close(base);
    ScreenTest::TearDown();
  }
  bool jam() const { return GetParam().type & kAreaJam; }
  // The file lists of the messages stored so far (outside JAM read back from the subject).
  std::vector<std::string> sent() {
    std::vector<std::string> subjects;
    for (uint32_t n = 1; n <= base->high_msg; ++n) {
      std::optional<StoredMessage> m = load(base, n);
      if (!m) continue;
      std::string files;
      for (const StringItem& item : m->header.attach_list)
        files += (files.empty() ? "" : " ") + item.text;
      subjects.push_back(files);
      EXPECT_TRUE(m->header.attr & kAttrFileAttached);
      EXPECT_EQ(m->text, "");
    }
    return subjects;
  }

  TempDir dir;
  AreaRecord net;
  MsgArea* base = nullptr;
  MessageRecord record;
};

// FILE01.ZIP … FILE10.ZIP: 12 characters each ("/f/FILE01.ZIP").
void ten_files(StringList& list) {
  for (int i = 1; i <= 10; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/f/FILE%02d.ZIP", i);
    strlist_add(list, name);
  }
}

TEST_P(SplitFileMessages, AtTheEndOfTheHeaderTheFirstFiveGoAheadOutsideJam) {
  ten_files(record.header.attach_list);
  split_file_messages(record, base, net, true);
  if (jam()) {
    EXPECT_TRUE(sent().empty()) << "JAM takes any number of files";
    EXPECT_EQ(record.header.attach_list.size(), 10u);
    return;
  }
  // 5 x 12 + 4 blanks = 64; a sixth would pass 70.
  EXPECT_EQ(sent(), std::vector<std::string>{
                        "/f/FILE01.ZIP /f/FILE02.ZIP /f/FILE03.ZIP /f/FILE04.ZIP /f/FILE05.ZIP"});
  ASSERT_EQ(record.header.attach_list.size(), 5u);
  EXPECT_EQ(record.header.attach_list[0].text, "/f/FILE06.ZIP");
  EXPECT_EQ(net.written, 1);
}

TEST_P(SplitFileMessages, AFileRequestIsSentWholeInParts) {
  record.header.attr = kAttrLocal | kAttrFileRequest;
  for (const char* name : {"NODELIST.Z12", "BIGFILE.ZIP"})
    strlist_add(record.header.request_list, name);
  // A name and its password count the name, the password and 2: this one (71) alone passes 70
  // and goes in a message of its own.
  strlist_add(record.header.request_list, std::string(40, 'L'), std::string(29, 'p'));
  strlist_add(record.header.request_list, "LAST.TXT", std::string("pw"));
  split_file_messages(record, base, net, false);
  std::vector<std::string> subjects;
  for (uint32_t n = 1; n <= base->high_msg; ++n) {
    std::optional<StoredMessage> m = load(base, n);
    if (!m) continue;  // *.MSG numbers may have gaps
    EXPECT_TRUE(m->header.attr & kAttrFileRequest);
    std::string files;
    for (const StringItem& item : m->header.request_list)
      files += (files.empty() ? "" : " ") + item.text + (item.extra ? "!" + *item.extra : "");
    subjects.push_back(files);
  }
  if (jam()) {
    ASSERT_EQ(subjects.size(), 1u) << "JAM sends the record as it is";
    EXPECT_EQ(subjects[0], "NODELIST.Z12 BIGFILE.ZIP " + std::string(40, 'L') + "!" +
                               std::string(29, 'p') + " LAST.TXT!pw");
    return;
  }
  ASSERT_EQ(subjects.size(), 3u);
  EXPECT_EQ(subjects[0], "NODELIST.Z12 BIGFILE.ZIP");
  EXPECT_EQ(subjects[1], std::string(40, 'L') + "!" + std::string(29, 'p'));
  EXPECT_EQ(subjects[2], "LAST.TXT!pw");
}

INSTANTIATE_TEST_SUITE_P(Formats, SplitFileMessages,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortenPath, LongPathsKeepTheStartOfTheirDirectoryAndTheirName) {
  const struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"/home/rita/outgoing/archives/NODELIST.ZIP", "/home/rita/o../NODELIST.ZIP"},
      {"/home/rita/outgoing/a_very_long_file_name.tar.gz", "/home/../a_very_long_fil.gz"},
      {"/srv/files/spool/README_FIRST_PLEASE", "/srv/file../README_FIRST_PL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shorten_path(c.path), c.shown) << c.path;
    EXPECT_LE(shorten_path(c.path).size(), 27u);
  }
}

TEST(CollectFileNames, ArchiveNamesOfAtMostEightCharactersAreCollectedOnce) {
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"Get NODELIST.Z12, FOO.ZIP and README.TXT!", {"NODELIST.Z12", "FOO.ZIP", "README.TXT"}},
      {"NINECHARS.ZIP is long, LOG.00 and NOTES.doc are no archives", {}},
      {"(pics.gif) [tunes.wav] 'a.A99' \"b.rar\"", {"pics.gif", "tunes.wav", "a.A99", "b.rar"}},
      {"FOO.ZIP foo.zip FOO.ZIPPED FOO.ZIP.", {"FOO.ZIP"}},
      {".ZIP alone, x. zip, end with y.zi", {}},
      // Names that could lead out of a directory or read as options are never offered.
      {"../etc/pw.zip /tmp/x.arj a\\b.zip -rf.zip c/d.lzh ok.zip", {"ok.zip"}},
  };
  for (const auto& c : cases) {
    std::vector<FileCandidate> list;
    collect_file_names(c.text, list);
    std::vector<std::string> names;
    for (const FileCandidate& candidate : list) {
      names.push_back(candidate.name);
      EXPECT_FALSE(candidate.selected);
    }
    EXPECT_EQ(names, c.names) << c.text;
  }
}

}  // namespace
}  // namespace ketlo::testing

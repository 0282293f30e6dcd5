// A header rewritten in place (a message marked received, say) changes only the bytes the
// change needs: dates keep their odd second, fields the layer does not know and the bytes
// behind the end of a text stay as another program wrote them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "layer_util.h"
#include "msgbase/jam_util.h"
#include "msgbase/squish_util.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// Where the stored header of a format's first message lies.
struct Place {
  std::string file;
  int64_t offset = 0;
  size_t size = 0;
};

void patch(const std::string& path, int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(HeaderRewrite, MarkingReceivedChangesOnlyTheAttributeBytes) {
  struct Case {
    const char* name;
    uint16_t type;
    Place (*place)(const TempDir& dir);
    // Bytes another program left, relative to the header: (offset, bytes).
    std::vector<std::pair<int64_t, std::string>> foreign;
    std::pair<size_t, size_t> attr;  // offset and size of the attribute bytes
  };
  const Case cases[] = {
      {"*.MSG",
       kAreaMsg | kAreaLocal,
       [](const TempDir& dir) {
         return Place{dir.file("base/1.msg"), 0, 190};
       },
       {{144, std::string("03 Dec 26  19:20:31", 20)},  // the date text with an odd second
        {170, "\x34\x12"},                              // the cost
        {80, std::string("\0junk", 5)}},                // behind the end of the subject
       {186, 2}},
      {"Squish",
       kAreaSquish | kAreaEchomail,
       [](const TempDir& dir) {
         return Place{dir.file("base.sqd"), read_index_file(dir.file("base"))[0].frame + 28, 238};
       },
       {{218, std::string("03 Dec 26  19:20:31", 20)}, {84, std::string("\0junk", 5)}},
       {0, 4}},
      {"Hudson",
       kAreaHudson | kAreaLocal,
       [](const TempDir& dir) {
         return Place{dir.file("msghdr.bbs"), 0, 187};
       },
       {{6, "\x07\x00"},   // times read
        {22, "\x34\x12"},  // the cost
        {125, "junk"}},    // behind the end of the subject's counted text
       {24, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    open_layer_with_locks(dir.path(), dir.path());
    const bool hudson = c.type & kAreaHudson;
    const std::string name = hudson ? "1" : dir.file("base");
    if (c.type & kAreaMsg) std::filesystem::create_directory(name);
    MsgArea* area = area_open(name, kAreaOpenOrCreate, c.type);
    ASSERT_NE(area, nullptr);
    MsgHeader h = simple_header("Sender", "Sysop", "one");
    h.attr = kAttrLocal;
    const uint32_t number = store(area, h, "text\r");
    ASSERT_NE(number, 0u);
    const Place place = c.place(dir);
    for (const auto& [offset, bytes] : c.foreign) patch(place.file, place.offset + offset, bytes);
    const std::string before = file_bytes(place.file, place.offset, place.size);

    MsgHandle* m = msg_open(area, kMsgReadRewrite, static_cast<int32_t>(number));
    ASSERT_NE(m, nullptr);
    MsgHeader got;
    ASSERT_EQ(msg_read(m, &got, 0, 0, nullptr, 0, nullptr), 0);
    got.attr |= kAttrReceived;
    EXPECT_EQ(msg_write(m, 0, &got, nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(msg_close(m), 0);
    const std::string after = file_bytes(place.file, place.offset, place.size);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const bool attribute = i >= c.attr.first && i < c.attr.first + c.attr.second;
      if (!attribute) {
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
      }
    }
    EXPECT_NE(after.substr(c.attr.first, c.attr.second),
              before.substr(c.attr.first, c.attr.second));
    std::optional<StoredMessage> back = load(area, number);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->header.attr & kAttrReceived);
    EXPECT_EQ(area_close(area), 0);
  }
}

}  // namespace
}  // namespace ketlo::testing

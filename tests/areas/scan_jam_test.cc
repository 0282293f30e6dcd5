// The JAM index scan: counts from the header start, one pass over the index and the last-read
// file, and the fall-back to the layer when the index cannot make up the header's count.
#include "areas/scan_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "areas/area_line.h"
#include "areas/open_and_count.h"
#include "areas/scan.h"
#include "config/config.h"
#include "msgbase/jam.h"
#include "scan_util.h"

namespace ketlo::testing {
namespace {

// The fixed header of a .jhr file (the scan reads its first 24 bytes).
std::string jam_header(uint32_t active, uint32_t base) {
  std::string bytes = "JAM" + std::string(1, '\0') + u32s({1797940821, 1, active, 0, base});
  return bytes + std::string(1024 - bytes.size(), '\0');
}

std::string lastread_record(const std::string& name, uint32_t last, uint32_t highest) {
  return u32s({jam_crc(name), jam_crc(name), last, highest});
}

class JamScan : public ScanScreenTest {
 protected:
  AreaRecord area(const std::string& name) {
    AreaRecord a;
    a.path = dir_.file(name);
    a.base_type = kAreaJam | kAreaEchomail;
    return a;
  }

  // A base of `active` messages numbered from `base`, indexed one record each.
  AreaRecord base(uint32_t active, uint32_t base, const std::string& lastread) {
    dir_.write("area.jhr", jam_header(active, base));
    dir_.write("area.jdx", std::string(active * 8, '\0'));
    dir_.write("area.jlr", lastread);
    return area("area");
  }
};

TEST_F(JamScan, BaseNumberAboveOneAndTheLastReadRecord) {
  struct Case {
    const char* what;
    std::string jlr;
    bool highest_field;
    int32_t lastread;
  };
  const std::string other = lastread_record("Somebody Else", 105, 105);
  const Case cases[] = {
      {"last read below the base", lastread_record(kScanUser, 50, 50), false, 99},
      {"inside the base", other + lastread_record(kScanUser, 104, 104), false, 104},
      {"beyond the highest", lastread_record(kScanUser, 500, 500), false, 109},
      // As the layer counts it: all ten are new (not 109, as a last-read 0 would say).
      {"no record for the user", other, false, 99},
      {"last-read field", lastread_record(kScanUser, 102, 107), false, 102},
      {"high-read field", lastread_record(kScanUser, 102, 107), true, 107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.highest_field)
      config().option_flags &= ~opt_jam_lastread_field;
    else
      config().option_flags |= opt_jam_lastread_field;
    AreaRecord a = base(10, 100, c.jlr);
    EXPECT_EQ(scan_from_index(a, 0), IndexScan::counted);
    EXPECT_EQ(a.scanned, 1);
    EXPECT_EQ(a.high_msg, 109);
    EXPECT_EQ(a.low_msg, 100);
    EXPECT_EQ(a.msg_count, 10);
    EXPECT_EQ(a.lastread, c.lastread);
  }
}

TEST_F(JamScan, EmptyBasesCountAsEmptyAndUnreadableOnesAreMarked) {
  AreaRecord empty = base(0, 1, "");
  EXPECT_EQ(scan_from_index(empty, 0), IndexScan::counted);
  EXPECT_EQ(empty.scanned, 1);
  EXPECT_EQ(empty.high_msg, 0);
  EXPECT_EQ(empty.unreadable, 0);
  // A missing base and a header cut short are left to the layer, which says why; the list
  // marks them instead of showing them empty.
  AreaRecord missing = area("none");
  dir_.write("short.jhr", "JAM");
  AreaRecord short_header = area("short");
  for (AreaRecord* a : {&missing, &short_header}) {
    SCOPED_TRACE(a->path);
    EXPECT_EQ(scan_from_index(*a, 0), IndexScan::open_it);
    open_and_count(*a);
    EXPECT_EQ(a->scanned, 1);
    EXPECT_EQ(a->msg_count, 0);
    EXPECT_NE(a->unreadable, 0);
    EXPECT_NE(area_line(*a).find("      ?      ?"), std::string::npos) << area_line(*a);
  }
}

// hpt's base after GoldED+ deleted message 4: seven index records, six active messages, the
// deleted one's record without its CRC. It is counted from the index as the layer counts it:
// six messages, the highest 7, last read 5, two new (GoldED+: "of 7", two left). crashmail's
// base matches its header.
TEST_F(JamScan, DeletedMessagesAreCountedFromTheIndexAsTheLayerCountsThem) {
  copy_fixture("lastread/jam", dir_.path());
  AreaRecord& hpt = add_area("HPT", dir_.file("echo"), kAreaJam);
  const std::string cm_dir = dir_.file("cm");
  std::filesystem::create_directory(cm_dir);
  copy_fixture("jam", cm_dir);
  AreaRecord& crashmail = add_area("CM", cm_dir + "/echo_cm", kAreaJam);
  struct Expected {
    AreaRecord* area;
    int32_t msg_count, high_msg, lastread, unread;
  };
  for (const Expected& e : {Expected{&hpt, 6, 7, 5, 2}, Expected{&crashmail, 6, 6, 0, 6}}) {
    SCOPED_TRACE(e.area->path);
    AreaRecord by_index = same_base(*e.area);
    ASSERT_EQ(scan_from_index(by_index, 0), IndexScan::counted);
    AreaRecord by_layer = same_base(*e.area);
    open_and_count(by_layer);
    for (const AreaRecord* a : {&by_index, &by_layer}) {
      EXPECT_EQ(a->msg_count, e.msg_count);
      EXPECT_EQ(a->high_msg, e.high_msg);
      EXPECT_EQ(a->low_msg, 1);
      EXPECT_EQ(a->lastread, e.lastread);
      EXPECT_EQ(a->unread, e.unread);
    }
  }
}

// Index records without a CRC that the active count cannot settle (a message to an empty name
// beside a deleted one) are settled by their headers' deleted bit; an index that cannot make up
// the active count is left to the layer.
TEST_F(JamScan, CandidatesAreSettledByTheirHeaders) {
  // Messages 1-4; 2 is deleted, 3 is addressed to nobody; both lost their CRC in the index.
  const uint32_t deleted = 0x80000000;
  std::string jhr = jam_header(3, 1);
  std::string jdx;
  for (uint32_t n = 1; n <= 4; ++n) {
    jdx += u32s({n == 2 || n == 3 ? 0xFFFFFFFFu : 7u, static_cast<uint32_t>(jhr.size())});
    std::string header = "JAM" + std::string(1, '\0') + u32s({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, n});
    header += u32s({n == 2 ? deleted : 0u});
    jhr += header + std::string(76 - header.size(), '\0');
  }
  dir_.write("area.jhr", jhr);
  dir_.write("area.jdx", jdx);
  dir_.write("area.jlr", lastread_record(kScanUser, 2, 2));
  config().option_flags |= opt_jam_lastread_field;
  AreaRecord by_index = area("area");
  ASSERT_EQ(scan_from_index(by_index, 0), IndexScan::counted);
  EXPECT_EQ(by_index.msg_count, 3);
  EXPECT_EQ(by_index.high_msg, 4);
  EXPECT_EQ(by_index.lastread, 2);
  EXPECT_EQ(by_index.unread, 2);

  dir_.write("area.jhr", jam_header(5, 1) + jhr.substr(1024));
  AreaRecord short_index = area("area");
  EXPECT_EQ(scan_from_index(short_index, 0), IndexScan::open_it);
}

}  // namespace
}  // namespace ketlo::testing

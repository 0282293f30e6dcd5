// The JAM header scan: counts from the header start, the index size and the last-read file,
// and the fall-back to the layer when the index does not match the header.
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

// hpt's base after GoldED+ deleted message 4: seven index records, six active messages. The
// header cannot be trusted, so the scan opens the base: six messages, the highest 7, last read
// 5 (GoldED+: "of 7", two left). crashmail's base matches its header and is counted from it,
// as the layer counts it.
TEST_F(JamScan, IndexSizeThatDisagreesIsCountedThroughTheLayer) {
  copy_fixture("lastread/jam", dir_.path());
  AreaRecord& hpt = add_area("HPT", dir_.file("echo"), kAreaJam);
  AreaRecord probe = same_base(hpt);
  EXPECT_EQ(scan_from_index(probe, 0), IndexScan::open_it);
  const std::string cm_dir = dir_.file("cm");
  std::filesystem::create_directory(cm_dir);
  copy_fixture("jam", cm_dir);
  AreaRecord& crashmail = add_area("CM", cm_dir + "/echo_cm", kAreaJam);
  AreaRecord by_header = same_base(crashmail);
  EXPECT_EQ(scan_from_index(by_header, 0), IndexScan::counted);

  scan_areas(area_list().head, 0, 0);
  EXPECT_EQ(hpt.scanned, 1);
  EXPECT_EQ(hpt.msg_count, 6);
  EXPECT_EQ(hpt.high_msg, 7);
  EXPECT_EQ(hpt.low_msg, 1);
  EXPECT_EQ(hpt.lastread, 5);
  AreaRecord by_layer = same_base(crashmail);
  open_and_count(by_layer);
  for (const AreaRecord* a : {&by_header, &by_layer, &crashmail}) {
    EXPECT_EQ(a->msg_count, 6);
    EXPECT_EQ(a->high_msg, 6);
    EXPECT_EQ(a->low_msg, 1);
    EXPECT_EQ(a->lastread, 0);
  }
}

}  // namespace
}  // namespace ketlo::testing

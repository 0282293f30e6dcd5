// What the scan tests share: a clean program state with the user's names, areas in the area
// list, copies of the fixture bases, and small index files written byte by byte.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"
#include "screen_test_util.h"
#include "temp_dir.h"

namespace ketlo::testing {

// The user of the fixtures (GoldED+ wrote their last-read files for him).
inline constexpr const char* kScanUser = "Sysop Test";

// Config, layer, area list and last-read cache back to their defaults, the user's names set
// with their index values, the layer opened on dir (which is also the Hudson directory),
// reports kept instead of shown.
void reset_scan_state(const std::string& dir, const std::vector<std::string>& names = {kScanUser});

// The reports shown since the last reset.
const std::vector<std::string>& scan_reports();

// Copies tests/fixtures/<folder> (files only) into dir, writable; returns dir.
std::string copy_fixture(const std::string& folder, const std::string& dir);

// Appends an area of this format (kAreaMsg, kAreaSquish, kAreaJam, kAreaHudson) as an echomail
// area to the list.
AreaRecord& add_area(const std::string& tag, const std::string& path, uint16_t format);

// A fresh record for the same base (tag, path, format and kind), not counted yet.
AreaRecord same_base(const AreaRecord& area);

// A Squish data file "<dir>/<base>.sqd" whose base header counts `count` messages and whose
// length holds `room` messages (sparse: the scan reads no frame).
void write_squish_data(const TempDir& dir, const std::string& base, uint32_t count, uint64_t room);

// Little-endian bytes.
std::string u32s(const std::vector<uint32_t>& values);

// A screen test with the shipped key bindings, for the scans that show the personal view.
class ScanScreenTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;
};

}  // namespace ketlo::testing

/*
 * Copies the fixture base and decodes single records straight from the files, so a test can check
 * the disk without going through the layer.
 */
#include "msgbase/hudson_util.h"

namespace ketlo::testing {

void copy_hudson_fixture(const TempDir& dir) {
  copy_fixture_folder("hudson/peer", dir.path());
}

HudsonInfo info_on_disk(const std::string& dir) {
  std::string raw = file_bytes(dir + "/msginfo.bbs", 0, kHudsonInfoSize);
  // A short result is padded, since the decoder gets a bare pointer and no length.
  raw.resize(kHudsonInfoSize, '\0');
  return hudson_info_decode(reinterpret_cast<const uint8_t*>(raw.data()));
}

HudsonHeader header_on_disk(const std::string& dir, uint32_t record) {
  std::string raw =
      file_bytes(dir + "/msghdr.bbs", int64_t{record} * kHudsonHeaderSize, kHudsonHeaderSize);
  raw.resize(kHudsonHeaderSize, '\0');
  return hudson_header_decode(reinterpret_cast<const uint8_t*>(raw.data()));
}

}  // namespace ketlo::testing

#include "msgbase/hudson_util.h"

#include <filesystem>

namespace ketlo::testing {

void copy_hudson_fixture(const TempDir& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / "hudson" / "peer")) {
    fs::path to = fs::path(dir.path()) / entry.path().filename();
    fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  }
}

HudsonInfo info_on_disk(const std::string& dir) {
  std::string raw = file_bytes(dir + "/msginfo.bbs", 0, kHudsonInfoSize);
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

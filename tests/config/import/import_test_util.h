// What the tosser-import tests share: clean settings, a scratch directory for the tosser's
// files, a look at the areas that came in, and records built byte by byte.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_test_util.h"
#include "core/area.h"
#include "core/bytes.h"
#include "scoped_env.h"
#include "temp_dir.h"

namespace ketlo::testing {

class ImportTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    config().config_dir = dir.path();
  }

  // The area with this tag, or null.
  static AreaRecord* area(const std::string& tag) {
    for (AreaRecord* a = area_list().head; a; a = a->next)
      if (a->tag == tag) return a;
    return nullptr;
  }
  // The tags of the list in its order.
  static std::vector<std::string> tags() {
    std::vector<std::string> out;
    for (AreaRecord* a = area_list().head; a; a = a->next) out.push_back(a->tag);
    return out;
  }
  static void own(const char* address) {
    OwnAddresses& own = own_addresses();
    address_from_text(address, own.list[own.count++], -1);
  }
  static void take_all_kinds() { config().option_flags |= opt_import_netmail | opt_import_local; }

  TempDir dir;
  // The user's own tosser configuration must not stand in for the test's.
  ScopedEnv fidoconfig{"FIDOCONFIG", std::nullopt};
};

// A binary record of a fixed size, filled at the offsets of its layout.
class Record {
 public:
  explicit Record(size_t size) : bytes_(size, 0) {}
  Record& u8(size_t at, uint8_t value) {
    bytes_.at(at) = value;
    return *this;
  }
  Record& u16(size_t at, uint16_t value) {
    put_u16(&bytes_.at(at + 1) - 1, value);
    return *this;
  }
  Record& u32(size_t at, uint32_t value) {
    put_u32(&bytes_.at(at + 3) - 3, value);
    return *this;
  }
  // A NUL-terminated text.
  Record& text(size_t at, const std::string& value) {
    for (size_t i = 0; i < value.size(); ++i) bytes_.at(at + i) = static_cast<uint8_t>(value[i]);
    bytes_.at(at + value.size()) = 0;
    return *this;
  }
  // A length byte and the characters.
  Record& counted(size_t at, const std::string& value) {
    bytes_.at(at) = static_cast<uint8_t>(value.size());
    return text(at + 1, value);
  }
  // Zone, net, node and point.
  Record& address(size_t at, uint16_t zone, uint16_t net, uint16_t node, uint16_t point = 0) {
    return u16(at, zone).u16(at + 2, net).u16(at + 4, node).u16(at + 6, point);
  }
  std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace ketlo::testing

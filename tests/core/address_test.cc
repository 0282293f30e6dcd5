/*
 * Checks that format_address writes zone:net/node and appends the point only when it is not zero,
 * with fields from 0 up to 65535.
 */
#include "core/address.h"

#include <gtest/gtest.h>

namespace ketlo {
namespace {

TEST(AddressText, PointOnlyWhenNotZero) {
  const struct {
    NetAddress address;
    const char* text;
  } cases[] = {
      {{2, 5020, 9999, 0}, "2:5020/9999"},
      {{2, 5020, 9999, 7}, "2:5020/9999.7"},
      {{0, 0, 0, 0}, "0:0/0"},
      {{65535, 65535, 65535, 65535}, "65535:65535/65535.65535"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_address(c.address), c.text);
}

}  // namespace
}  // namespace ketlo

// Netmail to another zone through the zone gate, and recognising a message routed so.
#include "writer/zonegate.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "screen_test_util.h"

namespace ketlo::testing {
namespace {

// Checks how netmail for another zone is readdressed to the zone gate and how a message routed
// that way is recognised afterwards. Each test sets the zonegate setting in the shared
// configuration, passes a header and its control text to route_via_zonegate, which changes both in
// place, and compares the results. The last test feeds such a result to is_zonegated, so the two
// functions are held to the same convention.
class ZonegateTest : public ScreenTest {
 protected:
  void SetUp() override { ScreenTest::SetUp(); }
  void TearDown() override { ScreenTest::TearDown(); }
  // Origin 2:280/1 and destination 1:123/456.3 lie in different zones, which is what makes the
  // message a candidate for the gate.
  static MsgHeader netmail(uint32_t attr = kAttrLocal) {
    MsgHeader h;
    h.to = "Far Away";
    h.orig = {2, 280, 1, 0};
    h.dest = {1, 123, 456, 3};
    h.attr = attr;
    return h;
  }
};

TEST_F(ZonegateTest, RoutingDecisions) {
  // The gate's address is built from the zones: from zone 2 to zone 1 it is 2:2/1, and the point
  // number 3 stays. The INTL line carries the real node without its point.
  const struct {
    const char* name;
    uint8_t setting;
    uint32_t attr;
    uint16_t area_type;
    uint32_t options;
    NetAddress dest;
    const char* control;
    bool zonegate_attr;
  } cases[] = {
      {"always: readdressed to the gate, INTL kept for the real node",
       1,
       kAttrLocal,
       kAreaMsg,
       0,
       {2, 2, 1, 3},
       "\x01MSGID: x\x01INTL 1:123/456 2:280/1",
       false},
      {"never", 0, kAttrLocal, kAreaMsg, 0, {1, 123, 456, 3}, "\x01MSGID: x\x01INTL old", false},
      {"crash goes direct",
       1,
       kAttrCrash,
       kAreaMsg,
       0,
       {1, 123, 456, 3},
       "\x01MSGID: x\x01INTL old",
       false},
      {"hold goes direct",
       1,
       kAttrHold,
       kAreaMsg,
       0,
       {1, 123, 456, 3},
       "\x01MSGID: x\x01INTL old",
       false},
      {"file request goes direct",
       1,
       kAttrFileRequest,
       kAreaSquish,
       0,
       {1, 123, 456, 3},
       "\x01MSGID: x\x01INTL old",
       false},
      {"JAM with the option: only the attribute",
       1,
       kAttrLocal,
       kAreaJam,
       opt_jam_zonegate_attr,
       {1, 123, 456, 3},
       "\x01MSGID: x",
       true},
      {"JAM without the option: readdressed",
       1,
       kAttrLocal,
       kAreaJam,
       0,
       {2, 2, 1, 3},
       "\x01MSGID: x\x01INTL 1:123/456 2:280/1",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are assigned for each case, so nothing carries over from the case before.
    config().zonegate = c.setting;
    config().option_flags = c.options;
    MsgHeader h = netmail(c.attr);
    std::string control = "\x01MSGID: x\x01INTL old";
    route_via_zonegate(h, control, 0, c.area_type);
    EXPECT_EQ(h.dest, c.dest);
    EXPECT_EQ(control, c.control);
    EXPECT_EQ((h.attr & kAttrZoneGate) != 0, c.zonegate_attr);
  }
}

TEST_F(ZonegateTest, SameZoneIsNeverRouted) {
  config().zonegate = 1;
  MsgHeader h = netmail();
  // Now equal to the origin's zone, so even setting 1 must leave the address alone and add no INTL
  // line.
  h.dest.zone = 2;
  std::string control;
  route_via_zonegate(h, control, 0, kAreaMsg);
  EXPECT_EQ(h.dest, (NetAddress{2, 123, 456, 3}));
  EXPECT_EQ(control, "");
}

TEST_F(ZonegateTest, AskShowsTheRecipientAndTakesTheAnswer) {
  config().zonegate = 2;
  MsgHeader h = netmail();
  std::string control;
  console().type("n");
  route_via_zonegate(h, control, 1, kAreaMsg);
  EXPECT_TRUE(console().showed("Message to: Far Away (1:123/456.3)"));
  EXPECT_TRUE(console().showed("Send message through zonegate? [y/N]"));
  EXPECT_EQ(h.dest.zone, 1);
  // The same header is used again: the refusal above must have left it unrouted for this answer to
  // have an effect.
  console().type("Y");
  route_via_zonegate(h, control, 0, kAreaMsg);
  EXPECT_EQ(h.dest, (NetAddress{2, 2, 1, 3}));
}

TEST_F(ZonegateTest, RecognisesARoutedMessage) {
  config().zonegate = 1;
  MessageRecord record;
  record.header = netmail();
  route_via_zonegate(record.header, record.control, 0, kAreaMsg);
  EXPECT_EQ(is_zonegated(record), 1);
  record.control = "\x01intl 2:2/1 2:280/1";
  EXPECT_EQ(is_zonegated(record), 0) << "INTL names the own zone";
  record.control.clear();
  EXPECT_EQ(is_zonegated(record), 0);
  // A fresh header has zone 1 as its destination again. A foreign zone in INTL counts only while
  // the header's own two zones are equal.
  record.header = netmail();
  record.control = "\x01INTL 1:123/456 2:280/1";
  EXPECT_EQ(is_zonegated(record), 0) << "zones differ: sent directly";
}

}  // namespace
}  // namespace ketlo::testing

/*
 * Drives the message header screen and the functions behind it with scripted keys, then checks the
 * resulting record and the screen images the test console kept. Most tests go through one helper,
 * which queues a key script, calls edit_header on a shared record and returns its result; macro
 * expansion, the attribute window and sender address matching are also called directly. The screen
 * reads the process-wide configuration and own addresses, so the fixture sets known values before
 * a test and puts the former ones back afterwards. A key script has to match the order of the
 * fields exactly, since a key too many or too few ends up in a different field.
 */
#include "writer/header_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "core/address.h"
#include "core/area_type.h"
#include "editor_util.h"
#include "platform/key_codes.h"
#include "ui/help.h"
#include "ui/ui_settings.h"
#include "writer/match_aka.h"
#include "writer/recipient_macros.h"

namespace ketlo::testing {
namespace {

// Fixture with two own addresses, two sender names, no macros, no akaforce rules, no gate and
// matching switched off. Tests turn on what they need. Expected addresses and pick list results
// below depend on the order of these entries.
class HeaderEntryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The copies are taken before the first change below; taken later they would hold the test
    // values, and TearDown would leave those behind for the next test.
    saved_config_ = config_fields();
    saved_own_ = own_addresses();
    own_addresses().list = {};
    own_addresses().list[0] = {2, 5020, 1, 0};
    own_addresses().list[1] = {2, 5030, 7, 0};
    own_addresses().count = 2;
    // Wherever these tests change the own addresses they call this next, so that a count from the
    // former list is not used.
    reset_aka_count();
    config().names = {NameEntry{"Sysop Name"}, NameEntry{"Alias"}};
    config().macros.clear();
    config().akaforce.clear();
    config().uucp_gate_name.clear();
    // Clears the one bit and leaves the other options as they were; TearDown restores the whole
    // word.
    config().option_flags &= ~opt_aka_matching;
  }
  // Undoes SetUp in reverse: the settings first, the base fixture last.
  void TearDown() override {
    restore(saved_config_);
    own_addresses() = saved_own_;
    reset_aka_count();
    ScreenTest::TearDown();
  }

  // Runs the header screen for an area of this kind on the script.
  int enter(uint16_t kind, const std::vector<Step>& steps, int auto_aka = 1) {
    area_.kind = kind;
    area_.base_type = static_cast<uint16_t>(kAreaSquish | kind_base_bit(kind));
    // The script has to be queued before edit_header runs, because that call returns when the
    // screen is left. Keys queued earlier by the test itself come first.
    add_steps(console(), steps);
    int netmail = kind == kKindNetmail ? 1 : 0;
    return edit_header(nullptr, record_, netmail, 0, auto_aka, area_);
  }

  // Both outlive a call of enter(), so a second run in the same test starts with the header the
  // first one left, unless the test assigns a fresh MsgHeader.
  AreaRecord area_;
  MessageRecord record_;

 private:
  // The configuration fields these tests overwrite. A test that changes another field of Config
  // has to add it here, in config_fields() and in restore().
  struct Saved {
    std::vector<NameEntry> names;
    std::vector<AddressMacro> macros;
    std::vector<AkaForceRule> akaforce;
    std::string gate_name;
    NetAddress gate_address;
    uint32_t options = 0;
  };
  static Saved config_fields() {
    const Config& c = config();
    // Filled by position, so the order must be that of the members of Saved.
    return {c.names, c.macros, c.akaforce, c.uucp_gate_name, c.uucp_gate_address, c.option_flags};
  }
  static void restore(const Saved& s) {
    Config& c = config();
    c.names = s.names;
    c.macros = s.macros;
    c.akaforce = s.akaforce;
    c.uucp_gate_name = s.gate_name;
    c.uucp_gate_address = s.gate_address;
    c.option_flags = s.options;
  }
  Saved saved_config_;
  OwnAddresses saved_own_;
};

// Each field's text names the field it was typed into, so the texts show the order visited.
TEST_F(HeaderEntryTest, FieldsVisitedPerAreaKind) {
  // Echomail: recipient, subject, attributes; back from the recipient to the sender name, on
  // to the recipient again (the address rows are never asked).
  EXPECT_EQ(enter(kKindEchomail, {"To1", kKeyEnter, "Subj", kKeyEnter, kKeyShiftTab, kKeyUp, kKeyUp,
                                  "Me", kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter}),
            0);
  // The four Enters after "Me" leave the sender name, the recipient, the subject and the
  // attributes, in that order.
  EXPECT_EQ(record_.header.to, "To1");
  EXPECT_EQ(record_.header.subject, "Subj");
  EXPECT_EQ(record_.header.from, "Me");
  // Zero keys left shows that the screen ended on the last Enter and not before it.
  EXPECT_EQ(console().keys_left(), 0u);
}

TEST_F(HeaderEntryTest, NewsStartsAtTheSubjectAndSkipsTheRecipient) {
  // Enter after "S" leads to the attributes, Shift-Tab back to the subject and Up to the sender
  // name; "F" and Enter return to the subject, where "T" is typed.
  EXPECT_EQ(enter(kKindNews, {"S", kKeyEnter, kKeyShiftTab, kKeyUp, "F", kKeyEnter, "T", kKeyEnter,
                              kKeyEnter}),
            0);
  EXPECT_EQ(record_.header.subject, "T");  // the first key typed replaces the field
  EXPECT_EQ(record_.header.from, "F");
  EXPECT_TRUE(record_.header.to.empty());
  EXPECT_EQ(console().keys_left(), 0u);
}

TEST_F(HeaderEntryTest, NetmailAsksTheAddressOfARecipientTheNodelistDoesNotKnow) {
  EXPECT_EQ(enter(kKindNetmail,
                  {"Joe", kKeyEnter, "2:5030/99", kKeyEnter, "Hello", kKeyEnter, kKeyEnter}),
            0);
  EXPECT_EQ(record_.header.dest, (NetAddress{2, 5030, 99, 0}));
  EXPECT_EQ(record_.header.subject, "Hello");
  EXPECT_TRUE(console().showed("(Unknown address)"));
  // Back from the subject: the recipient address, then the recipient, then the sender address.
  record_.header = MsgHeader{};
  // The address is left empty this time. Three times Up reaches the sender address, where Tab
  // opens the list of own addresses and Down moves to the second, 2:5030/7.
  EXPECT_EQ(enter(kKindNetmail, {"Joe", kKeyEnter, kKeyEnter, kKeyUp, kKeyUp, kKeyUp, kKeyTab,
                                 kKeyDown, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter}),
            0);
  EXPECT_EQ(record_.header.orig, (NetAddress{2, 5030, 7, 0}));
  EXPECT_EQ(console().keys_left(), 0u);
}

TEST_F(HeaderEntryTest, EscAbandonsAndKeepsWhatWasTyped) {
  // Esc is pressed in the subject, after the recipient was accepted, so the name is already in the
  // record.
  EXPECT_EQ(enter(kKindEchomail, {"Joe", kKeyEnter, kKeyEsc}), kHeaderAbandoned);
  EXPECT_EQ(record_.header.to, "Joe");
  // Esc in the name pick list abandons too.
  EXPECT_EQ(enter(kKindEchomail, {kKeyUp, kKeyTab, kKeyEsc}), kHeaderAbandoned);
}

TEST_F(HeaderEntryTest, AResizeDrawsTheHeaderScreenForTheNewSize) {
  console().type("Joe");
  console().add_key(kKeyEnter);
  // The resize waits behind "Joe" and Enter and ahead of the Esc that enter() adds, so it arrives
  // while the subject is being edited.
  console().add_resize(80, 30);
  EXPECT_EQ(enter(kKindEchomail, {kKeyEsc}), kHeaderAbandoned);
  // The last image is the one on screen when Esc was read, thus after the resize.
  const ScreenImage& shown = console().at_key().back();
  ASSERT_EQ(shown.rows, 30);
  EXPECT_NE(shown.line(27).find("Attach files"), std::string::npos);
  EXPECT_EQ(shown.character(28, 0), 0xC0);
  EXPECT_EQ(shown.line(3).substr(13, 3), "Joe");
}

TEST_F(HeaderEntryTest, TabPicksTheSenderName) {
  EXPECT_EQ(enter(kKindEchomail, {kKeyUp, kKeyTab, kKeyDown, kKeyEnter, kKeyEsc}),
            kHeaderAbandoned);
  // Down moves from "Sysop Name" to "Alias", the second entry of config().names.
  EXPECT_EQ(record_.header.from, "Alias");
}

TEST_F(HeaderEntryTest, AnInternetRecipientGoesThroughTheGate) {
  config().uucp_gate_name = "UUCP";
  config().uucp_gate_address = {2, 5020, 1, 0};
  // No address is typed: the gate supplies it, and the key after the recipient's Enter already
  // goes to the subject. The Internet address moves to dest_address_text while the gate's name
  // takes its place as recipient.
  EXPECT_EQ(enter(kKindNetmail, {"joe@example.org", kKeyEnter, "Subj", kKeyEnter, kKeyEnter}), 0);
  EXPECT_EQ(record_.header.to, "UUCP");
  EXPECT_EQ(record_.header.dest, (NetAddress{2, 5020, 1, 0}));
  EXPECT_EQ(record_.header.dest_address_text, "joe@example.org");
  EXPECT_EQ(record_.header.subject, "Subj");
  EXPECT_TRUE(console().showed("joe@example.org (via UUCP)"));
}

TEST_F(HeaderEntryTest, MacrosFillTheRecipientAndSkipWhatTheyFilled) {
  // The entries differ in what they fill: "jd" has address and subject, "ann" an address without a
  // subject, "nobody" no address at all.
  config().macros = {AddressMacro{"jd", "John Doe", {2, 5030, 7, 1}, "Macro subject", ""},
                     AddressMacro{"ann", "Ann", {2, 5030, 8, 0}, "", ""},
                     AddressMacro{"nobody", "No Address", {}, "ignored", "x@y.z"}};
  // Address and subject: straight to the attributes, where P marks the message private.
  EXPECT_EQ(enter(kKindNetmail, {"JD", kKeyEnter, 'p', kKeyEnter}), 0);
  // Typed as "JD" and found as "jd", so case does not matter.
  EXPECT_EQ(record_.header.to, "John Doe");
  EXPECT_EQ(record_.header.dest, (NetAddress{2, 5030, 7, 1}));
  EXPECT_EQ(record_.header.subject, "Macro subject");
  EXPECT_EQ(record_.header.attr & 0x1, 0x1u);
  EXPECT_EQ(console().keys_left(), 0u);

  struct Case {
    const char* key;
    int result;
    const char* to;
  };
  // The result is 1 when the macro brought an address. "nobody" still replaces the name but gives
  // 0, the same as "other", which matches no macro and stays as typed.
  for (const Case& c :
       {Case{"ann", 1, "Ann"}, Case{"nobody", 0, "No Address"}, Case{"other", 0, "other"}}) {
    record_.header = MsgHeader{};
    record_.header.to = c.key;
    EXPECT_EQ(expand_macro(record_), c.result) << c.key;
    EXPECT_EQ(record_.header.to, c.to) << c.key;
  }
  EXPECT_EQ(record_.header.dest_address_text, "");

  // Tab in the recipient field offers the macros.
  record_.header = MsgHeader{};
  // Picking a macro also leaves the recipient field, so "S" lands in the subject with no Enter
  // between.
  EXPECT_EQ(enter(kKindEchomail, {kKeyTab, kKeyDown, kKeyEnter, "S", kKeyEnter, kKeyEnter}), 0);
  EXPECT_EQ(record_.header.to, "Ann");
  EXPECT_EQ(record_.header.subject, "S");
}

TEST_F(HeaderEntryTest, TheAttributeScreenHasTwoSizesAndEveryLetterToggles) {
  record_.header.attr = 0x100;
  // Echomail: the small window; C (crash, not shown there) still toggles.
  console().add_keys({'c', 'L', kKeyEnter});
  EXPECT_EQ(edit_attributes(record_, kAreaSquish | kAreaEchomail, 0), kAttributesEnter);
  // From 0x100, C sets 0x2 and L clears 0x100; upper and lower case letters both work.
  EXPECT_EQ(record_.header.attr, 0x2u);
  // The first image was taken before any letter was handled.
  const ScreenImage& small = console().at_key()[0];
  EXPECT_EQ(small.character(8, 33), 0xDA);
  EXPECT_NE(small.line(9).find("Private"), std::string::npos);
  EXPECT_EQ(small.line(9).find("Crash"), std::string::npos);

  console().add_keys({'w', kKeyShiftTab});
  EXPECT_EQ(edit_attributes(record_, kAreaSquish | kAreaNetmail, 0), kAttributesShiftTab);
  // The 0x2 comes from the first window, as the record is kept; W adds 0x1000000.
  EXPECT_EQ(record_.header.attr, 0x1000002u);
  const ScreenImage& large = console().at_key().back();
  // The corner is at column 16 here and at column 33 in the small window.
  EXPECT_EQ(large.character(8, 16), 0xDA);
  EXPECT_EQ(large.character(22, 63), 0xD9);
  EXPECT_NE(large.line(10).find("Crash"), std::string::npos);
  EXPECT_NE(large.line(13).find("Extra 'flags':"), std::string::npos);
  // Alone, the attribute text stands on the top row.
  EXPECT_NE(large.line(0).find("cra lok"), std::string::npos) << large.line(0);

  // These keys leave the window with a negative result, whichever it is.
  for (int key : {kKeyEsc, kKeyUp, kKeyAltA, kKeyAltR, kKeyAltS}) {
    console().add_key(key);
    EXPECT_LT(edit_attributes(record_, kAreaSquish | kAreaNetmail, 1), 0) << key;
  }
}

// F1 shows the help page of the field or window it is pressed in, and the header screen goes
// on after it.
TEST_F(HeaderEntryTest, F1ShowsTheHelpOfTheHeaderScreenAndOfTheAttributes) {
  ui_settings().config_dir = KETLO_BINARY_DIR;  // the help file the build compiled
  EXPECT_EQ(enter(kKindNetmail, {kKeyF1, kKeyEnter, "Joe", kKeyEnter, "2:5030/99", kKeyEnter, "S",
                                 kKeyEnter, kKeyF1, kKeyEnter, kKeyEnter}),
            0);
  EXPECT_EQ(record_.header.to, "Joe");
  EXPECT_EQ(record_.header.subject, "S");
  EXPECT_EQ(console().keys_left(), 0u);
  // The frames in which each page was shown: while the key that closes it was read.
  auto frames_with = [this](const std::string& text) {
    std::vector<size_t> frames;
    const std::vector<ScreenImage>& shown = console().at_key();
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i].contains(text)) frames.push_back(i);
    return frames;
  };
  // Image 0 belongs to F1 itself; image 1 was taken when the Enter that closes the page was read.
  EXPECT_EQ(frames_with("Header screen"), std::vector<size_t>{1});
  // The script ends with F1, Enter to close the page and Enter to leave, so the page is in the
  // last image but one.
  EXPECT_EQ(frames_with("Message attributes"), std::vector<size_t>{console().at_key().size() - 2});
  EXPECT_FALSE(frames_with("P private").empty());
}

TEST_F(HeaderEntryTest, TheRequestBitWithoutFilesWarnsWhenTheHeaderIsLeft) {
  // The final blank answers the warning. Without it the script would run short; the result is
  // still 0, as the warning does not stop the header from being accepted.
  EXPECT_EQ(enter(kKindNetmail,
                  {"Joe", kKeyEnter, "2:5030/99", kKeyEnter, "S", kKeyEnter, 'r', kKeyEnter, ' '}),
            0);
  EXPECT_TRUE(console().showed("Warning: request bit set, but no files requested!"));
  EXPECT_EQ(console().keys_left(), 0u);
}

TEST_F(HeaderEntryTest, SpecialPanelTogglesTheProcessingFlags) {
  // Enter toggles the second flag and Space the last one. Esc closes just the panel, and "Joe"
  // then goes into the recipient field.
  EXPECT_EQ(enter(kKindEchomail, {kKeyAltS, kKeyDown, kKeyEnter, kKeyEnd, kKeySpace, kKeyEsc, "Joe",
                                  kKeyEnter, kKeyEnter, kKeyEnter}),
            0);
  EXPECT_EQ(record_.state, kStateSign | kStateSpellcheck);
  EXPECT_EQ(record_.header.to, "Joe");
  EXPECT_EQ(console().screen().character(11, 65), 251);
}

TEST_F(HeaderEntryTest, MatchAkaTable) {
  own_addresses().list[2] = {2, 5030, 8, 0};
  own_addresses().list[3] = {1, 100, 1, 0};
  own_addresses().count = 4;
  reset_aka_count();
  struct Case {
    const char* name;
    bool matching;
    std::vector<AkaForceRule> force;
    NetAddress orig, dest;
    int changed;
    NetAddress result;
  };
  const NetAddress main{2, 5020, 1, 0};
  // The own addresses are now 2:5020/1, 2:5030/7, 2:5030/8 and 1:100/1. For 2:5030/99 two share
  // the net and the first, 2:5030/7, is taken. The number in an akaforce rule is an index into
  // this list: 2 gives 2:5030/8, even though the sender is in the recipient's own net 5020.
  const Case cases[] = {
      {"off: left alone", false, {}, main, {2, 5030, 99, 0}, 0, main},
      {"same net wins", true, {}, main, {2, 5030, 99, 0}, 1, {2, 5030, 7, 0}},
      {"a same-net sender stays", true, {}, {2, 5030, 8, 0}, {2, 5030, 99, 0}, 0, {2, 5030, 8, 0}},
      {"the only one in the zone", true, {}, main, {1, 200, 3, 0}, 1, {1, 100, 1, 0}},
      {"no address in the zone", true, {}, main, {3, 1, 1, 0}, 0, main},
      {"same zone, no same net: sender stays", true, {}, main, {2, 9999, 1, 0}, 0, main},
      {"akaforce even when off",
       false,
       {{{2, kAddressWildcard, kAddressWildcard, kAddressWildcard}, 2}},
       main,
       {2, 5020, 5, 0},
       1,
       {2, 5030, 8, 0}},
      {"akaforce already there",
       true,
       {{{2, 5020, kAddressWildcard, kAddressWildcard}, 0}},
       main,
       {2, 5020, 5, 0},
       0,
       main},
  };
  for (const Case& c : cases) {
    config().option_flags = c.matching ? (config().option_flags | opt_aka_matching)
                                       : (config().option_flags & ~opt_aka_matching);
    config().akaforce = c.force;
    record_.header.orig = c.orig;
    record_.header.dest = c.dest;
    // The return value says whether the sender address changed, so a rule naming the address
    // already in use gives 0.
    EXPECT_EQ(match_aka(record_), c.changed) << c.name;
    EXPECT_EQ(record_.header.orig, c.result) << c.name;
  }
  // With one own address nothing changes by itself.
  own_addresses().list[1] = {};
  // Sender and recipient are those of the "same net wins" case, so the single address is what
  // makes the difference.
  own_addresses().count = 1;
  reset_aka_count();
  config().option_flags |= opt_aka_matching;
  config().akaforce.clear();
  record_.header.orig = main;
  record_.header.dest = {2, 5030, 99, 0};
  EXPECT_EQ(match_aka(record_), 0);
}

TEST_F(HeaderEntryTest, TheSenderAddressIsMatchedOnReachingTheSubject) {
  config().option_flags |= opt_aka_matching;
  record_.header.orig = {2, 5020, 1, 0};
  // The subject stays empty; the third Enter leaves it and the fourth leaves the attributes.
  EXPECT_EQ(enter(kKindNetmail, {"Joe", kKeyEnter, "2:5030/99", kKeyEnter, kKeyEnter, kKeyEnter}),
            0);
  EXPECT_EQ(record_.header.orig, (NetAddress{2, 5030, 7, 0}));
  EXPECT_TRUE(console().showed("(AKA matched)"));
  // Changing a stored header: no automatic matching.
  record_.header.orig = {2, 5020, 1, 0};
  EXPECT_EQ(enter(kKindNetmail, {kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter}, 0), 0);
  // Name and address are still in the record, so four Enters pass through the fields. The option
  // is still on; the 0 passed for auto_aka is what keeps 2:5020/1.
  EXPECT_EQ(record_.header.orig, (NetAddress{2, 5020, 1, 0}));
}

}  // namespace
}  // namespace ketlo::testing

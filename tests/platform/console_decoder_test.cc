/*
 * Feeds KeyDecoder the bytes that terminals send and checks the key codes that come out. Bytes go
 * in with feed, next hands out one key at a time or 0 when none is ready, and expire plays the
 * part of the escape timer, settling input that could still have become a longer sequence. Most
 * checks go through decode, which starts with a fresh decoder; tests about waiting or the erase
 * character drive a decoder step by step, because its state between calls matters there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"

namespace ketlo {
namespace {

// All keys the bytes decode to once the escape timer has run out.
std::vector<int> decode(const std::string& bytes, CodePageId page = CodePageId::cp437) {
  KeyDecoder decoder;
  decoder.set_code_page(page);
  decoder.feed(bytes);
  std::vector<int> keys;
  // The first round takes the keys that are complete without the timer, and expire then releases
  // what was held back for the second round. For ESC [ the first round finds nothing and the
  // second gives Esc and '['.
  for (int round = 0; round < 2; ++round) {
    for (int key; (key = decoder.next()) != 0;) keys.push_back(key);
    decoder.expire();
  }
  return keys;
}

struct Case {
  // A label for failure messages; the decoder isn't told which terminal sent the bytes.
  const char* terminal;
  std::string bytes;
  int key;
};

TEST(ConsoleDecoder, SequencesOfTheCommonTerminalsGiveThePcKeyCodes) {
  // Where a letter a to f or a digit follows ESC, the literal is split in two, because "\x1ba"
  // would be read as one hex escape. Several rows share a key on purpose: Shift with a cursor key
  // gives the plain key. ESC O is also the start of longer sequences, so it becomes Alt+O just
  // when the timer runs out.
  const Case cases[] = {
      // Cursor keys: normal and application mode, Home/End in all their forms.
      {"xterm", "\x1b[A", kKeyUp},
      {"xterm", "\x1bOB", kKeyDown},
      {"xterm", "\x1b[C", kKeyRight},
      {"xterm", "\x1bOD", kKeyLeft},
      {"xterm", "\x1b[H", kKeyHome},
      {"xterm", "\x1bOF", kKeyEnd},
      {"linux", "\x1b[1~", kKeyHome},
      {"linux", "\x1b[4~", kKeyEnd},
      {"rxvt", "\x1b[7~", kKeyHome},
      {"rxvt", "\x1b[8~", kKeyEnd},
      {"vt220", "\x1b[2~", kKeyIns},
      {"vt220", "\x1b[3~", kKeyDel},
      {"vt220", "\x1b[5~", kKeyPgUp},
      {"vt220", "\x1b[6~", kKeyPgDn},
      // Function keys.
      {"xterm", "\x1bOP", kKeyF1},
      {"xterm", "\x1bOS", function_key(4)},
      {"rxvt", "\x1b[11~", kKeyF1},
      {"rxvt", "\x1b[14~", function_key(4)},
      {"linux", "\x1b[[A", kKeyF1},
      {"linux", "\x1b[[E", function_key(5)},
      {"xterm", "\x1b[15~", function_key(5)},
      {"xterm", "\x1b[17~", function_key(6)},
      {"xterm", "\x1b[21~", kKeyF10},
      {"xterm", "\x1b[23~", kKeyF11},
      {"xterm", "\x1b[24~", kKeyF12},
      // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl.
      {"xterm", "\x1b[1;5D", kKeyCtrlLeft},
      {"xterm", "\x1b[1;5C", kKeyCtrlRight},
      {"xterm", "\x1b[1;5A", kKeyCtrlUp},
      {"xterm", "\x1b[1;5B", kKeyCtrlDown},
      {"xterm", "\x1b[1;5H", kKeyCtrlHome},
      {"xterm", "\x1b[1;5F", kKeyCtrlEnd},
      {"xterm", "\x1b[5;5~", kKeyCtrlPgUp},
      {"xterm", "\x1b[6;5~", kKeyCtrlPgDn},
      {"xterm", "\x1b[2;5~", kKeyCtrlIns},
      {"xterm", "\x1b[3;5~", kKeyCtrlDel},
      {"xterm", "\x1b[1;3A", kKeyAltUp},
      {"xterm", "\x1b[1;3B", kKeyAltDown},
      {"xterm", "\x1b[1;3D", kKeyAltLeft},
      {"xterm", "\x1b[1;3C", kKeyAltRight},
      {"xterm", "\x1b[1;3F", kKeyAltEnd},
      {"xterm", "\x1b[5;3~", kKeyAltPgUp},
      {"xterm", "\x1b[6;3~", kKeyAltPgDn},
      {"xterm", "\x1b[2;3~", kKeyAltIns},
      {"xterm", "\x1b[3;3~", kKeyAltDel},
      {"xterm", "\x1b[1;2A", kKeyUp},
      {"xterm", "\x1b[1;2P", function_key(1, KeyModifier::shift)},
      {"xterm", "\x1b[1;5P", function_key(1, KeyModifier::ctrl)},
      {"xterm", "\x1b[1;3P", function_key(1, KeyModifier::alt)},
      {"xterm", "\x1b[15;2~", function_key(5, KeyModifier::shift)},
      {"xterm", "\x1b[21;5~", function_key(10, KeyModifier::ctrl)},
      {"xterm", "\x1b[24;3~", function_key(12, KeyModifier::alt)},
      {"xterm", "\x1b[23;2~", function_key(11, KeyModifier::shift)},
      {"xterm-old", "\x1bO2P", function_key(1, KeyModifier::shift)},
      {"xterm", "\x1b[Z", kKeyShiftTab},
      // rxvt modifier forms: ^ Ctrl, $ Shift, lower-case arrows, Alt as ESC ESC.
      {"rxvt", "\x1bOd", kKeyCtrlLeft},
      {"rxvt", "\x1bOc", kKeyCtrlRight},
      {"rxvt", "\x1b[a", kKeyUp},
      {"rxvt", "\x1b[7^", kKeyCtrlHome},
      {"rxvt", "\x1b[8^", kKeyCtrlEnd},
      {"rxvt", "\x1b[3^", kKeyCtrlDel},
      {"rxvt", "\x1b[11^", function_key(1, KeyModifier::ctrl)},
      {"rxvt", "\x1b[25~", function_key(3, KeyModifier::shift)},
      {"rxvt", "\x1b[34~", function_key(10, KeyModifier::shift)},
      {"rxvt", "\x1b\x1b[A", kKeyAltUp},
      {"rxvt", "\x1b\x1b[11~", function_key(1, KeyModifier::alt)},
      // Keypad in application mode.
      {"xterm", "\x1bOM", kKeyEnter},
      {"xterm", "\x1bOm", kKeyGreyMinus},
      {"xterm", "\x1bOk", '+'},
      {"xterm", "\x1bOp", '0'},
      // Alt as an ESC prefix.
      {"any",
       "\x1b"
       "a",
       kKeyAltA},
      {"any", "\x1bX", alt_key('X')},
      {"any",
       "\x1b"
       "1",
       alt_key('1')},
      {"any",
       "\x1b"
       "0",
       385},
      {"any", "\x1b-", kKeyAltMinus},
      {"any", "\x1b=", kKeyAltEquals},
      {"any", "\x1b\x7f", kKeyAltBackspace},
      {"any", "\x1b\r", kKeyAltEnter},
      {"any", "\x1b\t", kKeyAltTab},
      {"any", "\x1bO", alt_key('O')},
      // CSI u and modifyOtherKeys.
      {"kitty", "\x1b[9;5u", kKeyCtrlTab},
      {"xterm", "\x1b[27;5;13~", kKeyCtrlEnter},
      {"kitty", "\x1b[97;3u", kKeyAltA},
      {"kitty", "\x1b[127;5u", kKeyCtrlBackspace},
      // Plain bytes.
      {"any", "\r", kKeyEnter},
      {"any", "\n", kKeyCtrlEnter},
      {"any", "\t", kKeyTab},
      {"any", "\x7f", kKeyBackspace},
      {"any", "\x08", kKeyBackspace},
      {"any", "\x01", ctrl_key('A')},
      {"any", "\x19", kKeyCtrlY},
      {"any", " ", kKeySpace},
      {"any", "\x1b", kKeyEsc},
  };
  for (const Case& c : cases) {
    // Comparing with a one-element list also fails on extra keys. The label leaves out the first
    // byte, mostly a raw ESC; a one-byte row gives an empty rest, which substr allows.
    EXPECT_EQ(decode(c.bytes), std::vector<int>{c.key}) << c.terminal << " " << c.bytes.substr(1);
  }
}

TEST(ConsoleDecoder, LoneEscWaitsForTheTimerAndSequencesDoNot) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  // A lone ESC may be the Esc key or the start of a sequence, so no key comes yet and incomplete()
  // says that the timer is needed.
  EXPECT_EQ(decoder.next(), 0);
  EXPECT_TRUE(decoder.incomplete());
  decoder.feed("[");  // more of a sequence arrives before the timer
  EXPECT_EQ(decoder.next(), 0);
  decoder.feed("B");
  // The three feeds are joined into one sequence, ESC [ B, and leave nothing behind.
  EXPECT_EQ(decoder.next(), kKeyDown);
  EXPECT_TRUE(decoder.empty());

  decoder.feed("\x1b");
  decoder.expire();
  EXPECT_EQ(decoder.next(), kKeyEsc);
  EXPECT_FALSE(decoder.incomplete());
}

TEST(ConsoleDecoder, BrokenOffSequencesAndDoubleEscapesGiveTheKeysTyped) {
  // The extra parentheses keep the macro from splitting its arguments at the commas in the braces.
  EXPECT_EQ(decode("\x1b\x1b"), (std::vector<int>{kKeyEsc, kKeyEsc}));
  // Here the first ESC is a key of its own and the second makes Alt+x; before a cursor sequence,
  // as in ESC ESC [ A, the pair means Alt with that key.
  EXPECT_EQ(decode("\x1b\x1bx"), (std::vector<int>{kKeyEsc, alt_key('x')}));
  EXPECT_EQ(decode("\x1b["), (std::vector<int>{kKeyEsc, '['}));
  // When the timer cuts a sequence short, each byte comes out as its own key, so typed characters
  // aren't lost.
  EXPECT_EQ(decode("\x1b[1;5"), (std::vector<int>{kKeyEsc, '[', '1', ';', '5'}));
  EXPECT_EQ(decode("ab\x1b[Acd"), (std::vector<int>{'a', 'b', kKeyUp, 'c', 'd'}));
  // An unknown sequence and Alt with a character that has no Alt code mean no key.
  EXPECT_EQ(decode("\x1b[99~x"), (std::vector<int>{'x'}));
  // The slash is dropped together with its ESC, while the y after it is still delivered.
  EXPECT_EQ(decode("\x1b/y"), (std::vector<int>{'y'}));
}

TEST(ConsoleDecoder, BackspaceFollowsTheTerminalsEraseCharacter) {
  KeyDecoder decoder;
  decoder.feed("\x7f\x08");
  EXPECT_EQ(decoder.next(), kKeyBackspace);  // erase character unknown: both are Backspace
  EXPECT_EQ(decoder.next(), kKeyBackspace);
  decoder.set_erase_byte(0x7F);
  decoder.feed("\x7f\x08\x1b\x7f");
  EXPECT_EQ(decoder.next(), kKeyBackspace);
  // With 0x7F as the erase character, 0x08 is free to mean Ctrl+Backspace. ESC before 0x7F stays
  // Alt+Backspace.
  EXPECT_EQ(decoder.next(), kKeyCtrlBackspace);
  EXPECT_EQ(decoder.next(), kKeyAltBackspace);
  decoder.set_erase_byte(0x08);
  decoder.feed("\x08\x7f");
  EXPECT_EQ(decoder.next(), kKeyBackspace);
  // The rule isn't symmetric: with 0x08 as the erase character, 0x7F is still plain Backspace.
  EXPECT_EQ(decoder.next(), kKeyBackspace);
}

TEST(ConsoleDecoder, Utf8CharactersBecomeCodePageBytes) {
  EXPECT_EQ(decode("\xc3\xa4"), (std::vector<int>{0x84}));                     // ä in CP437
  EXPECT_EQ(decode("\xe2\x96\x91"), (std::vector<int>{0xB0}));                 // ░
  // The page decides the byte: the same two bytes give 0x86 here and no key at all under CP437
  // below.
  EXPECT_EQ(decode("\xd0\x96", CodePageId::cp866), (std::vector<int>{0x86}));  // Ж
  EXPECT_EQ(decode("\xc3\xb0", CodePageId::cp850), (std::vector<int>{0xD0}));  // ð
  EXPECT_EQ(decode("\xd0\x96x"), (std::vector<int>{'x'}));  // not in CP437: dropped
  // A split character waits for its last byte; a stray byte is taken as it is.
  KeyDecoder decoder;
  decoder.feed("\xc3");
  // 0xC3 opens a two-byte character, so no key is given until 0xA9 completes it.
  EXPECT_EQ(decoder.next(), 0);
  decoder.feed("\xa9");
  EXPECT_EQ(decoder.next(), 0x82);  // é
  // 0xFF can't occur in UTF-8, so there is no character to wait for.
  EXPECT_EQ(decode("\xff"), (std::vector<int>{0xFF}));
}

}  // namespace
}  // namespace ketlo

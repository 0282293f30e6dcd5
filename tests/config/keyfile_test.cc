/*
 * Checks the path from the text of ketkeys.cfg to the command that a key press yields. Most tests
 * write a small file, have it read, and then look into the shared tables it fills: key maps per
 * context, macros and user menu entries, with the messages collected separately. A key with one
 * command holds its code directly, while several commands or quoted text are stored as a macro and
 * the key holds a code that refers to it. Tests that play keys also need a scripted console, which
 * must be active before the screen is set up and detached before it is destroyed. The last test
 * applies all this to the shipped file.
 */
#include "config/keyfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "config/commands.h"
#include "config/config_test_util.h"
#include "config/key_names.h"
#include "config/user_menu.h"
#include "platform/script_console.h"
#include "temp_dir.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

using testing::captured_reports;
using testing::TempDir;

// The prefixes `#`, `^` and `@` stand for Shift, Ctrl and Alt. Names of keys ignore case, but a
// single letter without a prefix keeps its own: `a` and `A` are different keys.
TEST(KeyNames, Codes) {
  // Codes cannot be computed by simple counting throughout: `#f1` is 340, yet `#f11` is 391 and
  // not 350. Ctrl with a letter does count from 1, so `^Z` is 26. `#del` and `@home` give 0, which
  // differs from the kNoKey of an unknown word. A leading `menu` before an ordinary name is passed
  // over, as in `menuf1`.
  const std::pair<const char*, int> kCases[] = {
      {"f1", 315},
      {"F1", 315},
      {"#f1", 340},
      {"^f10", 359},
      {"@f12", 396},
      {"#f11", 391},
      {"^F12", 394},
      {"del", 339},
      {"#del", 0},
      {"@home", 0},
      {"^home", 375},
      {"tab", 9},
      {"#tab", 271},
      {"^tab", 409},
      {"@tab", 421},
      {"enter", 13},
      {"#enter", 13},
      {"^enter", 10},
      {"@enter", 284},
      {"ESC", 27},
      {"a", 'a'},
      {"A", 'A'},
      {"#a", 'A'},
      {"#1", '1'},
      {"^a", 1},
      {"^Z", 26},
      {"^1", kNoKey},
      {"@a", 286},
      {"@Z", 300},
      {"@0", 385},
      {"@5", 380},
      {"@+", 334},
      {"@-", 386},
      {"@=", 387},
      {"@!", kNoKey},
      {"menuall", kMenuAll},
      {"MenuJam", kMenuJam},
      {"menusquish", kMenuSquish},
      {"MENUSDM", kMenuMsg},
      {"menuhmb", kMenuHudson},
      {"menuf1", 315},
      {"nosuchkey", kNoKey},
      {"f13", kNoKey},
      {"f0", kNoKey},
      {"f01", kNoKey},
      {"greyminus", 45},
      {"@greyminus", 330},
      {"^greyminus", 398},
      {"space", 32},
      {"cursorup", 328},
      {"@CursorDown", 416},
      {"^cursorleft", 371},
      {"pagedown", 337},
      {"^pageup", 388},
      {"backspace", 8},
      {"^backspace", 127},
      {"@backspace", 270},
      {"ins", 338},
      {"@ins", 418},
      {"end", 335},
      {"^end", 373},
      {"@end", 415},
  };
  for (const auto& [word, code] : kCases) EXPECT_EQ(key_code(word), code) << word;
}

class KeyFileTest : public testing::ConfigFixture {
 protected:
  TempDir dir;

  // Replaces ketkeys.cfg with the text and reads it without a checklist. The result is 0 once the
  // file could be opened, even if its lines are faulty; those show up in the captured messages.
  int read(const std::string& text) {
    dir.write("ketkeys.cfg", text);
    return read_key_file(dir.path(), nullptr, command_words());
  }
  // What the table holds for the key: a command, a plain key code or a macro code, and 0 where
  // nothing is bound.
  int16_t bound(KeyContext table, int key) { return key_maps().at(table, key); }
  // A macro's code is its position counted from `macro_code(0)`, so the difference is the index.
  // Pass only values known to be macro codes: a command's code would give an index outside the
  // table.
  const std::vector<int16_t>& macro_at(int16_t code) {
    return macro_table().macros.at(static_cast<size_t>(code - macro_code(0))).codes;
  }
};

TEST_F(KeyFileTest, BindingsCommandsAndMacros) {
  // One file covers the forms a line can take. Section names and commands are written in mixed
  // case on purpose, as neither depends on it.
  ASSERT_EQ(read("; a comment line\n"
                 "f1 READHELP\n"
                 "[MessageReader]\n"
                 "f2 READREPLY READENTER\n"
                 "a readnext\n"
                 "@x READEXIT\n"
                 "[areaselection]\n"
                 "enter ASENTER\n"
                 "[Editor]\n"
                 "^y EDITDELLINE\n"
                 "^y EDITUNERASE\n"
                 "[List]\n"
                 "ins LISTTAG\n"
                 "f5 \"hello World\"\n"
                 "f6 a\n"
                 "f7 'x'\n"
                 "f8 a \"b c\" ^a cursordown\n"
                 "@home LISTHOME\n"
                 "386 f9 LISTEND\n"
                 "dos f10 LISTEND\n"
                 "f11\n"),
            0);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // The binding stands before the first section header, so it goes to the table without a context.
  EXPECT_EQ(bound(kContextNone, kKeyF1), cmd_read_help);
  EXPECT_EQ(bound(kContextMessageReader, 'a'), cmd_read_next);
  EXPECT_EQ(bound(kContextMessageReader, alt_key('x')), cmd_read_quit);
  EXPECT_EQ(bound(kContextAreaSelection, kKeyEnter), cmd_area_select);
  // The key is bound twice in the section; the later line replaces the earlier.
  EXPECT_EQ(bound(kContextEditor, ctrl_key('y')), cmd_edit_undelete_line);
  EXPECT_EQ(bound(kContextList, kKeyIns), cmd_list_mark);
  // A letter outside quotes is read as a key name and comes out in upper case. As it is a single
  // code, it is bound directly, without a macro.
  EXPECT_EQ(bound(kContextList, function_key(6)), 'A');
  // `@home` has the code 0, and 0 is a valid index into the table, so the binding is kept like any
  // other.
  EXPECT_EQ(bound(kContextList, 0), cmd_list_first);
  // The word `386` in front of a key is skipped and the rest of the line counts, whereas a line
  // beginning with `dos` is dropped as a whole, which leaves F10 unbound.
  EXPECT_EQ(bound(kContextList, function_key(9)), cmd_list_last);
  EXPECT_EQ(bound(kContextList, function_key(10)), 0);
  // A key with no command after it binds nothing and is not reported.
  EXPECT_EQ(bound(kContextList, kKeyF11), 0);
  // The F1 binding made before the first section is not copied into the tables of the contexts;
  // this table stays empty for the key.
  EXPECT_EQ(bound(kContextMessageReader, kKeyF1), 0);

  EXPECT_EQ(macro_at(bound(kContextMessageReader, kKeyF2)),
            (std::vector<int16_t>{cmd_read_reply, cmd_read_enter}));
  const std::string typed = "hello World";
  EXPECT_EQ(macro_at(bound(kContextList, function_key(5))),
            std::vector<int16_t>(typed.begin(), typed.end()));
  // Quoted text becomes a macro even when it is one character long, and it keeps its case, unlike
  // the unquoted letter on F6.
  EXPECT_EQ(macro_at(bound(kContextList, function_key(7))), std::vector<int16_t>{'x'});
  // Quoted text and key names can be mixed: the unquoted `a` gives 'A', the string its three
  // characters including the blank, `^a` gives 1, and the arrow its key code.
  EXPECT_EQ(macro_at(bound(kContextList, function_key(8))),
            (std::vector<int16_t>{'A', 'b', ' ', 'c', 1, kKeyDown}));
  // F2, F5, F7 and F8 need macros; the keys with a single command or letter take up no entry.
  EXPECT_EQ(macro_table().macro_count(), 4);
}

TEST_F(KeyFileTest, AreaTagIsAnOrdinaryCommand) {
  // Its code is -1, which must not read as "nothing could be read".
  ASSERT_EQ(read("[AreaSelection]\nspace ASTAG\n"), 0);
  EXPECT_TRUE(captured_reports().empty());
  EXPECT_EQ(bound(kContextAreaSelection, ' '), cmd_area_tag);
}

TEST_F(KeyFileTest, MacroPlaysThroughGetKey) {
  ASSERT_EQ(read("[MessageReader]\nf2 READREPLY \"ok\"\n"), 0);
  ScriptConsole console;
  set_active_console(&console);
  screen_init();
  // F2 is queued twice so that something is left in the console while the first macro plays.
  console.add_keys({kKeyF2, kKeyF2});
  EXPECT_EQ(get_key(false, kContextMessageReader), cmd_read_reply);
  EXPECT_EQ(get_key(false, kContextMessageReader), 'o');
  EXPECT_EQ(get_key(false, kContextMessageReader), 'k');
  // Three reads used up one key press: the remaining codes of a macro are delivered before the
  // console is asked again.
  EXPECT_EQ(console.keys_left(), 1u);
  // The console is a local object, so the global pointer to it must be cleared before the test
  // returns.
  set_active_console(nullptr);
}

// A file's text and the messages it must produce, complete and in order.
struct BadKeyLine {
  const char* text;
  std::vector<std::string> messages;
};

TEST_F(KeyFileTest, BadLinesShowTheirMessages) {
  const BadKeyLine kCases[] = {
      {"[Bogus]", {"Unknow section: [Bogus] (ketkeys.cfg, line 1)"}},
      {"nokey READNEXT", {"Unknown key: nokey (ketkey.cfg, line 1)"}},
      {"f1 NOSUCHCOMMAND",
       {"Unknown command: NOSUCHCOMMAND!", "Unknown command: NOSUCHCOMMAND (ketkeys.cfg, line 1)"}},
      {"f1 \"abc",
       {"String without ending quote (ketkeys.cfg, line 1)",
        "Unknown command: \"abc (ketkeys.cfg, line 1)"}},
      {"f1 menuall",
       {"Unknown command: MENUALL!", "Unknown command: menuall (ketkeys.cfg, line 1)"}},
      {"menuall 'x' READNEXT", {"Menu item in non-menu section! (ketkey.cfg, line 1)"}},
      {"[Menu]\nmenuall noquote READNEXT", {"Invalid menu entry in line 2 (ketkeys.cfg)!"}},
      {"[Menu]\nmenuall 'unterminated READNEXT", {"Invalid menu entry in line 2 (ketkeys.cfg)!"}},
      {"[Menu]\nmenuall '' READNEXT", {"Invalid menu entry in line 2 (ketkeys.cfg)!"}},
      {"[Menu]\nmenuall 'Text' BOGUS",
       {"Unknown command: BOGUS!", "Unknown command: 'Text' BOGUS (ketkeys.cfg, line 2)"}},
  };
  for (const BadKeyLine& c : kCases) {
    // Messages pile up across reads, so those of the previous case have to go first.
    captured_reports().clear();
    ASSERT_EQ(read(c.text), 0);
    EXPECT_EQ(captured_reports(), c.messages) << c.text;
  }
  // A menu line with a fault leaves no entry behind, not even one with a text and no command.
  EXPECT_TRUE(user_menu_entries().empty());
}

// A fault ends the reading of its line, but the commands before it are still bound; what follows
// it, such as READPREVIOUS, is lost.
TEST_F(KeyFileTest, WhatWasReadBeforeAFaultCounts) {
  ASSERT_EQ(read("[MessageReader]\n"
                 "f1 READNEXT BOGUS READPREVIOUS\n"
                 "f2 READNEXT READFIND \"abc\n"),
            0);
  EXPECT_EQ(captured_reports(),
            (std::vector<std::string>{"Unknown command: BOGUS!",
                                      "String without ending quote (ketkeys.cfg, line 3)"}));
  // Only one command was left before the fault, so it is bound directly and not as a macro.
  EXPECT_EQ(bound(kContextMessageReader, kKeyF1), cmd_read_next);
  // The unfinished string is dropped and the two commands before it form the macro. As the line
  // did yield something, there is no second message about an unknown command.
  EXPECT_EQ(macro_at(bound(kContextMessageReader, kKeyF2)),
            (std::vector<int16_t>{cmd_read_next, cmd_read_search}));
}

TEST_F(KeyFileTest, MenuEntries) {
  ASSERT_EQ(read("[Menu]\n"
                 "menuall \"~R~eply\" READREPLY\n"
                 "menujam 'JAM only' READNEXT READPREVIOUS\n"
                 "menusquish \"Undelete\" READSQUNDELETE\n"
                 "menusdm 'Renumber' READSDMRENUMBER\n"
                 "menuhmb 'Hudson' a\n"
                 "f1 READHELP\n"),
            0);
  EXPECT_TRUE(captured_reports().empty());
  // Inside the menu section an ordinary key line binds nothing, here or in the general table, and
  // is passed over without a message.
  EXPECT_EQ(bound(kContextNone, kKeyF1), 0);
  const auto& entries = user_menu_entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].kind, kMenuAll);
  // The tildes that mark the hot key stay in the stored text; they are dealt with when the menu is
  // drawn.
  EXPECT_EQ(entries[0].text, "~R~eply");
  EXPECT_EQ(entries[0].command, cmd_read_reply);
  // Menu commands follow the rules of key bindings: several make a macro, and the single letter
  // `a` further down becomes 'A'.
  EXPECT_EQ(macro_at(entries[1].command), (std::vector<int16_t>{cmd_read_next, cmd_read_previous}));
  EXPECT_EQ(entries[4].command, 'A');

  // Gives the texts offered for an area of this type. The other fields stay at their defaults,
  // since the type is what the choice depends on here.
  auto texts = [](uint16_t base_type) {
    AreaRecord area;
    area.base_type = base_type;
    std::vector<std::string> shown;
    for (const MenuEntry* entry : menu_entries_for(area)) shown.push_back(entry->text);
    return shown;
  };
  using Texts = std::vector<std::string>;
  // The type is tested by its bits: the added echomail bit does not keep the Jam entry from
  // matching.
  EXPECT_EQ(texts(kAreaJam | kAreaEchomail), (Texts{"~R~eply", "JAM only"}));
  EXPECT_EQ(texts(kAreaSquish), (Texts{"~R~eply", "Undelete"}));
  EXPECT_EQ(texts(kAreaMsg), (Texts{"~R~eply", "Renumber"}));
  EXPECT_EQ(texts(kAreaHudson), (Texts{"~R~eply", "Hudson"}));
}

TEST_F(KeyFileTest, TheThirtyFirstMenuEntryIsRefused) {
  std::string text = "[Menu]\n";
  // One entry more than the limit of 30, numbered so that the last one kept can be recognised.
  for (int i = 1; i <= 31; ++i) text += "menuall 'Entry " + std::to_string(i) + "' READNEXT\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Can't have more than 30 menu entries!"});
  // The surplus line is refused and the thirty before it stay in their order; nothing is pushed
  // out.
  ASSERT_EQ(user_menu_entries().size(), 30u);
  EXPECT_EQ(user_menu_entries().back().text, "Entry 30");
}

TEST_F(KeyFileTest, UserMenuQueuesTheChosenCommand) {
  ASSERT_EQ(read("[Menu]\n"
                 "menuall 'First' READREPLY\n"
                 "menusquish 'Squish only' READSQUNDELETE\n"
                 "menujam 'Second' READNEXT READPREVIOUS\n"),
            0);
  ScriptConsole console;
  set_active_console(&console);
  screen_init();
  // Down moves from the first entry shown to the second. The Squish entry between them in the file
  // is not offered for a Jam area, so a single step reaches `Second`.
  console.add_keys({kKeyDown, kKeyEnter});
  AreaRecord jam;
  jam.base_type = kAreaJam | kAreaEchomail;
  show_user_menu(jam);
  // The console keeps an image of the screen for each key it hands out, so the last one shows the
  // menu while it was still open.
  const ScreenImage& shown = console.at_key().back();
  // The entry is padded to the width of the longest one offered: five letters of First and a blank
  // to match the six of Second, plus a blank on each side.
  EXPECT_TRUE(shown.contains(" First  "));
  EXPECT_TRUE(shown.contains(" Second "));
  EXPECT_FALSE(shown.contains("Squish only"));
  // The chosen entry is a macro: it plays on the next reads.
  EXPECT_EQ(get_key(true, kContextMessageReader), cmd_read_next);
  EXPECT_EQ(get_key(true, kContextMessageReader), cmd_read_previous);
  set_active_console(nullptr);
}

// Hot-key marks take no column: the entries are as wide as they show, and the menu is centred
// on what shows.
TEST_F(KeyFileTest, UserMenuIsAsWideAsItsTextsShow) {
  ASSERT_EQ(read("[Menu]\n"
                 "menuall '~U~ndelete' READSQUNDELETE\n"
                 "menuall 'Kludges' READTOGGLEKLUDGES\n"),
            0);
  ScriptConsole console;
  set_active_console(&console);
  screen_init();
  // Escape closes the menu at once; the key is needed because the image is taken when a key is
  // read.
  console.add_key(kKeyEsc);
  AreaRecord squish;
  squish.base_type = kAreaSquish | kAreaEchomail;
  show_user_menu(squish);
  const ScreenImage& shown = console.at_key().back();
  // Eight columns of text, one blank each side: the frame from column 34 to 45.
  EXPECT_EQ(shown.line(6).substr(34, 12), "\xB3 Undelete \xB3");
  EXPECT_EQ(shown.line(7).substr(34, 12), "\xB3 Kludges  \xB3");
  set_active_console(nullptr);
}

// No file is written, so the scratch directory is empty. This is the case that returns -1, in
// contrast to a file with faulty lines.
TEST_F(KeyFileTest, MissingFileFails) {
  EXPECT_EQ(read_key_file(dir.path(), nullptr, command_words()), -1);
}

TEST_F(KeyFileTest, ChecklistShowsTheShortenedPath) {
  dir.write("ketkeys.cfg", std::string(6, '\n'));
  testing::RecordingChecklist checklist;
  ASSERT_EQ(read_key_file(dir.path(), &checklist, command_words()), 0);
  using Call = testing::RecordingChecklist::Call;
  std::string path = dir.file("ketkeys.cfg");
  // The label is shortened only for longer paths: 23 characters and two dots make up the 25
  // available. A scratch directory with too short a name would make the expectation below wrong,
  // so the test stops here.
  ASSERT_GT(path.size(), 25u);
  std::vector<Call> expected = {{12, 42, 7, "(" + path.substr(0, 23) + "..)"},
                                {12, 7, -1, ""},
                                {12, 7, -1, ""},
                                {12, 7, 9, "\xFB"}};
  EXPECT_EQ(checklist.calls, expected);
}

// Keys that plain xterm, the Linux console or tmux do not deliver as themselves. The Linux
// console sends Ctrl with Tab, the cursor keys, Home/End, Ins/Del and the function keys as the
// plain key, Shift-Tab as Tab and Shift-F1/F2 as F11/F12, and switches consoles on Alt with a
// function key or Left/Right; many emulators keep Ctrl-PgUp/PgDn for their tabs; Ctrl-Z stops
// the program (job control); window managers take Alt-Tab. (Ctrl-Enter has the code of Ctrl-J,
// which they all send.)
const std::vector<int>& undelivered_keys() {
  // Built on the first call and then kept, because the list is searched once for each key looked
  // at in the last test.
  static const std::vector<int> keys = [] {
    std::vector<int> codes;
    for (const char* word : {"^tab", "#tab", "@tab", "^cursorup", "^cursordown", "^cursorleft",
                             "^cursorright", "^home", "^end", "^pageup", "^pagedown", "^ins",
                             "^del", "@cursorleft", "@cursorright", "^z", "#f1", "#f2"})
      codes.push_back(key_code(word));
    // Adds Ctrl and Alt with each of the twelve function keys, 24 codes on top of the 18 named
    // above.
    for (int n = 1; n <= 12; ++n)
      for (const char* prefix : {"^f", "@f"}) codes.push_back(key_code(prefix + std::to_string(n)));
    return codes;
  }();
  return keys;
}

bool undelivered(int key) {
  const std::vector<int>& keys = undelivered_keys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The shipped key file reads without a message and reaches every command from its context by
// a key that plain xterm, the Linux console and tmux all deliver.
TEST_F(KeyFileTest, ShippedKeyFileBindsEveryCommandToADeliveredKey) {
  // Taken from the source tree, so the test judges the file as it is shipped and not a copy that
  // could drift from it.
  std::string shipped = testing::read_file(std::string(KETLO_SOURCE_DIR) + "/share/ketkeys.cfg");
  ASSERT_FALSE(shipped.empty());
  ASSERT_EQ(read(shipped), 0);
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  // A misspelt word in the list would match no binding, and the key it was meant to exclude would
  // then pass as delivered.
  for (int key : undelivered_keys()) ASSERT_GT(key, 0);  // every word names a key

  // Whether a key of the table runs the command (alone or in a macro); with `delivered`, a key
  // that every one of the three terminals delivers.
  auto reaches = [&](KeyContext table, int16_t command, bool delivered) {
    // The position in the table is the key code itself, which is why the loop index can be looked
    // up among the undelivered keys.
    const auto& keys = key_maps().tables[table];
    for (size_t key = 0; key < keys.size(); ++key) {
      const int16_t value = keys[key];
      if (delivered && undelivered(static_cast<int>(key))) continue;
      if (value == command) return true;
      // Only values above the base refer to a macro. The check has to come before `macro_at`,
      // which cannot take an ordinary command.
      if (value > kMacroCodeBase) {
        for (int16_t played : macro_at(value))
          if (played == command) return true;
      }
    }
    return false;
  };
  for (const CommandWord& command : command_words()) {
    // Asks first for any key and then for a delivered one, so a failure tells a command with no
    // binding from one bound only to keys that some terminal withholds. A binding in the general
    // table counts for every context.
    for (bool delivered : {false, true})
      EXPECT_TRUE(reaches(command.context, command.code, delivered) ||
                  reaches(kContextNone, command.code, delivered))
          << command.word << (delivered ? " by a delivered key" : "");
  }
}

}  // namespace
}  // namespace ketlo

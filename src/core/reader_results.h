// Reader results: what the message view hands back to the area reader loop after a command.
// A positive value is a message number to show; zero and the negative codes below ask the loop
// for a move or an area-wide action.
#pragma once
#include <cstdint>

namespace ketlo {

enum ReaderResult : int32_t {
  kReaderStay = 0,                // nothing changed about the position: show the current one again
  kReaderNext = -1,               // next (visible) message
  kReaderPrevious = -2,           // previous (visible) message
  kReaderLeaveArea = -3,          // leave the area
  kReaderWrite = -5,              // write a new message in this area
  kReaderFirst = -12,             // first message
  kReaderLast = -13,              // highest message
  kReaderList = -17,              // message list, full layout (reader/message_list.h)
  kReaderSearch = -18,            // search
  kReaderQuit = -23,              // leave the program
  kReaderAreaTexts = -24,         // edit the area texts
  kReaderPageNextPersonal = -26,  // personal-mail view: page-or-next at the end of the text
  kReaderNextAreaUnread = -28,    // next area with unread messages
  kReaderPrevAreaUnread = -29,    // previous area with unread messages
  kReaderListBrief = -31,         // message list, brief layout
  kReaderUserMenu = -34,          // the user menu
  kReaderRunProgram = -39,        // run an outside program
  kReaderReplaceBody = -40,       // replace the body with a file
  kReaderUndelete = -41,          // undelete (Squish areas)
  kReaderRenumber = -42,          // renumber (*.MSG areas)
  kReaderReplaceBodyKeep = -43,   // replace the body, keep tear and origin lines
  kReaderChooseCharset = -44,     // a character set was chosen: load the message again
  kReaderEndOfArea = -45,         // next asked at the last message: look at the base again
};

// Modes of the message view.
enum ReaderMode : int {
  kReaderNormal = 0,    // reading an area
  kReaderPersonal = 1,  // the personal-mail view of the scan: normal-only commands are ignored
};

}  // namespace ketlo

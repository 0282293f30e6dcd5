/*
 * Gives the reader loop one handler for each command key: reader_commands() exposes the table and
 * find_reader_command picks the row whose run is called. Handlers work on the Reading of the
 * message shown and return kReaderStay to read on; a message number or another result code ends
 * reader_loop and goes to its caller. The loop tests the row's flags before it calls run, so
 * handlers do not check for a read-only area or the personal view on that account. Work that may
 * shift messages is bracketed by anchor_push and anchor_pop. Beyond the Reading, handlers also
 * change the option flags, the current identity, the bookmark and the queue of pushed keys.
 */
#include "reader/reader_commands.h"

#include "config/commands.h"
#include "config/config.h"
#include "core/reader_results.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "message/visibility.h"
#include "output/print_or_write.h"
#include "output/write_message_text.h"
#include "outside/delete_file.h"
#include "outside/os_shell.h"
#include "reader/anchor.h"
#include "reader/bookmark.h"
#include "reader/choose_charset.h"
#include "reader/delete_messages.h"
#include "reader/find_in_text.h"
#include "reader/info_screen.h"
#include "reader/mark_thread.h"
#include "reader/marks.h"
#include "reader/reply_links.h"
#include "ui/boxes.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "writer/body_from_file.h"
#include "writer/file_request.h"
#include "writer/identity.h"
#include "writer/move_copy_forward.h"
#include "writer/recipient_lookup.h"
#include "writer/starting_text.h"
#include "writer/write_message.h"

namespace ketlo {
namespace {

// A message number as a result, or "stay" when there is none.
int32_t number_or_stay(uint32_t number) {
  // Message numbers share the return type with result codes such as -3 (kReaderLeaveArea), so a
  // number has to fit the positive half of int32_t. Zero means "no such message" and must not go
  // out as a number.
  return number ? static_cast<int32_t>(number) : kReaderStay;
}

// Runs a body move; the loop draws the body again.
template <void (*move)(BodyView&)>
int32_t scroll(Reading& r) {
  // The move is a template argument, so each scrolling row gets a handler of its own. These rows
  // carry kBodyOnly: the loop then draws the body alone and leaves the header and status rows as
  // they are.
  move(r.body);
  return kReaderStay;
}

// In the personal view the test stops at the mode: kReaderNext goes back without asking the open
// area for a later message. Only the normal view can get kReaderEndOfArea.
int32_t next_message(Reading& r) {
  // At the end the area loop looks at the base again before it says so (readarea).
  if (r.mode == kReaderPersonal || has_next_visible(r.record, r.area)) return kReaderNext;
  return kReaderEndOfArea;
}

// Paging and moving on are queued as keys instead of being done here, so the next round of the
// loop runs them through their own rows. With text left below, cmd_read_page_down scrolls; at the
// end of the text cmd_read_next runs next_message, which may in turn report the end of the area.
int32_t page_or_next(Reading& r) {
  if (body_more_below(r.body))
    push_key(cmd_read_page_down);
  else if (r.mode == kReaderPersonal)
    return kReaderPageNextPersonal;
  else
    push_key(cmd_read_next);
  // Staying is what gets the pushed key read: another result would end reader_loop before its next
  // get_key.
  return kReaderStay;
}

// Marks are kept by identifier, so the neighbour found has to be turned into a number of the open
// area before it can be returned. Without a mark list uid stays 0. A number of 0 gives a beep and
// the message stays.
int32_t marked_neighbour(Reading& r, bool forward) {
  uint32_t uid = 0;
  if (r.record.marks)
    uid = forward ? marks_next(*r.record.marks, r.message.uid)
                  : marks_prev(*r.record.marks, r.message.uid);
  const uint32_t number = number_of_uid(r.area, uid);
  if (number == 0) beep();
  return number_or_stay(number);
}

int32_t quit(Reading&) {
  // The question is asked only when opt_confirm_exit is set; otherwise the && stops early and the
  // command quits at once.
  if (option_set(opt_confirm_exit) && !confirm("Do you really want to exit Ketlo? [y/N]"))
    return kReaderStay;
  return kReaderQuit;
}

int32_t clear_received(Reading& r) {
  // The base is changed first. If that fails, the header in memory keeps its flag and so still
  // agrees with what is stored.
  if (mark_received(r.area, r.record, r.number, false) != 0) {
    message_box("Error updating message");
    return kReaderStay;
  }
  // The shown copy is separate from the base and has to be cleared too, as the loop draws the
  // header again from it.
  r.message.header.attr &= ~kAttrReceived;
  return kReaderStay;
}

int32_t find_text(Reading& r) {
  const int found = find_in_text(r.message);
  if (found >= 0) body_set_offset(r.body, found - body_rows() / 2);
  return kReaderStay;
}

int32_t bookmark_go(Reading& r) {
  // Areas are compared by the address of their record, so the record must stay in place while the
  // bookmark is held. A bookmark of another area is passed over without a beep.
  if (bookmark().area != &r.record) return kReaderStay;
  // The bookmark holds an identifier, not a number, so the current number is looked up at each
  // use.
  return number_or_stay(number_of_uid(r.area, bookmark().uid));
}

// A name or address of the message looked up in the nodelist, with the pick list; what the
// user picks is only shown.
int32_t lookup_in_nodelist(const std::string& name) {
  // The lookup gets a record of its own to work on, so a pick cannot alter the header of the
  // message shown.
  MessageRecord scratch;
  scratch.header.to = name;
  screen_push();
  lookup_recipient(scratch, current_identity().aka, 1);
  screen_pop();
  return kReaderStay;
}

// An answer to the message shown. Quoting consumes the message's lines, so the reader shows
// it again afterwards: the anchor finds it (or its neighbour) whatever the writing changed.
int32_t answer(Reading& r, int type) {
  // This test has to stay ahead of anchor_push: returning after the push would leave an anchor
  // that nobody pops.
  if (type == kWriteEnclosing && r.record.kind != kKindNetmail) return kReaderStay;
  anchor_push(r.area);
  write_message(&r.message, r.record, r.area, type, r.message.uid, nullptr);
  // Any number returned here ends reader_loop, even that of the message just shown. That is what
  // gets the message loaded afresh after its lines were used up; only a 0 from the anchor keeps
  // the present view.
  return number_or_stay(anchor_pop(r.area));
}

// The same for an answer in an area the user picks (the open one included).
int32_t answer_elsewhere(Reading& r) {
  anchor_push(r.area);
  reply_in_other_area(r.message, r.record, r.area);
  return number_or_stay(anchor_pop(r.area));
}

// The file-request command; its paging keys page the body and ask for the command again.
int32_t request_files(Reading& r) {
  const int result = request_files_from_text(r.message, r.record, r.area);
  // Two results ask for paging: -15 for a page down, -14 for a page up. With any other result the
  // command is over.
  if (result != -15 && result != -14) return kReaderStay;
  (result == -15 ? body_page_down : body_page_up)(r.body);
  // The loop draws the body before it reads the next key, so the new page is on the screen when
  // the pushed key starts the file request again.
  push_key(cmd_read_request_files);
  return kReaderStay;
}

// Moving, copying or forwarding the message shown: the reader comes back to it, or to its
// neighbour when it went.
int32_t move_copy_forward_command(Reading& r) {
  anchor_push(r.area);
  move_copy_forward(r.area, r.record, r.message);
  // The anchor is popped before the test for an empty area, so that the early return does not
  // leave it behind.
  const uint32_t place = anchor_pop(r.area);
  // With no message left, place could not name one, and staying would keep a message on the screen
  // that is gone. The personal view goes on to its next message; the normal view leaves the area.
  if (r.area->num_msg == 0) return r.mode == kReaderPersonal ? kReaderNext : kReaderLeaveArea;
  return number_or_stay(place);
}

// The three change commands differ only in mode: all, header or attributes. The number from the
// anchor ends the loop, so the message is loaded again instead of being shown from the copy handed
// to change_message.
int32_t change(Reading& r, int mode) {
  anchor_push(r.area);
  change_message(r.message, r.record, r.area, mode);
  return number_or_stay(anchor_pop(r.area));
}

// print chooses between printer and file, mode how much of the message goes out. The view stays on
// the same message whatever the outcome.
int32_t print_or_write_command(Reading& r, bool print, int mode) {
  print_or_write(&r.message, r.record, r.area, print, false, mode);
  return kReaderStay;
}

int32_t toggle_kludges(Reading& r) {
  // The bit is flipped in the configuration of the running program, so the setting also holds for
  // the messages read afterwards.
  config().option_flags ^= opt_show_kludges;
  // Hiding or showing kludge lines changes how many lines the body has, so the figures in r.body
  // must be worked out again before the next draw.
  body_recount(r.body);
  return kReaderStay;
}

// A negative result means nothing was chosen, while 0 is a valid first entry, hence the test for
// >= 0. The choice goes into the shared identity and outlasts this message.
int32_t choose_name_command(Reading&) {
  if (const int chosen = choose_name(); chosen >= 0)
    current_identity().name = static_cast<uint16_t>(chosen);
  return kReaderStay;
}

// Works like the choice of a name. The address set here is also the one lookup_in_nodelist passes
// to lookup_recipient.
int32_t choose_address_command(Reading&) {
  if (const int chosen = choose_address(); chosen >= 0)
    current_identity().aka = static_cast<uint16_t>(chosen);
  return kReaderStay;
}

int32_t view_file_as_body_command(Reading& r) {
  // Once the message's lines have been replaced, the body view must be attached to the new ones;
  // on false it keeps its lines and its place.
  if (view_file_as_body(r.message, true)) body_attach(r.body, r.message.lines);
  return kReaderStay;
}

// Runs a command of another room that needs nothing of the message shown; what it returns
// is its own business (it has said what went wrong).
template <auto command>
int32_t plain(Reading&) {
  command();
  return kReaderStay;
}

// Gives show_help a form without parameters, since plain<> calls its command with no arguments.
void reader_help() {
  show_help(1);
}

// A command that only hands a result to the area reader loop.
template <int32_t value>
int32_t result(Reading&) {
  return value;
}

// A row holds the code, the binding word, the help line, the handler and, where needed, flags,
// which combine as bits: kNormalOnly | kChangesBase is 3. A handler that opens a dialog or changes
// header, marks or status must not carry kBodyOnly, or the frame would not be drawn again after
// it.
constexpr ReaderCommand kReaderCommands[] = {
    {cmd_read_line_up, "READUP", "scroll the text one line up", scroll<body_line_up>, kBodyOnly},
    {cmd_read_line_down, "READDOWN", "scroll the text one line down", scroll<body_line_down>,
     kBodyOnly},
    {cmd_read_text_top, "READBEGTEXT", "show the start of the text", scroll<body_text_top>,
     kBodyOnly},
    {cmd_read_text_end, "READENDTEXT", "show the end of the text", scroll<body_text_end>,
     kBodyOnly},
    {cmd_read_page_up, "READPAGEUP", "one screen of text up", scroll<body_page_up>, kBodyOnly},
    {cmd_read_page_down, "READPAGEDOWN", "one screen of text down", scroll<body_page_down>,
     kBodyOnly},
    {cmd_read_next, "READNEXT", "next message; at the last one, the end-of-area box or a beep",
     next_message},
    {cmd_read_previous, "READPREVIOUS", "previous message", result<kReaderPrevious>},
    {cmd_read_first, "READFIRSTMSG", "first message of the area", result<kReaderFirst>,
     kNormalOnly},
    {cmd_read_last, "READLASTMSG", "last (highest) message of the area", result<kReaderLast>,
     kNormalOnly},
    {cmd_read_search, "READFIND", "search", result<kReaderSearch>, kNormalOnly},
    {cmd_read_list, "READLIST", "message list with From, To, Subject and date columns",
     result<kReaderList>, kNormalOnly},
    {cmd_read_list_brief, "READBROADLIST", "message list without the To column",
     result<kReaderListBrief>, kNormalOnly},
    {cmd_read_area_strings, "READEDITHELLO",
     "edit this area's hello, follow-up, sign-off and origin strings", result<kReaderAreaTexts>,
     kNormalOnly},
    {cmd_read_quit, "READEXIT",
     "leave the program (asks \"Do you really want to exit Ketlo? [y/N]\" when confirmation is "
     "configured)",
     quit, kNormalOnly},
    {cmd_read_delete, "READDELETE", "delete the current message, or the marked ones",
     [](Reading& r) { return delete_command(r.record, r.area, r.message.uid, r.mode); },
     kChangesBase},
    {cmd_read_write_file, "READWRITE", "write the message (or the marked ones) to a file",
     [](Reading& r) { return print_or_write_command(r, false, kOutputWhole); }},
    {cmd_read_print, "READPRINT", "print the message (or the marked ones)",
     [](Reading& r) { return print_or_write_command(r, true, kOutputWhole); }},
    {cmd_read_move, "READMOVE", "move, copy or forward the message", move_copy_forward_command},
    {cmd_read_mark_thread, "READMARKCHAIN",
     "mark every message of the reply chain of the current one: parent, next-reply link and "
     "replies, followed recursively",
     [](Reading& r) {
       // Marking leaves the message where it is. The int32_t{} around the result in these lambdas
       // fixes their return type to the one a handler must have.
       mark_thread(r.record, r.area, r.message);
       return int32_t{kReaderStay};
     }},
    {cmd_read_reply, "READREPLY", "reply to the sender, quoting",
     [](Reading& r) { return answer(r, kWriteReply); }},
    {cmd_read_followup, "READFOLLOWUP",
     "reply to the addressee of the message (follow-up hello string)",
     [](Reading& r) { return answer(r, kWriteFollowUp); }},
    {cmd_read_quick_reply, "READTURBOREPLY", "reply to the sender without the header-entry screen",
     [](Reading& r) { return answer(r, kWriteQuickReply); }},
    {cmd_read_shell, "READSHELL", "start the operating-system shell", plain<os_shell>},
    {cmd_read_leave_area, "READGOBACK", "leave the area, back to area selection",
     result<kReaderLeaveArea>},
    {cmd_read_request_files, "READFREQFILES",
     "pick file names mentioned in the message and write a file request", request_files},
    {cmd_read_enter, "READENTER", "write a new message in this area", result<kReaderWrite>,
     kNormalOnly},
    {cmd_read_reply_other_area, "READREPLYOTHER",
     "reply in another area (picked; the area of an AREA: line preselected)", answer_elsewhere},
    {cmd_read_change, "READCHANGE", "change the message: header and text",
     [](Reading& r) { return change(r, kChangeAll); }},
    {cmd_read_change_header, "READCHANGEHEADER", "change the header only",
     [](Reading& r) { return change(r, kChangeHeader); }},
    {cmd_read_change_attributes, "READCHANGEATTRIBUTES", "change the attributes only",
     [](Reading& r) { return change(r, kChangeAttributes); }},
    {cmd_read_clear_received, "READUNRECEIVE",
     "clear the received flag of the message and store it", clear_received, kChangesBase},
    {cmd_read_reply_enclose, "READBOUNCEREPLY",
     "netmail only: reply enclosing the replied-to message in full under an \"Original "
     "message:\" block",
     [](Reading& r) { return answer(r, kWriteEnclosing); }},
    {cmd_read_mark, "READMARK", "mark or unmark the current message",
     [](Reading& r) {
       // The mark is set by identifier. As the row has no kBodyOnly, the frame is drawn again and
       // shows or drops the "[Marked]" sign at once.
       toggle_mark(r.record, r.message.uid);
       return int32_t{kReaderStay};
     }},
    {cmd_read_info, "READINFO", "message information screen",
     [](Reading& r) {
       info_screen(&r.message, r.record, r.area);
       return int32_t{kReaderStay};
     }},
    {cmd_read_choose_address, "READCHANGEADDRESS", "choose which own address (AKA) to write from",
     choose_address_command},
    {cmd_read_choose_name, "READCHANGENAME", "choose which own name to write under",
     choose_name_command},
    {cmd_read_toggle_kludges, "READTOGGLEKLUDGES", "show or hide control (kludge) lines",
     toggle_kludges},
    {cmd_read_user_menu, "READUSERMENU", "open the user menu of the menu section",
     result<kReaderUserMenu>, kNormalOnly},
    {cmd_read_next_area_unread, "READNEXTAREANEWMAIL",
     "leave for the next area with unread messages", result<kReaderNextAreaUnread>},
    {cmd_read_prev_area_unread, "READPREVAREANEWMAIL",
     "leave for the previous area with unread messages", result<kReaderPrevAreaUnread>,
     kNormalOnly},
    {cmd_read_next_marked, "READNEXTMARKED", "next marked message",
     [](Reading& r) { return marked_neighbour(r, true); }},
    {cmd_read_prev_marked, "READPREVMARKED", "previous marked message",
     [](Reading& r) { return marked_neighbour(r, false); }},
    {cmd_read_page_or_next, "READNEXTMSGORPAGE",
     "one screen down; at the end of the text the next message", page_or_next, kBodyOnly},
    {cmd_read_reply_down, "READGOTOREPLY",
     "go to a reply of this message (pick list when there are several)",
     [](Reading& r) {
       // The first reply slot being 0 is taken as "no replies", and the pick is then skipped. A
       // pick that yields 0 also keeps the current message.
       return r.message.header.replies[0] ? number_or_stay(pick_reply(r.message, r.area))
                                          : kReaderStay;
     },
     kNormalOnly},
    {cmd_read_reply_up, "READGOTOORIGINAL", "go to the message this one replies to",
     [](Reading& r) { return number_or_stay(follow_link(r.area, r.message.header.reply_to)); },
     kNormalOnly},
    {cmd_read_reply_next, "READGOTONEXTREPLY", "go to the message of the next-reply link",
     [](Reading& r) { return number_or_stay(follow_link(r.area, r.message.header.reply_next)); },
     kNormalOnly},
    {cmd_read_bookmark_set, "READSETBOOKMARK", "remember this area and message",
     [](Reading& r) {
       // There is a single bookmark, so setting it replaces the earlier one. bookmark_go later
       // compares this same record address.
       bookmark() = {&r.record, r.message.uid};
       return int32_t{kReaderStay};
     }},
    {cmd_read_bookmark_go, "READRETURNBOOKMARK",
     "go back to the remembered message (same area only)", bookmark_go, kNormalOnly},
    {cmd_read_lookup_from_address, "READLOOKUPORIGINADDRESS",
     "look up the sender's address in the nodelist",
     [](Reading& r) { return lookup_in_nodelist(format_address(r.message.header.orig)); }},
    {cmd_read_lookup_to_name, "READLOOKUPTONAME", "look up the addressee's name in the nodelist",
     [](Reading& r) { return lookup_in_nodelist(r.message.header.to); }},
    {cmd_read_lookup_from_name, "READLOOKUPFROMNAME", "look up the sender's name in the nodelist",
     [](Reading& r) { return lookup_in_nodelist(r.message.header.from); }},
    {cmd_read_help, "READHELP", "show help page 1 (reader)", plain<reader_help>},
    {cmd_read_run_program, "READRUNEXTERNAL", "run an outside program", result<kReaderRunProgram>,
     kNormalOnly},
    {cmd_read_replace_body, "READFILTERMSG", "replace the stored body with a file",
     result<kReaderReplaceBody>, kNormalOnly},
    {cmd_read_view_file_as_body, "READFILTERMEMORY",
     "show a file in place of the body, without storing it", view_file_as_body_command},
    {cmd_read_replace_body_keep, "READFILTERREALBODY",
     "replace the stored body with a file, keeping the tear and origin lines",
     result<kReaderReplaceBodyKeep>, kNormalOnly},
    {cmd_read_write_body, "READWRITEBODY", "write the text only to a file",
     [](Reading& r) { return print_or_write_command(r, false, kOutputText); }},
    {cmd_read_write_body_plain, "READWRITEREALBODY",
     "write the text only, without tear and origin lines",
     [](Reading& r) { return print_or_write_command(r, false, kOutputTextPlain); }},
    {cmd_read_undelete, "READSQUNDELETE", "Squish areas: undelete the deleted messages",
     result<kReaderUndelete>, kNormalOnly | kChangesBase},
    {cmd_read_renumber, "READSDMRENUMBER", "*.MSG areas: renumber the messages",
     result<kReaderRenumber>, kNormalOnly | kChangesBase},
    {cmd_read_write_header, "READWRITEHEADER", "write the header only to a file",
     [](Reading& r) { return print_or_write_command(r, false, kOutputHeader); }},
    {cmd_read_delete_file, "READFILEDELETE", "delete a file given at a prompt",
     plain<delete_file_dialog>},
    {cmd_read_find_text, "READSEARCHCURMSG", "find a keyword in the text of the message",
     find_text},
    {cmd_read_choose_charset, "READCHANGECHARSET", "choose the character map for reading",
     [](Reading& r) {
       // Staying would only draw the lines already loaded, so a true result ends the view and
       // hands kReaderChooseCharset to the caller; false reads on unchanged.
       return choose_read_charset(r.record) ? int32_t{kReaderChooseCharset} : int32_t{kReaderStay};
     }},
};

}  // namespace

// The span points into the constant table, which lives as long as the program, and takes its
// length from it, so a new row needs no count changed.
std::span<const ReaderCommand> reader_commands() {
  return kReaderCommands;
}

const ReaderCommand* find_reader_command(int code) {
  // The row found lies in the static table, so the pointer stays valid after the temporary span is
  // gone. On null the reader loop beeps and waits for another key.
  return find_row(reader_commands(), code);
}

}  // namespace ketlo

// The header screen.
#include "writer/header_entry.h"
#include "msgbase/format_ops.h"

#include <cstdio>
#include <string>

#include "config/config.h"
#include "core/address.h"
#include "core/area_type.h"
#include "message/gateway_name.h"
#include "msgbase/attributes.h"
#include "nodelist/nodelist_pick.h"
#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/line_edit.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"
#include "writer/attach_list.h"
#include "writer/file_lists.h"
#include "writer/identity.h"
#include "writer/match_aka.h"
#include "writer/recipient_lookup.h"
#include "writer/recipient_macros.h"
#include "writer/request_list.h"

namespace ketlo {
namespace {

constexpr uint8_t kTick = 251;
constexpr int kValueColumn = 13;
constexpr const char* kAddressCharacters = "0123456789:/.-";
// A field result that keeps the current field (a pick list given up, a list or panel shown).
constexpr int kStay = 1;

// The values follow the rows on the screen and are used in sums: forward, back and find_recipient
// step by adding or taking 1, and kDone ends the loop in edit_header. A new field has to keep this
// order.
enum Field {
  kSenderName = 1,
  kSenderAddress,
  kRecipientName,
  kRecipientAddress,
  kSubject,
  kAttributes,
  kDone
};

// CP437 line characters.
constexpr uint8_t kHorizontal = 196, kVertical = 179, kTeeDown = 194, kTeeUp = 193, kTeeRight = 195,
                  kTeeLeft = 180, kCross = 197, kDoubleHorizontal = 205, kDoubleTeeRight = 198,
                  kDoubleTeeLeft = 181, kDoubleTeeUp = 207;

// The state of one edit_header call. record is a reference, so fields write straight into the
// caller's message and a header left with Esc keeps what was entered up to then.
struct Entry {
  MessageRecord& record;
  AreaRecord& area_record;
  int netmail;
  int default_aka;
  uint16_t type;
  bool news;
  bool file_lists_apart;  // the format keeps the file lists apart from the subject
  bool by_hand;           // the sender address was set by hand: no automatic matching
  // What the next show_header call is to show; edit_header sets it back to kHeaderFrameDrawn after
  // each field, so the marks behind the addresses last for one drawing.
  uint16_t flags;
  int field;
};

// ---- Drawing.

void value(int row, const std::string& text) {
  // Padding to 65 wipes what a longer value left behind, and cutting at 65 keeps the text in
  // columns 13 to 77, inside the frame.
  char line[80];
  std::snprintf(line, sizeof line, "%-65.65s", text.c_str());
  write_text(row, kValueColumn, colour(colour_form_value), line);
}

// An address that was never set gives an empty field to type in instead of a row of zeros.
std::string address_text(const NetAddress& address) {
  return address == NetAddress{} ? std::string() : format_address(address);
}

void horizontal(int row, int from, int to, uint8_t character) {
  for (int column = from; column <= to; ++column)
    put_char(row, column, colour(colour_form_frame), character);
}

void vertical(int column, int from, int to) {
  for (int row = from; row <= to; ++row)
    put_char(row, column, colour(colour_form_frame), kVertical);
}

// The address is cut to make room for the gateway, which stays whole up to 65 characters: for
// "UUCP" the " (via UUCP)" part takes 11, which leaves 54 for the address.
std::string recipient_text(const MsgHeader& header, uint16_t type) {
  if (!(type & (kAreaNetmail | kAreaMail)) || header.dest_address_text.empty()) return header.to;
  std::string via = " (via " + header.to + ")";
  size_t room = via.size() < 65 ? 65 - via.size() : 0;
  return header.dest_address_text.substr(0, room) + via;
}

// The panes are blanked before their lists are drawn, so entries that were removed do not stay on
// the screen. The widths 37 and 23 end just before the dividers in columns 38 and 62.
void draw_file_panes(const MessageRecord& record) {
  const int last = screen_rows() - 5;
  for (int row = 10; row <= last; ++row) {
    write_counted(row, 1, colour(colour_form_value), "", 37);
    write_counted(row, 39, colour(colour_form_value), "", 23);
  }
  show_attach_pane(record);
  show_request_pane(record);
}

void draw_ticks(uint8_t state) {
  // The order is that of the labels on rows 10 to 12 and of the bits in special_panel; all three
  // have to change together.
  const uint8_t bits[3] = {kStateEncrypt, kStateSign, kStateSpellcheck};
  for (int i = 0; i < 3; ++i)
    put_char(10 + i, 65, colour(colour_form_value), (state & bits[i]) ? kTick : ' ');
}

// The header screen in front, for a resize: drawn again whole for the new size.
struct HeaderScreen {
  const MessageRecord* record;
  uint16_t type;
};
HeaderScreen* g_header = nullptr;

void redraw_header() {
  // kHeaderFrameDrawn is left out here, which makes show_header draw the frame as well.
  if (g_header) show_header(*g_header->record, g_header->type, kHeaderRedrawFilePanes);
}

// ---- The fields.

int edit_field(int row, std::string& text, int width, int max, std::string_view allowed) {
  return line_edit(row, kValueColumn, text, width, max, allowed, colour(colour_input),
                   colour(colour_form_value));
}

bool moves_on(int result) {
  return result == line_edit_enter || result == line_edit_down || result == line_edit_tab;
}

int sender_name(Entry& e) {
  status_line("Type your name or alias, press ~TAB~ to get selection list..");
  int result = edit_field(1, e.record.header.from, 65, 99, "");
  if (result != line_edit_tab) return result;
  int chosen = choose_name();
  // No choice counts as Esc, which ends the whole header screen; a chosen name replaces whatever
  // was typed.
  if (chosen < 0) return line_edit_escape;
  e.record.header.from = config().names[static_cast<size_t>(chosen)].name;
  return line_edit_enter;
}

int sender_address(Entry& e) {
  status_line("Type your address, press ~TAB~ to get selection list..");
  MsgHeader& header = e.record.header;
  std::string shown = format_address(header.orig);
  std::string text = shown;
  int result = edit_field(2, text, 29, 79, kAddressCharacters);
  // Only a changed text counts as set by hand; passing through the field with Enter leaves
  // automatic matching on.
  if (text != shown) e.by_hand = true;
  // An emptied field keeps the old address. Missing parts are left to address_from_text, which is
  // given default_aka for that.
  if (!text.empty()) address_from_text(text, header.orig, e.default_aka);
  if (result != line_edit_tab) return result;
  int chosen = choose_address();
  if (chosen < 0) return line_edit_escape;
  header.orig = own_addresses().list[static_cast<size_t>(chosen)];
  e.by_hand = true;
  return line_edit_enter;
}

// The netmail recipient after its name was given: through the gate, from the nodelist, or
// asked in the address field (marked "(Unknown address)").
void find_recipient(Entry& e, const std::string& remembered, bool fresh) {
  MsgHeader& header = e.record.header;
  const Config& c = config();
  // The typed address has to be saved in dest_address_text before header.to takes the gateway's
  // name. Raising the field here and once more in forward goes from 3 to 5, past the address field
  // to the subject.
  if (has_internet_sign(header.to) && !c.uucp_gate_name.empty()) {
    header_set_text(header.dest_address_text, header.to.data(), header.to.size());
    header.dest = c.uucp_gate_address;
    header.to = c.uucp_gate_name;
    ++e.field;
    return;
  }
  bool found;
  // The full look-up runs for a missing address, a changed name or F2. Otherwise the address
  // already there is kept and only checked.
  if (header.dest.zone == 0 || header.to != remembered || fresh) {
    found = lookup_recipient(e.record, e.default_aka, 1) == 1;
  } else {
    // The check is made on a copy without the point, so 2:280/100.5 is looked up as 2:280/100
    // while header.dest keeps its point.
    NetAddress node = header.dest;
    node.point = 0;
    found = nodelist_pick(node, "", false, false).has_value();
  }
  if (found) {
    ++e.field;
  } else {
    // The field is not raised, so forward stops at the address field, with the remark shown beside
    // it.
    e.flags |= kHeaderUnknownAddress;
  }
}

int recipient_name(Entry& e) {
  MsgHeader& header = e.record.header;
  status_line(e.netmail ? "Name or address to send to, ~F2~ for a fresh nodelist lookup, ~TAB~ "
                          "for a macrolist"
                        : "Type name of the person to send this message to..");
  // Taken before the field is edited, so that find_recipient can tell whether the name was
  // changed.
  std::string remembered = header.to;
  int result;
  // A gateway message shows its internet address here, not the gateway's name. If the edited text
  // is no longer an internet address, it becomes an ordinary name and goes through the look-up
  // below.
  if (e.netmail && !header.dest_address_text.empty()) {
    result = edit_field(3, header.dest_address_text, 65, 99, "");
    if (!has_internet_sign(header.dest_address_text)) {
      header.to = header.dest_address_text;
      header.dest_address_text.clear();
    }
  } else {
    result = edit_field(3, header.to, 65, 99, "");
  }
  if (result == line_edit_tab) {
    // A macro that was picked goes on like a typed one, through expand_macro below; leaving the
    // list keeps the cursor in this field.
    if (pick_macro(e.record) != 0) return kStay;
    result = line_edit_enter;
  }
  // The look-ups run when the name is given (Enter, F2); the list keys keep the field.
  if (result != line_edit_enter && result != line_edit_f2) return result;
  bool fresh = result == line_edit_f2;
  if (!fresh) {
    int raised = expand_macro(e.record);
    if (raised > 0) {
      // The raise comes on top of the step in forward: 1 leads from 3 to the subject at 5, 2 to
      // the attributes at 6. As the subject field is then passed over, and with it the matching
      // done there, match_aka is called here.
      e.field += raised;
      if (raised == 2 && e.netmail && match_aka(e.record)) e.flags |= kHeaderAkaMatched;
      return line_edit_enter;
    }
  }
  // Decided here: F2 goes on like Enter once the fresh look-up is done.
  if (e.netmail) find_recipient(e, remembered, fresh);
  return line_edit_enter;
}

int recipient_address(Entry& e) {
  status_line("Type address to send to..");
  MsgHeader& header = e.record.header;
  std::string text = address_text(header.dest);
  int result = edit_field(4, text, 29, 99, kAddressCharacters);
  // As with the sender, an emptied field keeps the address there was.
  if (!text.empty()) address_from_text(text, header.dest, e.default_aka);
  // F2 matches the sender address to this one even when by_hand is set, and then goes on like
  // Enter.
  if (result == line_edit_f2 && e.netmail) {
    if (match_aka(e.record)) e.flags |= kHeaderAkaMatched;
    return line_edit_enter;
  }
  return result;
}

int subject(Entry& e) {
  MsgHeader& header = e.record.header;
  // By now the recipient's address is settled, so the sender address can be matched to it unless
  // it was set by hand. The screen is drawn at once, so the new address shows while the subject is
  // typed.
  if (e.netmail && !e.by_hand && match_aka(e.record)) {
    e.flags |= kHeaderAkaMatched;
    show_header(e.record, e.type, e.flags);
  }
  // With files listed outside JAM the subject holds their names.
  if (!e.file_lists_apart && (!header.attach_list.empty() || !header.request_list.empty()))
    return line_edit_enter;
  status_line("Give the subject of the message..");
  return edit_field(5, header.subject, 65, 99, "");
}

int run_field(Entry& e) {
  switch (e.field) {
    case kSenderName:
      return sender_name(e);
    case kSenderAddress:
      return sender_address(e);
    case kRecipientName:
      return recipient_name(e);
    case kRecipientAddress:
      return recipient_address(e);
    case kSubject:
      return subject(e);
    default:
      return edit_attributes(e.record, e.type, 1);
  }
}

// ---- Moving between fields.

void forward(Entry& e) {
  ++e.field;
  // A news header has no address or recipient to fill in, so the sender's name leads straight to
  // the subject.
  if (e.news && e.field == kSenderAddress) e.field = kSubject;
  // One extra step is enough, because the two address fields are not neighbours: 2 becomes 3 and 4
  // becomes 5.
  if (!e.netmail && (e.field == kSenderAddress || e.field == kRecipientAddress)) ++e.field;
}

bool files_listed(const MsgHeader& header) {
  return !header.attach_list.empty() || !header.request_list.empty();
}

void back(Entry& e) {
  // Several fields in a row may have to be passed. In a local area with files listed in the
  // subject, going back from the attributes at 6 skips 5 and 4 and stops at the recipient, 3.
  for (int step = 0; step < kDone; ++step) {
    --e.field;
    if (e.field <= kSenderName) {
      e.field = kSenderName;
      return;
    }
    if (e.news && e.field == kRecipientAddress) {
      e.field = kSenderName;
      return;
    }
    bool skipped = !e.netmail && (e.field == kSenderAddress || e.field == kRecipientAddress);
    bool no_subject = e.field == kSubject && !e.file_lists_apart && files_listed(e.record.header);
    if (!skipped && !no_subject) return;
  }
}

void special_panel(MessageRecord& record) {
  status_line(" Press ~enter~ or ~space~ to toggle status, or ~esc~ to end.");
  const char* names[3] = {"Encrypt   ", "Sign      ", "Spellcheck"};
  const uint8_t bits[3] = {kStateEncrypt, kStateSign, kStateSpellcheck};
  int current = 0;
  for (;;) {
    for (int i = 0; i < 3; ++i)
      write_text(10 + i, 68, colour(i == current ? colour_form_bar : colour_form_text), names[i]);
    draw_ticks(record.state);
    int key = get_key(true, kContextNone);
    move_menu_choice(key, current, 3);
    // The bit is flipped in the record at once, so Esc ends the panel without undoing anything.
    if (key == kKeyEnter || key == kKeySpace) record.state ^= bits[current];
    if (key == kKeyEsc) break;
  }
  // Draws the labels once more without the bar, which would otherwise stay on the last choice.
  for (int i = 0; i < 3; ++i) write_text(10 + i, 68, colour(colour_form_text), names[i]);
}

// Help and the side panels can be called from any field. Their keys become kStay, on which
// edit_header moves neither on nor back, so the same field is run again after a redraw.
int side_screen(Entry& e, int result) {
  if (result == line_edit_f1) {
    show_help(kHelpHeaderScreen);
    return kStay;
  }
  if (result == line_edit_alt_a) {
    edit_attach_list(e.record, e.type);
    return kStay;
  }
  if (result == line_edit_alt_r) {
    edit_request_list(e.record, e.type);
    return kStay;
  }
  if (result == line_edit_alt_s) {
    special_panel(e.record);
    return kStay;
  }
  return result;
}

void file_bit_warnings(const MsgHeader& header) {
  // This only warns: the attributes stay as they are and the header is still accepted.
  if ((header.attr & 0x10) && header.attach_list.empty())
    message_box("Warning: attach bit set, but no files attached!");
  if ((header.attr & 0x800) && header.request_list.empty())
    message_box("Warning: request bit set, but no files requested!");
}

}  // namespace

void status_message(std::string_view text) {
  status_line(text);
}

// Everything is placed from the top except the lowest part, which hangs on the screen's height:
// with 25 rows the dividers end at row 20, the double line is at 21, the key line at 22 and the
// frame's bottom at 23.
void draw_header_frame() {
  int rows = screen_rows();
  Window frame{.top = 0,
               .left = 0,
               .bottom = rows - 2,
               .right = 79,
               .frame_colour = colour(colour_form_frame),
               .text_colour = colour(colour_form_text)};
  window_open(frame);
  put_char(0, 11, colour(colour_form_frame), kTeeDown);
  // The corner character has a literal of its own, because a hex escape would take the "Add" of
  // "Address" for further digits.
  const char* labels[6] = {"Sender    ",
                           "\xC0"
                           "Address  ",
                           "Recipient ",
                           "\xC0"
                           "Address  ",
                           "Subject   ",
                           "Attributes"};
  for (int i = 0; i < 6; ++i) {
    write_text(1 + i, 1, colour(colour_form_text), labels[i]);
    put_char(1 + i, 11, colour(colour_form_hot), kVertical);
  }
  // Lines are drawn first and their junctions after them, here and below, since a line overwrites
  // whatever stands in its way.
  horizontal(7, 1, 78, kHorizontal);
  put_char(7, 0, colour(colour_form_frame), kTeeRight);
  put_char(7, 79, colour(colour_form_frame), kTeeLeft);
  put_char(7, 11, colour(colour_form_frame), kTeeUp);
  put_char(7, 38, colour(colour_form_frame), kTeeDown);
  put_char(7, 62, colour(colour_form_frame), kTeeDown);
  vertical(38, 8, rows - 5);
  vertical(62, 8, rows - 5);
  write_text(8, 2, colour(colour_form_text), "Attached files:");
  write_text(8, 40, colour(colour_form_text), "Requested files:");
  write_text(8, 64, colour(colour_form_text), "Special:");
  horizontal(9, 1, 78, kHorizontal);
  put_char(9, 0, colour(colour_form_frame), kTeeRight);
  put_char(9, 79, colour(colour_form_frame), kTeeLeft);
  put_char(9, 38, colour(colour_form_frame), kCross);
  put_char(9, 62, colour(colour_form_frame), kCross);
  write_highlighted(9, 40, colour(colour_form_frame), colour(colour_form_hot),
                    "~Name         Password~");
  horizontal(10, 39, 61, kHorizontal);
  put_char(10, 38, colour(colour_form_frame), kTeeRight);
  put_char(10, 62, colour(colour_form_frame), kTeeLeft);
  write_text(10, 64, colour(colour_form_text), "[ ] Encrypt");
  write_text(11, 64, colour(colour_form_text), "[ ] Sign");
  write_text(12, 64, colour(colour_form_text), "[ ] Spellcheck");
  horizontal(rows - 4, 1, 78, kDoubleHorizontal);
  put_char(rows - 4, 0, colour(colour_form_frame), kDoubleTeeRight);
  put_char(rows - 4, 79, colour(colour_form_frame), kDoubleTeeLeft);
  put_char(rows - 4, 38, colour(colour_form_frame), kDoubleTeeUp);
  put_char(rows - 4, 62, colour(colour_form_frame), kDoubleTeeUp);
  write_highlighted(rows - 3, 2, colour(colour_form_text), colour(colour_form_hot),
                    "~ALT-A~: Attach files                   ~ALT-R~: Request files    "
                    "~ALT-S~: Special");
}

void show_header(const MessageRecord& record, uint16_t area_type, uint16_t flags) {
  if (!(flags & kHeaderFrameDrawn)) draw_header_frame();
  const MsgHeader& header = record.header;
  char line[80];
  value(1, header.from);
  if (area_type & (kAreaNetmail | kAreaEchomail)) {
    std::string orig = format_address(header.orig);
    if (flags & kHeaderAkaMatched) {
      // The address is padded to 51 and the remark adds 14, which fills the 65 characters that
      // value prints; for the unknown address below it is 47 and 18.
      std::snprintf(line, sizeof line, "%-51.51s (AKA matched)", orig.c_str());
      orig = line;
    }
    value(2, orig);
  }
  if (!(area_type & kAreaNews)) value(3, recipient_text(header, area_type));
  if (area_type & kAreaNetmail) {
    std::string dest = address_text(header.dest);
    if (flags & kHeaderUnknownAddress) {
      std::snprintf(line, sizeof line, "%-47.47s (Unknown address)", dest.c_str());
      dest = line;
    }
    value(4, dest);
  }
  value(5, header.subject);
  value(6, format_attributes(header.attr, header.attr2));
  // The panes are drawn only on request, so the redraw after each field leaves them alone.
  if (flags & kHeaderRedrawFilePanes) draw_file_panes(record);
  draw_ticks(record.state);
}

int edit_header(MsgArea* area, MessageRecord& record, int netmail, int default_aka, int auto_aka,
                AreaRecord& area_record) {
  uint16_t type = area_record.base_type;
  bool news = (type & kAreaNews) != 0;
  // Entry starts on the recipient, or in news on the subject; the sender's fields before it are
  // reached by going back. With auto_aka 0 the sender address counts as set by hand from the
  // start, so subject does not match it.
  Entry e{record,
          area_record,
          netmail,
          default_aka,
          type,
          news,
          format_ops(type).file_lists_apart,
          auto_aka == 0,
          kHeaderFrameDrawn,
          news ? kSubject : kRecipientName};
  HeaderScreen screen{&record, type};
  InFront<HeaderScreen> in_front(g_header, screen, redraw_header);
  show_header(record, type, kHeaderRedrawFilePanes);
  while (e.field < kDone) {
    int result = side_screen(e, run_field(e));
    // The marks a field has set are drawn before the flags are reset, so "(Unknown address)"
    // stands while the address is typed and goes with the next drawing.
    show_header(record, type, e.flags);
    e.flags = kHeaderFrameDrawn;
    if (result == line_edit_escape) return kHeaderAbandoned;
    if (moves_on(result)) {
      forward(e);
    } else if (result == line_edit_up || result == line_edit_shift_tab) {
      back(e);
    }
  }
  // Runs only once the last field is left forwards, so an abandoned header sends no files ahead.
  if (netmail) {
    file_bit_warnings(record.header);
    // Outside JAM a message takes 71 characters of file names: the rest goes ahead.
    if (area) split_file_messages(record, area, area_record, true);
  }
  return 0;
}

}  // namespace ketlo

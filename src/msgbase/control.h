// Control information: the kludge lines (^A lines) of a message kept apart from its text, the
// header fields that travel in kludges (INTL, FMPT, TOPT, FLAGS, the zone of MSGID), the
// trailing SEEN-BY/PATH/Via lines kept in header lists, and file lists kept in subjects.
//
// Every format uses these: *.MSG and Hudson store kludges as lines in the text, Squish and JAM
// store the string form; all of them move SEEN-BY/PATH/Via between the text and the lists.
//
// The control string: kludges each introduced by ^A (0x01) and running to the next ^A or the
// end, without line ends, e.g. "\x01MSGID: 2:280/1 1234abcd\x01PID: X". An empty string means
// no kludges. Where a format passes it as bytes it is followed by one NUL.
//
// The text form: one line per kludge, "^A kludge CR"; the message text follows.
//
// Nothing here fails except on memory, which is fatal program-wide; the functions therefore
// return values, never "none".
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/address.h"
#include "msgbase/msgbase.h"

namespace ketlo {

inline constexpr char kCtrlA = '\x01';
inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';
inline constexpr char kSoftCR = '\x8d';  // soft line end

// CR, LF or the soft line end.
inline bool is_line_end(char c) {
  return c == kCR || c == kLF || c == kSoftCR;
}

// ---- Splitting and joining.

// Takes the kludge lines at the start of text[0, length): lines that begin with ^A or with
// "AREA:" (exact case), except ^A lines whose keyword is "Via" or "PATH" (any case: those belong
// to the tail). Line ends and empty lines between the kludges are skipped; a NUL ends the text.
// Returns the control string (empty when there are none). text_start receives the offset of
// the first text byte: just after the first line end behind the last kludge taken, so that
// empty lines in front of the text stay in it (with no kludge, just after the first line end at
// the start, when there is one). length is reduced by text_start.
std::string ctrl_split(const char* text, size_t& length, size_t& text_start);

// The first kludge that begins with keyword (keyword and value, without ^A), or none. The
// keyword counts only at the start of the string or right after ^A or CR: where it stands
// inside another kludge's value it is passed over. The kludge runs to the next ^A or CR (or
// NUL, or the end), so that the text form can be searched too.
std::optional<std::string> ctrl_get(std::string_view control, std::string_view keyword);

// Removes every kludge that begins with keyword, ^A included, from the string.
void ctrl_remove(std::string& control, std::string_view keyword);

// True when the string holds ^A immediately followed by keyword (compared ignoring case when
// nocase is set).
bool ctrl_has(std::string_view control, std::string_view keyword, bool nocase = false);

// The text form: "^A kludge CR" for each kludge, in order; stops at a ^A followed by nothing.
std::string ctrl_to_text(std::string_view control);

// Delivers the control string into a caller's buffer of `bytes` bytes, as msg_read does: at
// most bytes - 1 characters, then a NUL. Nothing happens when out is null or bytes is 0.
void ctrl_copy_out(std::string_view control, char* out, uint32_t bytes);
// The control string a caller hands to msg_write as `bytes` bytes: up to its NUL or to the end
// of the bytes; empty when control is null.
std::string ctrl_copy_in(const char* control, uint32_t bytes);

// ---- Header fields carried by kludges, when a message is read.

// INTL, else the zone of MSGID: sets the zones (and, for INTL naming the header's own nets and
// nodes, the whole addresses) of orig and dest. Kludges stay in the string.
//  - INTL "dest orig": parsed over copies of dest and orig; when both parsed nets and nodes
//    equal the header's, the header takes both parsed addresses, else both zones become the
//    zone of the second (origin) address.
//  - no INTL: the first number after "MSGID:" (searched ignoring case, up to the next ^A) sets
//    both zones when it is not 0 and the MSGID value holds ":" and "/".
void ctrl_take_zones(std::string_view control, MsgHeader& header);
// FMPT gives orig.point, TOPT dest.point; every FMPT and TOPT kludge is removed.
void ctrl_take_points(std::string& control, MsgHeader& header);
// FLAGS words set attr/attr2 bits (flags_parse); every FLAGS kludge is removed.
void ctrl_take_flags(std::string& control, MsgHeader& header);
// All three, in the order zones, points, flags: what a *.MSG message needs when opened.
void ctrl_to_header(std::string& control, MsgHeader& header);

// ---- FLAGS.

// The bits that the *.MSG and Squish headers cannot hold and that travel as FLAGS words.
inline constexpr uint32_t kFlagsAttrMask = 0x01FC0000;  // direct … locked
inline constexpr uint32_t kFlagsAttr2Mask = 0x0FE0;     // hub route … fax

// The FLAGS words of the set bits, separated by single blanks, in the table's writing order
// (PVT HLD CRA K/S SNT RCV A/S DIR ZON HUB FIL FRQ IMM XMA KFS TFS LOK RRQ CFM HIR COV SIG LET
// FAX); empty when no bit has a word.
std::string flags_words(uint32_t attr, uint32_t attr2);
// "^AFLAGS" followed by a blank and the word of every set bit.
std::string flags_format(uint32_t attr, uint32_t attr2);
// Sets the bits of every table word found anywhere in words (exact case); set bits stay set.
void flags_parse(std::string_view words, MsgHeader& header);

// ---- Kludges a net-like message needs when written. Each appends ^A and the kludge to control
// only when the rule asks for it.

// ^A"INTL dz:dn/dd oz:on/od" when orig.zone or dest.zone differs from default_zone and control
// holds no ^A"INTL" (any case).
void ctrl_add_intl(std::string& control, const MsgHeader& header, uint16_t default_zone);
// ^A"FMPT n" for a non-zero orig.point and ^A"TOPT n" for a non-zero dest.point, each unless
// control already holds ^A and that keyword (exact case).
void ctrl_add_points(std::string& control, const MsgHeader& header);
// ^A"FLAGS …" with the bits of attr & attr_mask and attr2 & attr2_mask, when any is set.
void ctrl_add_flags(std::string& control, const MsgHeader& header,
                    uint32_t attr_mask = kFlagsAttrMask, uint32_t attr2_mask = kFlagsAttr2Mask);
// True when the header has a bit that only FLAGS can carry (within the masks).
bool flags_needed(const MsgHeader& header, uint32_t attr_mask = kFlagsAttrMask,
                  uint32_t attr2_mask = kFlagsAttr2Mask);

// Without the FLAGS kludge a direct message is stored as crash plus hold, and read back so.
uint32_t attr_direct_to_stored(uint32_t attr);  // direct set: crash and hold added
uint32_t attr_stored_to_direct(uint32_t attr);  // crash and hold both set: become direct

// ---- SEEN-BY, PATH and Via lines at the end of a text.

// Takes the trailing SEEN-BY, PATH and Via lines (and empty lines among them) of
// block[0, length) into the header's lists, in text order; the block counts up to its first
// NUL. Lines may start with ^A; keywords compare ignoring case ("SEEN-BY: ", "PATH: ", "VIA ").
// Returns the length of the trailing part taken, measured from the first line-end byte after
// the last text character to `length`; 0 when no such line was found (the lists are then
// unchanged).
size_t tail_split(const char* block, size_t length, MsgHeader& header);

// The trailing lines to write behind a text: in echo-like areas "\rSEEN-BY: " + entry for each
// SEEN-BY entry, then "\r\x01PATH: " + entry for each PATH entry; in net-like areas
// "\r\x01Via " + entry for each Via entry. Empty when nothing applies.
std::string tail_build(const MsgHeader& header, uint16_t area_type);

// ---- File lists in subjects.

// The subject's words (split at blanks and tabs) are added to attach_list in their order; the
// subject is cleared. (Their order is kept so that a header read and written again stores the
// subject it had.)
void subject_to_files(MsgHeader& header);
// The subject's words become file requests added to request_list in their order; the subject
// is cleared. freq_joined 1: a word holding "!" is the name before its last "!" and the password
// after it. freq_joined 0: a word that begins with "!" and follows a name is that name's
// password.
void subject_to_requests(MsgHeader& header, int freq_joined);
// The file list as it is stored in a subject field of field_size bytes (text of at most
// field_size - 1 characters): the attached names joined by blanks, then each request with its
// password ("!pw" when freq_joined, else " !pw"); an entry that would bring the text to
// field_size - 1 characters or more is left out and the following ones are still tried.
std::string files_to_subject(const MsgHeader& header, int freq_joined, size_t field_size = 72);

// What the formats do with a subject they read: file-request and update-request messages get
// the request list, file-attach messages the attached-file list (freq_joined from the layer
// settings).
void subject_to_lists(MsgHeader& header);
// The subject to store in a field of field_size bytes: the file list when the header has
// attached or requested files, else the subject cut to max_length characters.
std::string subject_for_writing(const MsgHeader& header, size_t max_length, size_t field_size = 72);

// ---- Small text helpers.

// Reads "zone:net/node.point" from a word: with ":" the number before it is the zone; with "/"
// the number after ":" (or at the start) is the net and the number after "/" the node; with "."
// the number after it is the point. Parts whose separator is missing keep the values address
// held.
void address_parse(std::string_view text, NetAddress& address);
// An address a user typed in full (on a command line, in a description): only digits, ":",
// "/" and ".", with a "/"; a zone not given is `zone`, a point not given 0. False, address
// unchanged, for any other text.
bool address_parse_typed(std::string_view text, uint16_t zone, NetAddress& address);

// Position of pattern in text ignoring case, or npos. Double-byte characters (a lead byte above
// 0x80 other than 0xFF followed by 0x40-0x7E or 0xA1-0xFE) are stepped over whole and never
// match; a failed partial match restarts at the failing character.
size_t text_find_nocase(std::string_view text, std::string_view pattern);

}  // namespace ketlo

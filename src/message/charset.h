// Character-set translation of messages: on reading, from the set a message names (its CHRS or
// CHARSET control line, else the area's assumed set) into the local set; on writing, from the
// local set into the area's output set, with the CHRS line that names it.
//
// The local set ("IBMPC") is the display code page (DISPLAYCODEPAGE). A set is translated by
// the map files when they hold it (config/charset_maps.h), else by a map built from the
// system's iconv (config/charset_table.h). UTF-8 (level 4) is decoded character by character:
// each character the display page lacks becomes one "?", and a character cut by the end of a
// piece of text is finished with the next piece, so that wrapping counts characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/charset_maps.h"
#include "core/area.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The longest header text kept after translation.
inline constexpr size_t kTranslatedFieldMax = 99;

// The text through the current map (current_charset_map()): level 2 passes the characters
// below 128; level 1 translates every character; a table entry gives one character, two, or
// nothing. Level kCharsetLevelUtf8 decodes UTF-8 into the display page instead. Level 0
// returns the text unchanged.
std::string translate_text(std::string_view text, int level);

// From, To and Subject translated in place, each cut to 99 characters.
void translate_header(MsgHeader& header, int level);

// The level to read a message at, from its control information; when it is 1 or 2 the map is
// in current_charset_map(). 0: no translation (the local set, ASCII, a set nobody knows).
int charset_read_level(std::string_view control);

// The set assumed for messages of the open area that name none: the area's charset_in, set
// when the area is opened (charset_enter_area), and the user's choice of the reader's
// character-set command (charset_assume), which holds until another area is entered.
void charset_enter_area(const AreaRecord& area);
void charset_assume(std::string_view name);
const std::string& assumed_charset();
// True when the area is the one entered last, whose messages the assumed set is for.
bool charset_area_entered(const AreaRecord& area);
// No area entered, the assumed set "IBMPC" (start-up, tests).
void charset_reset();

// The translation of one message being read. A piece of text may end inside a UTF-8
// character; its bytes wait for the next piece (or become one "?" at the end of the text).
class ReadTranslation {
 public:
  ReadTranslation() = default;
  // Chooses the set from the control information (charset_read_level).
  explicit ReadTranslation(std::string_view control);
  // The same for a message of this area: a message that names no set is in the assumed set
  // when the area is the one entered, else in the area's charset_in (a message of another area
  // read for a moment, by a search or a copy, leaves the open area's choice alone).
  ReadTranslation(std::string_view control, const AreaRecord& area);

  bool active() const { return level_ != 0; }
  int level() const { return level_; }
  // A whole header field, translated in place and cut to 99 characters.
  void field(std::string& text) const;
  // The next piece of the text, translated in place; last says that no piece follows.
  void piece(std::string& text, bool last);

 private:
  int level_ = 0;
  CharsetMap map_;       // a copy: other loads replace the current map
  std::string pending_;  // the start of a UTF-8 character cut by the end of a piece
};

// The set a message written in this area is stored in: the area's charset_out. A reply (the
// original's control information given) in an area whose output set is "AUTO" keeps the set
// the original names, or the area's assumed set when it names none; a new message there is
// stored in the assumed set.
std::string outgoing_charset(const AreaRecord& area, const std::string* original_control);

// The conversion of one message written in a set, prepared once for its header and text.
class WriteTranslation {
 public:
  // Finds the map for the set: writmaps.dat, else the built-in one. An output set that has
  // neither is written through the ASCII map, without a CHRS line.
  explicit WriteTranslation(std::string_view charset);

  // The control string to store: control without its CHRS and CHARSET lines, followed by the
  // CHRS line of the set ("^ACHRS: name 2", level 1 for the words of LEVELONEOUTPUT,
  // "^ACHRS: UTF-8 4" for UTF-8; none for ASCII).
  std::string control(std::string_view control) const;
  // Text of the local set in the output set.
  std::string text(std::string_view local) const;
  // From, To and Subject converted in place. UTF-8 fields are cut at a character boundary to
  // the smallest space the formats store them in (35 and 71 bytes).
  void header(MsgHeader& header) const;

 private:
  enum class Kind { none, map, utf8 };
  Kind kind_ = Kind::none;
  std::string chrs_line_;
  CharsetMap map_;  // a copy: other loads replace the current map
};

// The conversion of a message being stored in the output set name (the area's charset_out, or
// outgoing_charset() for a reply): From, To and Subject of the header and every text block are
// converted in place from the local set, and the result is the control string to store: control
// without its CHRS and CHARSET lines, followed by the one CHRS line of the set (none for ASCII
// and for a set that cannot be written, which is then stored through the ASCII map).
std::string charset_for_writing(std::string_view name, TextBlocks& blocks, std::string_view control,
                                MsgHeader& header);

}  // namespace ketlo

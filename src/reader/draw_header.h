// The four header rows of the reader (date, sender, recipient, subject), the attributes on
// the top row, the separator under them and the "[Marked]" sign.
#pragma once
#include <cstdint>
#include <string>

#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Rows of the reader screen.
inline constexpr int kHeaderRows = 4;       // rows 0-3
inline constexpr int kSeparatorRow = 4;     // the rule under the header
inline constexpr int kBodyTop = 5;          // first body row
inline constexpr int kLinkTextColumn = 26;  // reply links on row 0

// Draws rows 0-4 for a message of an area of this kind (kKindNetmail …): labels in
// colour_header_label, values in colour_header_text, the date in colour_header_top, the
// attributes right-aligned against column 79 in colour_marked, a recipient who is the user in
// colour_highlight. Columns right of 79 on a wider screen are cleared.
void draw_header(const MessageRecord& message, uint16_t kind);

// The attached and requested files as the subject row shows them instead of an empty subject:
// attached files, then requests with their password ("name !pw", or "name!pw" when passwords
// are joined), separated by one blank; names are cut to 70 characters, and entries that
// would take the text past 70 characters are left out.
std::string file_list_text(const MsgHeader& header);

// "[Marked]" at row 1, column screen_cols() - 8 in colour_marked, or blanks there.
void draw_marked_flag(bool marked);

}  // namespace ketlo

// *.MSG areas: a directory with one file per message, "<number>.msg", each a 190-byte header
// followed by the kludge lines, the text, the trailing SEEN-BY/PATH/Via lines and a NUL.
// Echo areas keep their high-water mark in 1.msg. The area is opened through area_open; what
// is declared here is what only this format offers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/format_ops.h"

namespace ketlo {

class MsgArea;

// The message file numbers of an open *.MSG area, ascending (num_msg entries); the program
// builds its message list from them. Null when area is not an open *.MSG area.
const std::vector<uint32_t>* msg_numbers(MsgArea* area);
// The path of message file `number` of an open *.MSG area; empty when area is none.
std::string msg_file_path(MsgArea* area, uint32_t number);

// Renames the files so that the numbers run on without gaps in their present order, from 1 in
// local areas and from 2 in echo and net areas (1.msg is the tosser's high-water mark there,
// and the mark follows the messages), stopping at the first rename that fails or whose target
// exists; rewrites the reply links of every message to the new numbers (a link to a message
// that is not there becomes 0); rebuilds the list and returns the new number of the message
// that was current (0 when it was not found; cur_msg follows it), or -1 when the area is not an
// open *.MSG area, its directory cannot be read again or a link cannot be rewritten (code 10).
// With moves, every message's old and new number goes into it, in rising order, so that the
// caller can carry its own references (marks, bookmark, last-read) over.
int32_t msg_renumber(MsgArea* area, std::vector<MsgMove>* moves = nullptr);

// The on-disk header, little-endian:
//   0 from[36]  36 to[36]  72 subject[72]  144 date text[20]  164 times read  166 dest node
//   168 orig node  170 cost  172 orig net  174 dest net  176 date written (DOS date, time)
//   180 date arrived (DOS date, time)  184 reply to  186 attributes  188 next reply
inline constexpr uint32_t kMsgHeaderSize = 190;

// The header fields of the 190 bytes at b, as msg_open reads them before the kludge lines:
// zones from the layer's default zone, points only from the times-read/cost pair that some
// writers use for the origin point.
struct MsgHeader;
void msg_decode_header(const uint8_t* b, uint16_t area_type, uint32_t number, MsgHeader& h);

}  // namespace ketlo

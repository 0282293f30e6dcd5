// Message look-ups of the reader.
#include "message/message_lookup.h"

#include <string>

#include "message/charset.h"
#include "message/visibility.h"

namespace ketlo {

// Identifier 0 is answered without asking the message base, and kUidExact asks for that identifier
// alone, not a neighbour.
uint32_t number_of_uid(MsgArea* area, uint32_t uid) {
  if (uid == 0) return 0;
  return uid_to_number(area, uid, kUidExact);
}

bool message_exists(MsgArea* area, uint32_t number) {
  if (number == 0) return false;
  MsgHandle* handle = msg_open(area, kMsgRead, static_cast<int32_t>(number));
  if (!handle) return false;
  msg_close(handle);
  return true;
}

bool read_header(MsgArea* area, uint32_t number, MsgHeader& header) {
  MsgHandle* handle = msg_open(area, kMsgHeaderOnly, static_cast<int32_t>(number));
  if (!handle) return false;
  // Zero lengths and null buffers ask for neither text nor control information. The handle is
  // closed before the result is returned, so a failed read leaves nothing open.
  const bool read = msg_read(handle, &header, 0, 0, nullptr, 0, nullptr) >= 0;
  msg_close(handle);
  return read;
}

bool read_shown_header(MsgArea* area, const AreaRecord& record, uint32_t number,
                       MsgHeader& header) {
  MsgHandle* handle = msg_open(area, kMsgRead, static_cast<int32_t>(number));
  if (!handle) return false;
  const uint32_t length = msg_control_length(handle);
  // 0xFFFFFFFF stands for a failed length query. It is taken as no control information, so the
  // header is still read and no buffer of that size is requested.
  std::string control(length == 0xFFFFFFFFu ? 0 : length, '\0');
  const bool read = msg_read(handle, &header, 0, 0, nullptr, static_cast<uint32_t>(control.size()),
                             control.empty() ? nullptr : control.data()) >= 0;
  msg_close(handle);
  if (!read) return false;
  // The buffer has the stored length, which may run past the text. With length 40 and the first
  // NUL at 32, 32 characters remain for the translation.
  control.resize(control.find('\0') == std::string::npos ? control.size() : control.find('\0'));
  const ReadTranslation translation(control, record);
  for (std::string* field : {&header.from, &header.to, &header.subject}) translation.field(*field);
  return true;
}

bool message_visible(MsgArea* area, const AreaRecord& record, uint32_t number) {
  if (number == 0) return false;
  MsgHandle* handle = msg_open(area, kMsgHeaderOnly, static_cast<int32_t>(number));
  if (!handle) return false;
  bool visible = true;
  if (hiding_applies(record)) {
    MsgHeader header;
    // The read comes first because may_see_header needs a filled header. Where hiding applies, an
    // unreadable header therefore counts as not visible; elsewhere a successful open is enough.
    visible = msg_read(handle, &header, 0, 0, nullptr, 0, nullptr) >= 0 && may_see_header(header);
  }
  msg_close(handle);
  return visible;
}

void restore_current(MsgArea* area, uint32_t number) {
  if (number == 0 || area->cur_msg == number) return;
  // The open is made only for its effect on the area's current message, so the handle is closed at
  // once. A failed open is passed over silently.
  if (MsgHandle* handle = msg_open(area, kMsgRead, static_cast<int32_t>(number))) msg_close(handle);
}

}  // namespace ketlo

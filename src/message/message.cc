/*
 * Empties a message record in place; since the destructor runs the same cleanup, a record freed by
 * hand goes through header_free a second time.
 */
#include "message/message.h"

namespace ketlo {

MessageRecord::~MessageRecord() {
  message_free(*this);
}

void message_free(MessageRecord& record) {
  header_free(record.header);
  record.lines.clear();
  record.text_blocks = TextBlocks{};
  record.control.clear();
  record.msgid.clear();
  record.reply_address = NetAddress{};
  record.reply_name.clear();
  record.reply_internet.clear();
  record.organization.clear();
  record.uid = record.text_length = record.control_length = 0;
  record.state = 0;
}

}  // namespace ketlo

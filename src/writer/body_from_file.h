// A message body taken from a text file: stored in place of the current message's body
// (plainly, or keeping its tear and origin lines), or only shown in place of it.
#pragma once
#include <optional>
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The message's tear and origin lines, each after a carriage return; none when it has none.
std::optional<std::string> collect_tear_origin(const MessageRecord& record);

// The lines of a text file cut to the screen's width, each file line ending a paragraph;
// empty after "Can't open %s!".
TextLines file_to_lines(const std::string& path);

// Asks for a file and stores its text as the body of the area's current message (record is
// that message as loaded for reading), with keep the old tear and origin lines behind it. The
// header and control information stay; nothing is stored when the file cannot be read or is
// empty. 0 stored, -1 not.
int replace_body_from_file(MessageRecord& record, AreaRecord& area_record, MsgArea* area,
                           bool keep);

// Asks for a file and shows it in place of the record's body: its control lines in front,
// with keep the old tear and origin lines behind ("No body found!" when there is nothing to
// show at all). Nothing is stored. False when the user gave up at the question.
bool view_file_as_body(MessageRecord& record, bool keep);

}  // namespace ketlo

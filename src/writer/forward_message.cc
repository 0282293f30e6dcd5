// The forward of a message.
#include "writer/forward_message.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "config/config.h"
#include "core/version.h"
#include "message/header_texts.h"
#include "message/wrap.h"
#include "ui/boxes.h"
#include "ui/screen.h"
#include "writer/area_texts.h"
#include "writer/carried_text.h"
#include "writer/compose_steps.h"
#include "writer/control_lines.h"
#include "writer/editor_lines.h"
#include "writer/identity.h"
#include "writer/init_header.h"
#include "writer/starting_text.h"

namespace ketlo {
namespace {

// message_box's pause for the notices that close by themselves.
constexpr int kNoticeWait = 10;

// Who wrote the message: with his address where the source area carries one.
std::string sender_text(const MsgHeader& header, const AreaRecord& source) {
  if (source.kind == kKindNetmail || source.kind == kKindEchomail)
    return header.from + " (" + format_address(header.orig) + ")";
  return header.from;
}

// Whom it was written to: in netmail with the address, or the internet address a gateway
// message names.
std::string recipient_text(const MsgHeader& header, const AreaRecord& source) {
  // Outside netmail only the name is given. An internet address stands alone, because header.to
  // and header.dest then belong to the gateway.
  if (source.kind != kKindNetmail) return header.to;
  if (!header.dest_address_text.empty()) return header.dest_address_text;
  return header.to + " (" + format_address(header.dest) + ")";
}

// Carriage returns end the lines, and the two at the end leave an empty line between the note and
// the old text.
std::string forward_note(const MsgHeader& header, const AreaRecord& source) {
  return "* Forwarded (from: " + source.tag + ") by " + current_name() + " using " + kVersionText +
         ".\r* Originally from " + sender_text(header, source) + " to " +
         recipient_text(header, source) +
         ".\r* Original dated: " + format_date(header.date_written, kDateLong) + "\r\r";
}

// Text wrapped to the editor's width, as lines.
TextLines wrapped(std::string text) {
  return wrap_text(text, screen_cols() - 2, true, false);
}

}  // namespace

std::unique_ptr<MessageRecord> forward_message(MsgArea* target, AreaRecord& target_record,
                                               AreaRecord& source_record, MessageRecord& message) {
  auto forward = std::make_unique<MessageRecord>();
  // This comes before message is changed, so giving up in the header screen leaves the old message
  // whole.
  if (init_header(target, nullptr, kWriteNew, target_record, 0, &message.header.subject,
                  *forward) != 0)
    return nullptr;
  forward->control =
      make_control_lines(nullptr, forward->header, target_record.kind == kKindNetmail);
  forward->state |= kStateForward;

  // The old lines must be defused before the user's own origin is added below, or that would be
  // defused with them.
  defuse_lines(message.lines);
  if (target_record.kind == kKindEchomail) {
    // origin_block is called with the target area's texts in force, so they are loaded first; the
    // source area's are loaded again once the editor returns, also when it was left without a
    // text.
    load_area_texts(target_record);
    message.lines.splice(message.lines.end(), wrapped(origin_block(current_identity().aka)));
  }
  TextLines note = wrapped(forward_note(message.header, source_record));
  // The note's height has to be read before the splice, which empties note. It is the index of the
  // first old line, handed to the editor as start_line.
  const int start_line = static_cast<int>(note.size());
  message.lines.splice(message.lines.begin(), note);

  TextLines lines;
  EditorLinesSink sink(lines);
  // The sink joins pieces that continue a line and wraps them for the editor, so lines wrapped for
  // display do not stay broken.
  copy_message_lines(message, sink);
  ComposeSteps& steps = compose_steps();
  std::optional<TextBlocks> body;
  // Without an editor body stays empty and the forward ends like one given up.
  if (step_available(static_cast<bool>(steps.run_editor)))
    body = steps.run_editor(std::move(lines), target_record, target, *forward, start_line);
  load_area_texts(source_record);
  if (!body) {
    message_box("Forward aborted.", {.wait = kNoticeWait});
    return nullptr;
  }
  forward->text_blocks = std::move(*body);
  return forward;
}

}  // namespace ketlo

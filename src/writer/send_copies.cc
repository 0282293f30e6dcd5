/*
 * Stores the extra copies of a composed message. send_carbon_copies writes one record per
 * recipient into the area that is already open; send_crossposts passes a single copy record to
 * send_crosspost, which opens, fills and closes each target area. Both first put their note into
 * the caller's own body, so whatever is stored from that body afterwards carries it. The area
 * texts are shared state: a target's texts must be loaded before replace_tear_origin builds its
 * closing lines, and those of the area in hand are loaded again at the end.
 */
#include "writer/send_copies.h"

#include <strings.h>

#include <algorithm>

#include "config/config.h"
#include "core/address.h"
#include "core/report.h"
#include "message/area_recount.h"
#include "message/echo_toss.h"
#include "ui/status.h"
#include "writer/area_texts.h"
#include "writer/carried_text.h"
#include "writer/control_lines.h"
#include "writer/identity.h"
#include "writer/match_aka.h"
#include "writer/recipient_lookup.h"
#include "writer/save_message.h"
#include "writer/starting_text.h"
#include "writer/zonegate.h"

namespace ketlo {
namespace {

bool is_net_or_mail(const AreaRecord& area) {
  return area.kind == kKindNetmail || area.kind == kKindMail;
}

// How a carbon-copy recipient is named in the note.
std::string note_name(const MsgHeader& header, const AreaRecord& area) {
  if (!is_net_or_mail(area)) return header.to;
  if (!header.dest_address_text.empty()) return header.dest_address_text;
  return header.to + " (" + format_address(header.dest) + ")";
}

std::string carbon_copy_note(const MessageRecord& record, const AreaRecord& area,
                             const CopyLists& lists) {
  const MsgHeader& h = record.header;
  std::string note = "* Original message addressed to: " +
                     (h.dest_address_text.empty() ? h.to : h.dest_address_text) + ".";
  if (area.kind == kKindNetmail && h.dest_address_text.empty())
    note += " (" + format_address(h.dest) + ").";
  note += "\r* Carbon copies sent to: ";
  if (option_set(opt_cc_list_names)) {
    std::string names;
    for (const CopyRecipient& r : lists.recipients) {
      if (!r.copy || r.hidden) continue;
      if (!names.empty()) names += ", ";
      names += note_name(r.copy->header, area);
    }
    return note + names + ".\r";
  }
  // Hidden recipients are never named above, but they do count here: one open and two hidden
  // copies give "3 other recipients".
  int count = 0;
  for (const CopyRecipient& r : lists.recipients) count += r.copy ? 1 : 0;
  return note + std::to_string(count) + " other recipient" + (count >= 2 ? "s" : "") + ".\r";
}

std::string crosspost_note(const AreaRecord& area, const CopyLists& lists) {
  std::string note = "* Original message posted in: " + area.tag + ".\r* Crossposted in: ";
  for (size_t i = 0; i < lists.areas.size(); ++i) note += (i ? ", " : "") + lists.areas[i]->tag;
  return note + ".\r";
}

// The note as a block of its own in front of the body.
void put_note_in_front(TextBlocks& body, const std::string& note, uint32_t limit) {
  TextBlocks block(1024, 1024, limit);
  block.append(note.c_str(), static_cast<long>(note.size()));
  body.put_in_front(std::move(block));
}

bool same_area(const AreaRecord& a, const AreaRecord& b) {
  return &a == &b || strcasecmp(a.tag.c_str(), b.tag.c_str()) == 0;
}

// One crosspost copy stored in `target`, which is opened (and created) for it.
void send_crosspost(AreaRecord& target, TextBlocks& body, MessageRecord& copy) {
  status_line("Generating crosspost message in " + target.tag);
  if (target.kind == kKindNetmail) {
    const std::string name = copy.header.to;
    status_line("Checking nodelist for " + name + "..");
    // A failed lookup only brings up the box; the copy is stored all the same.
    if (lookup_recipient(copy, own_address_index(copy.header.orig), 0) != 1)
      report_box(name + " not found in nodelist!");
  }
  MsgArea* area = area_open(target.path, kAreaOpenOrCreate, target.base_type);
  if (!area) {
    // Kept across the box, so that show_extended_error explains the failed open.
    const uint16_t error = msgbase_error();
    report_box("Error opening area: " + target.tag + "!");
    set_msgbase_error(error);
    show_extended_error();
    return;
  }
  // The origin text is read from the loaded area texts, so the target's must be in place before
  // replace_tear_origin runs below.
  load_area_texts(target);
  copy.header.orig = own_addresses().list[current_identity().aka];
  const std::string control = make_control_lines(nullptr, copy.header, false);
  // The body passes from target to target: this cuts off the closing lines of the area before and
  // adds this area's own.
  replace_tear_origin(body, target);
  if (save_message(area, target, copy, body, control, 0, kSaveCopies) == 0)
    note_written_area(target, area);
  area_recount(target, area, 0);
  area_close(area);
}

}  // namespace

void send_carbon_copies(MsgArea* area, AreaRecord& area_record, TextBlocks& body,
                        const MessageRecord& record, CopyLists& lists) {
  // When every remaining copy is hidden, the body gets no note at all and the copies go
  // unmentioned.
  const bool named = std::any_of(lists.recipients.begin(), lists.recipients.end(),
                                 [](const CopyRecipient& r) { return r.copy && !r.hidden; });
  if (named) put_note_in_front(body, carbon_copy_note(record, area_record, lists), 64000);
  for (CopyRecipient& recipient : lists.recipients) {
    if (!recipient.copy) continue;
    MessageRecord& copy = *recipient.copy;
    status_line("Generating CC: message for " + copy.header.to);
    // Must come before the control lines, which are built from the header whose sender address is
    // matched here.
    match_aka(copy);
    std::string control = make_control_lines(nullptr, copy.header, true);
    // Only netmail travels: a copy kept in a local or mail area has no zone to leave.
    if (area_record.kind == kKindNetmail)
      route_via_zonegate(copy.header, control, 1, area_record.base_type);
    copy.header.attr |= kAttrKillSent;
    // A failed store does not end the loop: save_message has shown its box by then, and the next
    // recipient still gets a copy.
    if (save_message(area, area_record, copy, body, control, 0, kSaveCopies) == 0)
      note_written_area(area_record, area);
  }
}

void send_crossposts(AreaRecord& area_record, TextBlocks& body, const MessageRecord& record,
                     CopyLists& lists) {
  CopyLists single;
  // One record serves all targets, so header changes carry over to the next one; send_crosspost
  // sets the sender address afresh each time.
  MessageRecord& copy = *new_copy_header(single, record).copy;
  put_note_in_front(body, crosspost_note(area_record, lists), 32000);
  // The area in hand gets no copy here, though the note names it if it is in the list.
  for (AreaRecord* target : lists.areas)
    if (!same_area(*target, area_record)) send_crosspost(*target, body, copy);
  // The last target's texts and closing lines are still in place; both are put back to those of
  // the area in hand.
  load_area_texts(area_record);
  replace_tear_origin(body, area_record);
}

void replace_tear_origin(TextBlocks& body, const AreaRecord& area_record) {
  // check_origin sees only one block, so the end of the text is gathered into the last block
  // first; otherwise closing lines split between two blocks would be missed.
  TxtBlock* last = body.compact(1024);
  if (!last) return;
  size_t found = 0;
  // Without a valid origin nothing is cut, and the new closing goes behind the text as it stands.
  if (check_origin(last->text, &found) == 0) last->text.resize(found);
  last->limit += 100;  // room for the new lines in the same block
  const std::string closing = tear_and_origin(area_record);
  body.append(closing.c_str(), static_cast<long>(closing.size()));
}

}  // namespace ketlo

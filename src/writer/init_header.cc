/*
 * Builds the header in layers: the area's default attributes, the user's name and address, then
 * what the original supplies for an answer. A quick reply ends there, after AKA matching in
 * netmail; other types take the caller's subject, if given, and go through the header screen. Both
 * steps are called through compose_steps(), so they must be installed before they can run.
 */
#include "writer/init_header.h"

#include "config/config.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "writer/compose_steps.h"
#include "writer/header_entry.h"
#include "writer/identity.h"
#include "writer/starting_text.h"

namespace ketlo {
namespace {

bool net_like(const AreaRecord& area) {
  return area.kind == kKindNetmail || area.kind == kKindMail;
}

void answer_original(MessageRecord& original, int type, const AreaRecord& area,
                     uint32_t original_uid, MsgHeader& h) {
  const MsgHeader& o = original.header;
  const bool route = (original.state & kStateReplyRoute) && net_like(area);
  if (route) {
    h.to = original.reply_name;
    h.dest_address_text = original.reply_internet;
  } else {
    h.to = type == kWriteFollowUp ? o.to : o.from;
  }
  h.subject = reply_subject(o.subject, area.kind == kKindNetmail);
  if (h.subject.empty()) h.subject = files_to_subject(o, msgbase_settings().freq_joined);
  h.reply_to = original_uid;
  // The original's private bit is added to the area's default attributes, but not in echomail or
  // news areas.
  if (area.kind != kKindEchomail && area.kind != kKindNews && (o.attr & kAttrPrivate))
    h.attr |= kAttrPrivate;
  h.dest = route ? original.reply_address : type == kWriteFollowUp ? o.dest : o.orig;
}

}  // namespace

int init_header(MsgArea* area, MessageRecord* original, int type, AreaRecord& area_record,
                uint32_t original_uid, const std::string* subject, MessageRecord& current) {
  MsgHeader& h = current.header;
  header_free(h);
  h.attr = area_record.default_attr;
  if (option_set(opt_spellcheck_default)) current.state |= kStateSpellcheck;
  if (type == kWriteFollowUp && original) {
    // Cleared before answer_original reads it, so a follow-up goes to the original's own recipient
    // and dest, not to its reply name and address; the flag stays cleared in the caller's record.
    original->state &= static_cast<uint8_t>(~kStateReplyRoute);
    h.dest_address_text = original->header.dest_address_text;
  }
  const CurrentIdentity& me = current_identity();
  const Config& c = config();
  if (me.name < c.names.size()) h.from = c.names[me.name].name;
  if (me.aka < kMaxAkas) h.orig = own_addresses().list[me.aka];
  if (type != kWriteNew && original) answer_original(*original, type, area_record, original_uid, h);
  h.date_written = time_now();

  const bool netmail = area_record.kind == kKindNetmail;
  ComposeSteps& steps = compose_steps();
  if (type == kWriteQuickReply) {
    // Without AKA matching wired in, the area's own address stays the sender address.
    if (netmail && steps.match_aka) steps.match_aka(current);
    return 0;
  }
  // Quick replies have returned by now, so a given subject has no effect on them.
  if (subject) h.subject = *subject;
  if (!step_available(static_cast<bool>(steps.edit_header))) return -1;
  const int result = steps.edit_header(area, current, netmail ? 1 : 0, netmail ? me.aka : 0,
                                       netmail ? 1 : 0, area_record);
  return result == kHeaderAbandoned ? -1 : 0;
}

}  // namespace ketlo

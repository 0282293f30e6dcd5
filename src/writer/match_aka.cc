// Choosing the sender address that fits the recipient.
#include "writer/match_aka.h"

#include "config/config.h"
#include "core/address.h"

namespace ketlo {
namespace {

// The number of own addresses (up to the first with zone 0), counted once: -1 until then.
int g_aka_count = -1;

// The cached count spares a walk over the list on each later call, so a changed configuration goes
// unseen until reset_aka_count() has run.
int aka_count() {
  if (g_aka_count < 0) {
    const OwnAddresses& own = own_addresses();
    g_aka_count = 0;
    while (g_aka_count < kMaxAkas && own.list[g_aka_count].zone != 0) ++g_aka_count;
  }
  return g_aka_count;
}

// Gives 1 only when the address really differs, which is how match_aka() can tell its caller
// whether the header was changed.
int take(NetAddress& orig, const NetAddress& own) {
  if (orig == own) return 0;
  orig = own;
  return 1;
}

}  // namespace

int match_aka(MessageRecord& record) {
  MsgHeader& header = record.header;
  const OwnAddresses& own = own_addresses();
  // The first rule whose pattern fits decides alone, even with AKA matching off; an index outside
  // the list ends the search with the sender untouched.
  for (const AkaForceRule& rule : config().akaforce) {
    if (!address_matches(header.dest, rule.pattern)) continue;
    if (rule.aka >= static_cast<uint32_t>(kMaxAkas)) return 0;
    return take(header.orig, own.list[rule.aka]);
  }
  if (!option_set(opt_aka_matching)) return 0;
  int count = aka_count();
  if (count <= 1) return 0;
  const NetAddress* first_in_zone = nullptr;
  int in_zone = 0;
  bool sender_in_zone = false;
  for (int i = 0; i < count; ++i) {
    if (own.list[i].zone != header.dest.zone) continue;
    if (!first_in_zone) first_in_zone = &own.list[i];
    ++in_zone;
    sender_in_zone |= own.list[i] == header.orig;
  }
  if (in_zone == 0) return 0;
  const NetAddress* first_in_net = nullptr;
  if (in_zone >= 2) {
    for (int i = 0; i < count; ++i) {
      const NetAddress& a = own.list[i];
      if (a.zone != header.dest.zone || a.net != header.dest.net) continue;
      // A sender already in the recipient's net stays, unless another own address of that net
      // stands before it in the list.
      if (a == header.orig) return 0;
      if (!first_in_net) first_in_net = &a;
    }
  }
  // With own addresses 2:10/1 and 2:20/2 and sender 2:20/2, a recipient in 2:30 changes nothing,
  // while one in 2:10 makes the sender 2:10/1.
  if (sender_in_zone && !first_in_net) return 0;
  return take(header.orig, first_in_net ? *first_in_net : *first_in_zone);
}

void reset_aka_count() {
  g_aka_count = -1;
}

}  // namespace ketlo

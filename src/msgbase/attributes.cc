// The attribute name table and its two directions.
#include "msgbase/attributes.h"

#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

// One attribute bit with its spellings. Each row sets a bit in one of the two masks and leaves the
// other 0, so a test against both masks works for every row.
struct AttributeName {
  const char* name;
  const char* flags_word;  // the FLAGS spelling, when the bit has one that differs
  uint32_t attr;
  uint32_t attr2;
};

// Both spellings must be written in lower case, because same_nocase folds only the word it is
// given. The row order is also the order in which the words are put out.
constexpr AttributeName kNames[] = {
    {"pvt", nullptr, kAttrPrivate, 0},
    {"cra", nullptr, kAttrCrash, 0},
    {"rcv", nullptr, kAttrReceived, 0},
    {"snt", nullptr, kAttrSent, 0},
    {"f/a", "fil", kAttrFileAttached, 0},
    {"fwd", nullptr, kAttrInTransit, 0},
    {"orp", nullptr, kAttrOrphan, 0},
    {"kil", "k/s", kAttrKillSent, 0},
    {"loc", nullptr, kAttrLocal, 0},
    {"hld", nullptr, kAttrHold, 0},
    {"xx2", nullptr, 0x00000400, 0},
    {"frq", nullptr, kAttrFileRequest, 0},
    {"rrq", nullptr, kAttrReturnReceiptRequest, 0},
    {"cpt", nullptr, kAttrIsReturnReceipt, 0},
    {"arq", nullptr, kAttrAuditRequest, 0},
    {"urq", nullptr, kAttrFileUpdateRequest, 0},
    {"scn", nullptr, kAttrScanned, 0},
    {"dir", nullptr, kAttrDirect, 0},
    {"a/s", nullptr, kAttrArchiveSent, 0},
    {"imm", nullptr, kAttrImmediate, 0},
    {"kfs", nullptr, kAttrKillFileSent, 0},
    {"tfs", nullptr, kAttrTruncFileSent, 0},
    {"cfm", nullptr, kAttrConfirmReceipt, 0},
    {"lok", nullptr, kAttrLocked, 0},
    {"zgt", "zon", kAttrZoneGate, 0},
    {"enc", nullptr, kAttrEncrypted, 0},
    {"com", nullptr, kAttrCompressed, 0},
    {"esc", nullptr, kAttrEscaped, 0},
    {"fpu", nullptr, kAttrForcePickup, 0},
    {"nod", nullptr, kAttrNoDisplay, 0},
    {"del", nullptr, kAttrDeleted, 0},
    {"hub", nullptr, 0, kAttr2HubRoute},
    {"xma", nullptr, 0, kAttr2Xmodem},
    {"hir", nullptr, 0, kAttr2HiResFax},
    {"cov", nullptr, 0, kAttr2CoverLetter},
    {"sig", nullptr, 0, kAttr2Signature},
    {"let", nullptr, 0, kAttr2Letterhead},
    {"fax", nullptr, 0, kAttr2Fax},
};

// Folds the ASCII capitals of a only. Both strings must end together, so "pv" or "pvtx" does not
// match "pvt".
bool same_nocase(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string format_attributes(uint32_t attr, uint32_t attr2) {
  std::string text;
  for (const AttributeName& entry : kNames) {
    // A row's unused mask is 0 and never matches, so one test serves both attribute words.
    if (!((attr & entry.attr) || (attr2 & entry.attr2))) continue;
    text += entry.name;
    text += ' ';
  }
  // All 38 names take 4 characters each, 152 in total, so the present table stays below the cap;
  // more than two further rows could have their last word cut.
  return text.substr(0, 160);
}

bool attributes_parse(std::string_view words, uint32_t& attr, uint32_t& attr2) {
  // Bits are gathered in copies, because a later word may still fail: "pvt foo" matches its first
  // word and must leave the caller's values alone.
  uint32_t a = attr, a2 = attr2;
  size_t pos = 0;
  while (pos < words.size()) {
    size_t end = words.find_first_of(" ,\t", pos);
    if (end == std::string_view::npos) end = words.size();
    std::string_view word = words.substr(pos, end - pos);
    // Moves past one separator. In "pvt, cra" the comma and the blank enclose an empty word, which
    // is skipped below.
    pos = end + 1;
    if (word.empty()) continue;
    const AttributeName* found = nullptr;
    for (const AttributeName& entry : kNames)
      if (same_nocase(word, entry.name) ||
          (entry.flags_word && same_nocase(word, entry.flags_word)))
        found = &entry;
    if (!found) return false;
    // Bits are added to those the caller passed in; no word clears one.
    a |= found->attr;
    a2 |= found->attr2;
  }
  attr = a;
  attr2 = a2;
  return true;
}

std::string attribute_words() {
  std::string words;
  for (const AttributeName& entry : kNames) {
    if (!words.empty()) words += ' ';
    words += entry.name;
    // Rows with a second spelling give both, as in "kil k/s".
    if (entry.flags_word) words += std::string(" ") + entry.flags_word;
  }
  return words;
}

}  // namespace ketlo

// A whole message against the lines of search items: the items of a line are ANDed, the
// lines ORed. The header fields, the control information and the stored text blocks are
// searched as they are held, untranslated.
#pragma once
#include <string_view>
#include <vector>

#include "message/message.h"
#include "search/case_fold.h"
#include "search/search.h"

namespace ketlo {

// What the matcher reads of a message: its header, its control information and its text in
// one or more pieces (text blocks, or the whole text as one piece), all as stored.
struct MessageView {
  const MsgHeader* header = nullptr;
  std::string_view control;
  std::vector<std::string_view> body;
};

// 1 when the message satisfies at least one line of prepared items, else 0.
int message_matches(const MessageView& message, const std::vector<SearchLine>& lines);

// 1 when the message (header, control text and text_blocks) satisfies at least one line of
// prepared items, else 0.
int message_matches(const MessageRecord& message, const std::vector<SearchLine>& lines);

// The same against the process-wide settings' lines.
int message_matches(const MessageRecord& message);

// Prepares every item of the lines with the case map; 0, or -1 when some regular expression
// does not compile (that item then matches nothing).
int prepare_lines(std::vector<SearchLine>& lines, const CaseFold& fold);

}  // namespace ketlo

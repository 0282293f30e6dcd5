// One item is tested place by place, header fields first, then the control lines, then the
// body block by block and across each seam between two blocks; the first place that decides
// gives the item's result.
#include "search/message_matches.h"

#include <algorithm>
#include <optional>
#include <string>

#include "search/search_match.h"

namespace ketlo {
namespace {

// How much of each side of a seam between two text blocks is searched again joined: more
// than the longest item text, so a match cut by the seam is found there.
constexpr size_t kSeamSide = 25;

bool negated(const SearchItem& item) {
  return item.options & kItemNot;
}

// A place with a match decides the item (false when it must not be there); a place without
// one decides only for a NOT item.
std::optional<bool> place_result(bool found, const SearchItem& item) {
  if (found) return !negated(item);
  if (negated(item)) return true;
  return std::nullopt;
}

bool found_in(std::string_view text, const SearchItem& item, int flags = 0) {
  return search_match(text.data(), text.size(), item, flags) >= 0;
}

// The body: each block with the continuation flags, then the seams.
bool found_in_body(const std::vector<std::string_view>& blocks, const SearchItem& item) {
  const size_t count = blocks.size();
  for (size_t i = 0; i < count; ++i) {
    const int flags = (i > 0 ? kMatchContinues : 0) | (i + 1 < count ? kMatchContinued : 0);
    if (found_in(blocks[i], item, flags)) return true;
  }
  for (size_t i = 0; i + 1 < count; ++i) {
    const std::string_view left = blocks[i];
    const std::string_view right = blocks[i + 1];
    const size_t tail = std::min(kSeamSide, left.size());
    const size_t head = std::min(kSeamSide, right.size());
    const std::string seam =
        std::string(left.substr(left.size() - tail)) + std::string(right.substr(0, head));
    const bool more = i + 2 < count || head < right.size();
    if (found_in(seam, item, kMatchContinues | (more ? kMatchContinued : 0))) return true;
  }
  return false;
}

bool item_matches(const MessageView& message, const SearchItem& item) {
  const MsgHeader& h = *message.header;
  const std::pair<uint16_t, std::string_view> fields[] = {{kPlaceFrom, h.from},
                                                          {kPlaceTo, h.to},
                                                          {kPlaceSubject, h.subject},
                                                          {kPlaceKludges, message.control}};
  for (const auto& [place, text] : fields)
    if (item.places & place)
      if (auto decided = place_result(found_in(text, item), item)) return *decided;
  if (item.places & kPlaceBody)
    if (auto decided = place_result(found_in_body(message.body, item), item)) return *decided;
  return negated(item);
}

}  // namespace

int message_matches(const MessageView& message, const std::vector<SearchLine>& lines) {
  for (const SearchLine& line : lines)
    if (!line.empty() && std::all_of(line.begin(), line.end(), [&](const SearchItem& item) {
          return item_matches(message, item);
        }))
      return 1;
  return 0;
}

int message_matches(const MessageRecord& message, const std::vector<SearchLine>& lines) {
  MessageView view{&message.header, message.control, {}};
  for (const TxtBlock& block : message.text_blocks.blocks()) view.body.push_back(block.text);
  return message_matches(view, lines);
}

int message_matches(const MessageRecord& message) {
  return message_matches(message, search_settings().lines);
}

int prepare_lines(std::vector<SearchLine>& lines, const CaseFold& fold) {
  int result = 0;
  for (SearchLine& line : lines)
    for (SearchItem& item : line)
      if (prepare_item(item, fold) != 0) result = -1;
  return result;
}

}  // namespace ketlo

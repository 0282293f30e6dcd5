/*
 * Cuts a record's attached or requested file list into parts and stores each part as a netmail of
 * its own without a body. split_file_messages puts one part at a time into the record's own list,
 * so that send_file_message, which stores the record as it stands, meets just that part; the rest
 * is joined on again afterwards. shorten_path stands apart and works on text alone.
 */
#include "writer/file_lists.h"
#include "msgbase/format_ops.h"

#include <algorithm>

#include "core/strlist.h"
#include "message/echo_toss.h"
#include "writer/control_lines.h"
#include "writer/save_message.h"

namespace ketlo {

// The directory gets what name and extension leave of 24 characters: in
// "/home/user/files/archive.zip" the file takes 11, so 13 of the directory stay and the result is
// "/home/user/fi../archive.zip", 27 long.
std::string shorten_path(const std::string& path) {
  constexpr size_t kRoom = 24;
  const size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string name = file.substr(0, has_extension ? dot : file.size()).substr(0, 15);
  const std::string extension = has_extension ? file.substr(dot, 5) : std::string();
  const size_t used = name.size() + extension.size();
  directory.resize(std::min(directory.size(), used < kRoom ? kRoom - used : 0));
  return directory + "../" + name + extension;
}

int send_file_message(MessageRecord& record, MsgArea* area, AreaRecord& area_record) {
  const std::string control = make_control_lines(nullptr, record.header, true);
  const TextBlocks no_body(1, 1, 1);
  if (save_message(area, area_record, record, no_body, control, 0, kSaveNormal) != 0) return -1;
  note_written_area(area_record, area);
  return 0;
}

void split_file_messages(MessageRecord& record, MsgArea* area, AreaRecord& area_record,
                         bool keep_last) {
  if (format_ops(area_record.base_type).file_lists_apart) {
    if (!keep_last) send_file_message(record, area, area_record);
    return;
  }
  MsgHeader& header = record.header;
  StringList& list = header.attach_list.empty() ? header.request_list : header.attach_list;
  while (keep_last ? strlist_text_length(list) > kFileListMax : !list.empty()) {
    size_t taken = 0;
    StringList part;
    // The first file is taken whatever its length, so a pass handles at least one file and the
    // outer loop comes to an end.
    while (taken < list.size() &&
           (part.empty() ||
            strlist_text_length(part) + strlist_item_length(list[taken]) <= kFileListPart))
      part.push_back(list[taken++]);
    StringList rest(list.begin() + static_cast<std::ptrdiff_t>(taken), list.end());
    list = std::move(part);
    const bool sent = send_file_message(record, area, area_record) == 0;
    // A part that was not stored stays in the record with the rest: no file is dropped.
    list.insert(list.end(), rest.begin(), rest.end());
    if (!sent) return;
    // Files leave the record only once stored; the part stands first in the list, so its count
    // tells what to erase.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(taken));
  }
}

}  // namespace ketlo

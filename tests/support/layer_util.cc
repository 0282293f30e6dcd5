/*
 * Moves whole messages between a test and a message area, and keeps the error code of the first
 * failure through the clean-up that follows it. load() and store() each open and close their own
 * handle, and store() also takes and drops the area lock, so neither leaves anything open behind
 * it. The remaining helpers prepare the layer and the area record they work on.
 */
#include "layer_util.h"

#include <gtest/gtest.h>

namespace ketlo::testing {

void open_layer_with_locks(const std::string& lock_dir, const std::string& hudson_path) {
  MsgBaseInit init;
  init.default_zone = 2;
  msgbase_open(init, lock_dir, 0, hudson_path);
}

std::optional<StoredMessage> load(MsgArea* area, uint32_t number) {
  MsgHandle* m = msg_open(area, kMsgRead, static_cast<int32_t>(number));
  if (!m) return std::nullopt;
  StoredMessage stored;
  // One byte more of each than announced: a read must never deliver more than that.
  std::string control(msg_control_length(m) + 1, '\xEE');
  std::string text(msg_text_length(m) + 1, '\xEE');
  int32_t got = msg_read(m, &stored.header, 0, static_cast<uint32_t>(text.size()), text.data(),
                         static_cast<uint32_t>(control.size()), control.data());
  // Taken before msg_close, so that closing the handle cannot replace the code of a failed read.
  uint16_t code = msgbase_error();
  msg_close(m);
  if (got < 0) {
    set_msgbase_error(code);
    return std::nullopt;
  }
  // Ends at the first NUL; without one, find gives npos and the whole buffer stays, 0xEE filler
  // included.
  stored.control = control.substr(0, control.find('\0'));
  stored.text = text.substr(0, static_cast<size_t>(got));
  return stored;
}

uint32_t store(MsgArea* area, const MsgHeader& header, std::string_view text,
               std::string_view control) {
  if (area_lock(area) != 0) return 0;
  // A string_view need not end in a NUL, but the write below passes size() + 1 bytes, so a
  // terminated copy is made.
  const std::string ctrl(control);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  bool ok = m && msg_write(m, 0, &header, text.data(), static_cast<uint32_t>(text.size()),
                           static_cast<uint32_t>(text.size()),
                           static_cast<uint32_t>(ctrl.size() + 1), ctrl.c_str()) == 0;
  uint16_t code = msgbase_error();  // the failure that counts is the first one
  // The handle is closed even after a failed write; its own failure counts only if all went well
  // before.
  if (m && msg_close(m) != 0 && ok) ok = false, code = msgbase_error();
  uint32_t number = area->cur_msg;  // a new message has its number once it is complete
  if (area_unlock(area) != 0 && ok) ok = false, code = msgbase_error();
  set_msgbase_error(code);
  return ok ? number : 0;
}

std::vector<std::string> list_texts(const StringList& list) {
  std::vector<std::string> texts;
  for (const StringItem& item : list) texts.push_back(item.text);
  return texts;
}

void fill_test_area(AreaRecord& area, uint16_t format, uint16_t kind, const std::string& tag,
                    const std::string& dir, int board) {
  area.kind = kind;
  area.tag = tag;
  area.base_type = static_cast<uint16_t>(format | kind_base_bit(kind));
  // Board 5 gives "5"; tag "NET" in /tmp/x gives "/tmp/x/NET".
  area.path = format & kAreaHudson ? std::to_string(board) : dir + "/" + tag;
}

}  // namespace ketlo::testing

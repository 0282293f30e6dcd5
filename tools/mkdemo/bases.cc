// Writing the demo bases through the message-base layer (see bases.h).
#include "mkdemo/bases.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "core/area.h"
#include "core/strlist.h"
#include "msgbase/dates.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"

namespace ketlo::mkdemo {
namespace {

namespace fs = std::filesystem;

// Creates the message bases of a demo description and fills them through the message-base layer.
// write_bases prepares the output directory and opens the layer, then write_area opens one area at
// a time and hands it to an AreaWriter. That stores the messages in order, links each reply to its
// original as soon as it is stored, and deletes the marked ones at the end. Messages are
// remembered by uid and turned back into numbers when needed. The first failure stops the run, but
// locks, areas and the layer are still released.
class AreaWriter {
 public:
  AreaWriter(const DemoArea& area, MsgArea* handle, std::string& error)
      : area_(area), handle_(handle), error_(error) {}

  bool run();

 private:
  bool fail(const std::string& what) {
    error_ = area_.tag + ": " + what + ": " + msgbase_error_text(msgbase_error());
    return false;
  }
  bool store(const DemoMessage& message);
  bool link(uint32_t original, uint32_t reply);
  bool rewrite(uint32_t uid, MsgHeader& header, const std::function<void(MsgHeader&)>& change);
  bool delete_marked();

  const DemoArea& area_;
  MsgArea* handle_;
  std::string& error_;
  std::vector<uint32_t> uids_;  // of the messages written, in description order
};

// Once the lock is held, every path reaches the unlock. A failed unlock is reported only if
// nothing failed before it, so the first error text survives.
bool AreaWriter::run() {
  if (area_lock(handle_) != 0) return fail("cannot lock");
  bool ok = true;
  for (const DemoMessage& message : area_.messages) {
    if (!(ok = store(message))) break;
    // reply_to is an index into the area's messages and must point to an earlier one, because
    // uids_ holds only what has been stored so far.
    if (message.reply_to >= 0 && !(ok = link(uids_[message.reply_to], uids_.back()))) break;
  }
  // Deleting waits until all messages are stored and linked, as a marked message may itself be the
  // original of a later reply.
  ok = ok && delete_marked();
  if (area_unlock(handle_) != 0 && ok) return fail("cannot unlock");
  return ok;
}

bool AreaWriter::store(const DemoMessage& message) {
  MsgHeader h;
  h.from = message.from;
  h.to = message.to;
  h.subject = message.subject;
  h.orig = message.orig;
  h.dest = message.dest;
  h.attr = message.attr;
  h.attr2 = message.attr2;
  h.date_written = h.date_arrived = message.date;
  h.ftsc_date = ftsc_date_text(message.date);
  if (message.reply_to >= 0) h.reply_to = uids_[message.reply_to];
  for (const std::string& line : message.seenby) strlist_add(h.seenby_list, line);
  for (const std::string& line : message.path) strlist_add(h.path_list, line);

  MsgHandle* m = msg_open(handle_, kMsgCreate, 0);
  if (!m) return fail("cannot create message \"" + message.subject + "\"");
  const auto length = static_cast<uint32_t>(message.body.size());
  // The control length counts the terminating NUL, hence the + 1.
  const int written =
      msg_write(m, 0, &h, message.body.data(), length, length,
                static_cast<uint32_t>(message.control.size() + 1), message.control.c_str());
  // The handle is closed exactly once: here after a good write, on the next line after a failed
  // one. A failed close also counts as not stored.
  const bool stored = written == 0 && msg_close(m) == 0;
  if (written != 0) msg_close(m);
  if (!stored) return fail("cannot write message \"" + message.subject + "\"");
  uids_.push_back(number_to_uid(handle_, handle_->cur_msg));
  return true;
}

// Opens the message in header-rewrite mode, changes its header and writes it back.
bool AreaWriter::rewrite(uint32_t uid, MsgHeader& header,
                         const std::function<void(MsgHeader&)>& change) {
  // Number 0 means that the uid was not found; msg_open is then not called.
  const uint32_t number = uid_to_number(handle_, uid, kUidExact);
  MsgHandle* m =
      number ? msg_open(handle_, kMsgReadRewrite, static_cast<int32_t>(number)) : nullptr;
  if (!m) return fail("cannot open message " + std::to_string(uid) + " to link it");
  // link passes the same header for several messages in turn, so what the last read left in it is
  // released first.
  header_free(header);
  bool ok = msg_read(m, &header, 0, 0, nullptr, 0, nullptr) >= 0;
  if (ok) {
    change(header);
    // Null pointers and zero lengths for body and control text: only the header is written.
    ok = msg_write(m, 0, &header, nullptr, 0, 0, 0, nullptr) == 0;
  }
  // The close stands first in the condition so that it runs even after a failed read or write.
  ok = msg_close(m) == 0 && ok;
  return ok || fail("cannot link message " + std::to_string(uid));
}

// The original names its replies: in the first free reply slot, or in JAM, where the header
// has room for the first reply only, at the end of the chain of its replies' next-reply
// fields.
bool AreaWriter::link(uint32_t original, uint32_t reply) {
  MsgHeader header;
  uint32_t last_sibling = 0;
  const bool chained = format_ops(area_.base_type).replies_chained;
  if (!rewrite(original, header, [&](MsgHeader& h) {
        auto slot = std::find(h.replies.begin(), h.replies.end(), 0u);
        if (chained && h.replies[0] != 0) {
          last_sibling = h.replies[0];
        } else if (slot != h.replies.end()) {
          *slot = reply;
        }
      }))
    return false;
  // Example: the original names 5, 5 is followed by 7, and 9 is added. The first pass reads 7 from
  // 5, the second finds 0 in 7, stores 9 there and ends the loop.
  while (last_sibling != 0) {
    uint32_t next = 0;
    if (!rewrite(last_sibling, header, [&](MsgHeader& h) {
          next = h.reply_next;
          if (next == 0) h.reply_next = reply;
        }))
      return false;
    last_sibling = next;
  }
  header_free(header);
  return true;
}

// From the highest number down, so that the numbers of the others stay as they were.
bool AreaWriter::delete_marked() {
  // The decrement in the condition makes i run from size - 1 to 0 and stop without wrapping, also
  // for an empty area. uids_ has an entry for each message here, since run comes this far only if
  // all were stored.
  for (size_t i = area_.messages.size(); i-- > 0;) {
    if (!area_.messages[i].deleted) continue;
    const uint32_t number = uid_to_number(handle_, uids_[i], kUidExact);
    if (number == 0 || msg_delete(handle_, number) != 0)
      return fail("cannot delete message \"" + area_.messages[i].subject + "\"");
  }
  return true;
}

// The directory an area's files go into must exist before the layer creates them.
bool make_area_directory(const DemoArea& area, const fs::path& out, std::string& error) {
  const FormatOps& format = format_ops(area.base_type);
  if (format.path_is_board) return true;
  fs::path where = out / area.path;
  // The path names files, not a directory, so just its parent is created.
  if (!format.path_is_directory) where = where.parent_path();
  std::error_code code;
  fs::create_directories(where, code);
  if (code) error = area.tag + ": cannot create " + where.string() + ": " + code.message();
  return !code;
}

bool write_area(const DemoArea& area, const fs::path& out, std::string& error) {
  if (!make_area_directory(area, out, error)) return false;
  // For a board the path is passed on as written, not joined to the output directory; the base
  // itself lies in the Hudson directory given to msgbase_open.
  const std::string name =
      format_ops(area.base_type).path_is_board ? area.path : (out / area.path).string();
  MsgArea* handle = area_open(name, kAreaOpenCreate, area.base_type);
  if (!handle) {
    error = area.tag + ": cannot create the area: " + msgbase_error_text(msgbase_error());
    return false;
  }
  bool ok = AreaWriter(area, handle, error).run();
  // Closes the area even when filling it failed, but then keeps the earlier error.
  if (area_close(handle) != 0 && ok) {
    error = area.tag + ": cannot close the area: " + msgbase_error_text(msgbase_error());
    ok = false;
  }
  return ok;
}

}  // namespace

bool write_bases(const Description& description, const std::string& out_dir, std::string& error) {
  const fs::path out(out_dir);
  std::error_code code;
  if (fs::exists(out, code) && !fs::is_empty(out, code)) {
    error = out_dir + ": exists and is not empty";
    return false;
  }
  const fs::path hudson =
      description.hudson_path.empty() ? fs::path() : out / description.hudson_path;
  // The Hudson directory lies below the output directory, so creating it creates both.
  fs::create_directories(hudson.empty() ? out : hudson, code);
  if (code) {
    error = out_dir + ": " + code.message();
    return false;
  }
  MsgBaseInit init;
  init.default_zone = description.zone;
  msgbase_open(init, out_dir, 0, hudson.string());
  bool ok = true;
  // Leaves the loop at the first failed area instead of returning, so that msgbase_close still
  // runs.
  for (const DemoArea& area : description.areas)
    if (!(ok = write_area(area, out, error))) break;
  msgbase_close();
  return ok;
}

}  // namespace ketlo::mkdemo

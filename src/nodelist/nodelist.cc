/*
 * Gives the two nodelist sources one interface. nodelist_open picks the source from the
 * configuration and records it in the handle; nodelist_find turns the name into that source's key
 * form, and the other operations go through a table of function pointers chosen by the handle. The
 * handle holds no file or position, so an open must come before the other calls, and copies of a
 * handle share one position.
 */
#include "nodelist/nodelist.h"

#include "config/config.h"
#include "nodelist/fdx.h"
#include "nodelist/name_key.h"
#include "nodelist/user_list.h"

namespace ketlo {

namespace {

// FD-style name searches use at most 14 characters of the key.
constexpr size_t kFdxSearchKeyLength = 14;

// Folds A-Z to lower case because the list search lowers only the line it compares with, not the
// key: "Alpha Gamma" becomes "gamma, alpha".
std::string user_list_key(std::string_view name) {
  std::string key = name_key(name, true);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// The sources behind one set of operations.
struct SourceOps {
  int (*read)(NodelistEntry&);
  int (*next)(NodelistEntry*);
  int (*prev)(NodelistEntry*);
  int (*first)(NodelistEntry*);
  int (*last)(NodelistEntry*);
  void (*mark)();
  int (*back)(NodelistEntry*);
  void (*close)();
};

// The order must follow the members of SourceOps: next, prev, first, last and back share one type,
// so a swapped pair would still compile.
const SourceOps kFdxOps = {fdx_read, fdx_next, fdx_prev, fdx_first,
                           fdx_last, fdx_mark, fdx_back, fdx_close};
const SourceOps kUserListOps = {user_list_read, user_list_next, user_list_prev, user_list_first,
                                user_list_last, user_list_mark, user_list_back, user_list_close};

const SourceOps& ops(const NodelistHandle& handle) {
  return handle.source == NodelistSource::fd_index ? kFdxOps : kUserListOps;
}

}  // namespace

std::optional<NodelistHandle> nodelist_open(bool by_name) {
  const Config& settings = config();
  NodelistHandle handle;
  handle.by_address = !by_name;
  // Ketlo reads no V7 nodelist: a configured V7 directory is a source whose open fails.
  if (!settings.v7_nodelist_dir.empty()) return std::nullopt;
  // A configured index directory settles the choice: when its open fails, the user list is not
  // tried instead.
  if (!settings.fd_nodelist_dir.empty()) {
    handle.source = NodelistSource::fd_index;
    if (fdx_open(by_name) < 0) return std::nullopt;
    return handle;
  }
  if (!settings.user_list_file.empty() && by_name) {
    handle.source = NodelistSource::user_list;
    if (user_list_open(settings.user_list_file) < 0) return std::nullopt;
    return handle;
  }
  return std::nullopt;
}

int nodelist_find(const NodelistHandle& handle, const NetAddress& address, std::string_view name,
                  NodelistEntry* entry) {
  // The address is ignored here, as the user list opens for name look-ups only. The index gets a
  // cut key: "Alexander Montgomery" is searched as "MONTGOMERY ALE".
  if (handle.source == NodelistSource::user_list) return user_list_find(user_list_key(name), entry);
  return handle.by_address ? fdx_find_address(address, entry)
                           : fdx_find_name(fdx_name_key(name, kFdxSearchKeyLength), entry);
}

int nodelist_read(const NodelistHandle& handle, NodelistEntry& entry) {
  return ops(handle).read(entry);
}

int nodelist_next(const NodelistHandle& handle, NodelistEntry* entry) {
  return ops(handle).next(entry);
}

int nodelist_prev(const NodelistHandle& handle, NodelistEntry* entry) {
  return ops(handle).prev(entry);
}

int nodelist_first(const NodelistHandle& handle, NodelistEntry* entry) {
  return ops(handle).first(entry);
}

int nodelist_last(const NodelistHandle& handle, NodelistEntry* entry) {
  return ops(handle).last(entry);
}

void nodelist_mark(const NodelistHandle& handle) {
  ops(handle).mark();
}

int nodelist_back(const NodelistHandle& handle, NodelistEntry* entry) {
  return ops(handle).back(entry);
}

void nodelist_close(const NodelistHandle& handle) {
  ops(handle).close();
}

}  // namespace ketlo

#include "nodelist/fdx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "core/bytes.h"
#include "core/report.h"
#include "nodelist/entry_data.h"
#include "nodelist/fdx_format.h"
#include "platform/file.h"

namespace ketlo {

namespace {

using namespace fdx;

// One level of the path from the root: the block, and the entry the path goes through there.
// In an inner node the position also names the child below (the child of that entry; kBefore
// for the leftmost child); at the deepest level it is the current entry.
constexpr uint8_t kBefore = 255;
constexpr size_t kMaxLevels = 32;
struct Level {
  uint16_t block = 0;
  uint8_t pos = 0;
};

// The longest line read for one entry.
constexpr size_t kMaxLine = 248;

struct State {
  bool open = false;
  bool by_name = false;
  int index_fd = -1;
  size_t entry_size = 0;
  size_t block_size = 0;
  uint16_t root = 0;
  std::vector<uint8_t> block;  // the block of the deepest level of `path`
  std::vector<Level> path;
  std::vector<Level> saved;
  std::string dir;
  std::string raw_path;
  int raw_fd = -1;
  int net_fd = -1;
  int point_fd = -1;
};

State state;
uint64_t blocks_read = 0;

int fail(const std::string& text) {
  report_box(text);
  return kNodelistError;
}

int count() {
  return state.block[kBlockCount];
}
bool is_leaf() {
  return get_u16(state.block.data() + kBlockLeftmost) == 0;
}
uint16_t leftmost() {
  return get_u16(state.block.data() + kBlockLeftmost);
}
const uint8_t* entry_at(int i) {
  return state.block.data() + kBlockHeader + static_cast<size_t>(i) * state.entry_size;
}
uint16_t child_of(int pos) {
  return pos == kBefore ? leftmost() : get_u16(entry_at(pos) + kEntryChild);
}

int read_block(uint16_t n) {
  if (n == 0) return fail("Block number 0 requested!");
  if (file_seek(state.index_fd, static_cast<int64_t>(n) * static_cast<int64_t>(state.block_size),
                SEEK_SET) < 0)
    return fail("Error seeking index!");
  ++blocks_read;
  // A count past the room of a block can only come from a damaged file.
  if (file_read(state.index_fd, state.block.data(), state.block_size) !=
          static_cast<long>(state.block_size) ||
      state.block[kBlockCount] > kMaxEntries)
    return fail("Error reading nodelist index!");
  return 0;
}

int descend(uint16_t n) {
  if (state.path.size() >= kMaxLevels) return fail("Maximum height of tree reached!");
  state.path.push_back({n, 0});
  return read_block(n);
}

// Pops the deepest level and reads its parent; false at the root.
bool ascend(int& rc) {
  if (state.path.size() <= 1) return false;
  state.path.pop_back();
  rc = read_block(state.path.back().block);
  return true;
}

int to_first_below() {
  while (!is_leaf()) {
    state.path.back().pos = kBefore;
    if (descend(leftmost()) < 0) return kNodelistError;
  }
  state.path.back().pos = 0;
  return 0;
}

int to_last_below() {
  while (!is_leaf()) {
    state.path.back().pos = count() > 0 ? static_cast<uint8_t>(count() - 1) : kBefore;
    if (descend(child_of(state.path.back().pos)) < 0) return kNodelistError;
  }
  state.path.back().pos = static_cast<uint8_t>(std::max(count() - 1, 0));
  return 0;
}

// The B-tree search over the first key_length bytes of the keys. The path records each
// position looked at, so that the position ends on the entry found, or in the leaf where the
// search stopped: on the first greater entry, or on the last one when all were smaller.
int search(const uint8_t* key, size_t key_length) {
  if (!state.open) return kNodelistError;
  state.path.clear();
  if (descend(state.root) < 0) return kNodelistError;
  for (;;) {
    int i = 0;
    for (; i < count(); ++i) {
      state.path.back().pos = static_cast<uint8_t>(i);
      int c = std::memcmp(entry_at(i) + kEntryKey, key, key_length);
      if (c == 0) return kNodelistFound;
      if (c > 0) break;
    }
    if (is_leaf() || count() == 0) return kNodelistNotFound;
    state.path.back().pos = i == 0 ? kBefore : static_cast<uint8_t>(i - 1);
    if (descend(child_of(state.path.back().pos)) < 0) return kNodelistError;
  }
}

int step_next() {
  Level& top = state.path.back();
  if (!is_leaf()) {
    if (descend(child_of(top.pos)) < 0) return kNodelistError;
    return to_first_below();
  }
  if (top.pos + 1 < count()) {
    ++top.pos;
    return 0;
  }
  int rc = 0;
  while (ascend(rc)) {
    if (rc < 0) return rc;
    Level& up = state.path.back();
    if (up.pos == kBefore || up.pos + 1 < count()) {
      up.pos = up.pos == kBefore ? 0 : static_cast<uint8_t>(up.pos + 1);
      return 0;
    }
  }
  return kNodelistPastLast;
}

int step_prev() {
  Level& top = state.path.back();
  if (!is_leaf()) {
    if (top.pos == kBefore) return kNodelistBeforeFirst;
    top.pos = top.pos == 0 ? kBefore : static_cast<uint8_t>(top.pos - 1);
    if (descend(child_of(top.pos)) < 0) return kNodelistError;
    return to_last_below();
  }
  if (top.pos > 0) {
    --top.pos;
    return 0;
  }
  int rc = 0;
  while (ascend(rc)) {
    if (rc < 0) return rc;
    // Coming up from the child of entry p, entry p itself comes before everything below it.
    if (state.path.back().pos != kBefore) return 0;
  }
  return kNodelistBeforeFirst;
}

// Runs one move; at either end the path is put back, so the position stays on the first or
// last entry and can be moved the other way at once.
int move(int (*step)(), NodelistEntry* entry) {
  if (!state.open || state.path.empty()) return kNodelistError;
  const std::vector<Level> before = state.path;
  int rc = step();
  if (rc == kNodelistPastLast || rc == kNodelistBeforeFirst) {
    state.path = before;
    if (read_block(state.path.back().block) < 0) return kNodelistError;
    return rc;
  }
  if (rc < 0) return rc;
  return entry ? fdx_read(*entry) : 0;
}

int from_root(int (*to_end)(), NodelistEntry* entry) {
  if (!state.open) return kNodelistError;
  state.path.clear();
  if (descend(state.root) < 0 || to_end() < 0) return kNodelistError;
  return entry ? fdx_read(*entry) : 0;
}

int read_line(int& fd, const char* name, uint32_t offset, NodelistEntry& entry) {
  const std::string path = name ? path_join(state.dir, name) : state.raw_path;
  if (fd < 0) fd = file_open(path, FileAccess::read);
  if (fd < 0) return fail("Can't open " + path + "!");
  char line[kMaxLine];
  long got = file_read_at(fd, offset, line, sizeof line);
  if (got <= 0) return fail("Error reading raw nodelist!");
  entry_from_line(std::string_view(line, static_cast<size_t>(got)), entry);
  return 0;
}

int read_database(uint32_t record, NodelistEntry& entry) {
  const std::string path = path_join(state.dir, kDatabaseName);
  int fd = file_open(path, FileAccess::read);
  if (fd < 0) return fail("Can't open " + path + "!");
  if (file_seek(fd, static_cast<int64_t>(record) * kFdaRecordSize, SEEK_SET) < 0)
    report_box("Error seeking FDA file!");
  uint8_t bytes[kFdaRecordSize];
  long got = file_read(fd, bytes, sizeof bytes);
  file_close(fd);
  if (got != static_cast<long>(sizeof bytes)) return fail("Can't read " + path + "!");
  entry_from_fda_record(bytes, entry);
  return 0;
}

int open_index(const char* name) {
  state.index_fd = file_open(path_join(state.dir, name), FileAccess::read);
  if (state.index_fd < 0) {
    fdx_close();
    return fail("Can't open index");
  }
  uint8_t control[kControlSize];
  if (file_read(state.index_fd, control, sizeof control) != static_cast<long>(sizeof control)) {
    fdx_close();
    return fail("Error reading nodelist control record!");
  }
  state.root = get_u16(control + kControlRoot);
  if (std::strcmp(name, kAddressIndexName) == 0) {
    // DOS ignores the blanks that pad a short extension; a Linux name does not end in them.
    std::string extension(reinterpret_cast<const char*>(control + kControlExtension),
                          kExtensionSize);
    while (!extension.empty() && (extension.back() == ' ' || extension.back() == '\0'))
      extension.pop_back();
    state.raw_path = path_join(state.dir, "nodelist." + extension);
  }
  return 0;
}

}  // namespace

int fdx_open(bool by_name) {
  fdx_close();
  state.dir = config().fd_nodelist_dir;
  state.by_name = by_name;
  state.entry_size = by_name ? kNameEntrySize : kAddressEntrySize;
  state.block_size = block_size(state.entry_size);
  state.block.assign(state.block_size, 0);
  state.open = true;
  if (open_index(kAddressIndexName) < 0) return kNodelistError;
  if (by_name) {
    file_close(state.index_fd);
    state.index_fd = -1;
    if (open_index(kNameIndexName) < 0) return kNodelistError;
  }
  return 0;
}

int fdx_find_address(const NetAddress& address, NodelistEntry* entry) {
  uint8_t key[kAddressKeySize];
  put_address(key, address);
  int rc = search(key, sizeof key);
  if (rc == kNodelistFound && entry && fdx_read(*entry) < 0) return kNodelistError;
  return rc;
}

int fdx_find_name(const std::string& key, NodelistEntry* entry) {
  const size_t length = std::min(key.size(), kNameKeySize);
  int rc = search(reinterpret_cast<const uint8_t*>(key.data()), length);
  if (rc == kNodelistFound && entry && fdx_read(*entry) < 0) return kNodelistError;
  return rc;
}

int fdx_read(NodelistEntry& entry) {
  if (!state.open || state.path.empty()) return kNodelistError;
  const Level& top = state.path.back();
  if (top.pos == kBefore) return kNodelistBeforeFirst;
  if (top.pos >= count()) return kNodelistError;
  const uint8_t* p = entry_at(top.pos);
  entry = NodelistEntry{};
  entry.address = get_address(p + (state.by_name ? kNameEntryAddress : kEntryKey));
  const uint32_t ref = get_u32(p + kEntryReference);
  if (ref & kRefNetPrivate)
    return read_line(state.net_fd, kNetPrivateName, ref & kRefPrivateOffset, entry);
  if (ref & kRefPointPrivate)
    return read_line(state.point_fd, kPointPrivateName, ref & kRefPrivateOffset, entry);
  if (ref & kRefDatabase) return read_database(ref & kRefRecord, entry);
  return read_line(state.raw_fd, nullptr, ref, entry);
}

int fdx_next(NodelistEntry* entry) {
  return move(step_next, entry);
}
int fdx_prev(NodelistEntry* entry) {
  return move(step_prev, entry);
}
int fdx_first(NodelistEntry* entry) {
  return from_root(to_first_below, entry);
}
int fdx_last(NodelistEntry* entry) {
  return from_root(to_last_below, entry);
}

void fdx_mark() {
  state.saved = state.path;
}

int fdx_back(NodelistEntry* entry) {
  if (!state.open || state.saved.empty()) return kNodelistError;
  state.path = state.saved;
  if (read_block(state.path.back().block) < 0) return kNodelistError;
  return entry ? fdx_read(*entry) : 0;
}

std::string fdx_position_key() {
  if (!state.open || !state.by_name || state.path.empty()) return {};
  const Level& top = state.path.back();
  if (top.pos == kBefore || top.pos >= count()) return {};
  return get_text(entry_at(top.pos) + kEntryKey, kNameKeySize);
}

void fdx_close() {
  for (int* fd : {&state.index_fd, &state.raw_fd, &state.net_fd, &state.point_fd}) {
    if (*fd >= 0) file_close(*fd);
  }
  state = State{};
}

uint64_t fdx_blocks_read() {
  return blocks_read;
}

}  // namespace ketlo

#include "nodelist/fdx_compile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "core/bytes.h"
#include "nodelist/fdx_format.h"
#include "nodelist/name_key.h"
#include "nodelist/raw_nodelist.h"
#include "platform/file.h"

namespace ketlo {

namespace {

using namespace fdx;
namespace fs = std::filesystem;

// One entry of both indexes.
struct Indexed {
  NetAddress address;
  uint32_t reference = 0;
  std::string key;  // the name key, NUL-padded to kNameKeySize
  int source = 0;   // 0 raw nodelist, 1 fdnet.pvt, 2 fdpoint.pvt: a later one wins
  size_t order = 0;
};

// A text file the reader opens beside the indexes, and the flag of its data references.
struct ListFile {
  const char* name;  // in the index directory; null for the raw nodelist
  uint32_t flag;
  uint32_t limit;
};
constexpr ListFile kRawList = {nullptr, 0, kRefRawLimit};
constexpr ListFile kPrivateLists[] = {{kNetPrivateName, kRefNetPrivate, kRefPrivateOffset + 1},
                                      {kPointPrivateName, kRefPointPrivate, kRefPrivateOffset + 1}};

std::string system_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool read_whole(const std::string& path, std::string& out) {
  const int fd = file_open(path, FileAccess::read);
  if (fd < 0) return false;
  const int64_t length = file_length(fd);
  out.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  const bool ok =
      length >= 0 && file_read(fd, out.data(), out.size()) == static_cast<long>(out.size());
  file_close(fd);
  return ok;
}

// Writes the bytes to path.tmp, commits them and renames the file over path; on failure the
// old file stays and the partial one is removed.
std::string write_aside(const std::string& path, const void* bytes, size_t size) {
  const std::string temp = path + ".tmp";
  const int fd = file_open(temp, FileAccess::write, kFileCreate | kFileTruncate | kFileExactName);
  if (fd < 0) return system_error("cannot create", temp);
  const bool written =
      file_write(fd, bytes, size) == static_cast<long>(size) && file_commit(fd) == 0;
  std::string error = written ? "" : system_error("cannot write", temp);
  if (file_close(fd) != 0 && error.empty()) error = system_error("cannot write", temp);
  if (error.empty() && file_rename(temp, path) != 0) error = system_error("cannot rename", temp);
  if (!error.empty()) file_delete(temp);
  return error;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

// The extension under which the reader finds the raw list: that of the input when it has one
// of at most three characters (NODELIST.358), else "lst".
std::string raw_extension(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  if (ext.size() >= 2 && ext.size() <= 4) return ext.substr(1);
  return "lst";
}

// Reads one list, adds its entries, and makes sure the reader finds the same bytes in dir.
std::string add_list(const std::string& source, const std::string& target, const ListFile& list,
                     int source_number, uint16_t& zone, std::vector<Indexed>& all,
                     CompileResult& result) {
  std::string text;
  if (!read_whole(source, text)) return system_error("cannot read", source);
  RawNodelist raw = read_raw_nodelist(text, zone);
  if (zone == 0 && raw.first_zone != 0) {
    zone = raw.first_zone;
    raw = read_raw_nodelist(text, zone);
  }
  const std::string label = fs::path(source).filename().string();
  if (zone == 0 && !raw.entries.empty())
    result.warnings.push_back(label + " has no Zone line: its entries are in zone 0");
  for (const std::string& why : raw.skipped)
    result.warnings.push_back(label + " " + why + ": left out");
  for (const RawEntry& e : raw.entries) {
    if (e.offset >= list.limit) return label + " is too large for the index";
    Indexed x;
    x.address = e.address;
    x.reference = list.flag | e.offset;
    x.key = fdx_name_key(e.sysop, kNameKeySize);
    x.key.resize(kNameKeySize, '\0');
    x.source = source_number;
    x.order = all.size();
    all.push_back(std::move(x));
  }
  if (same_file(source, target)) return {};
  return write_aside(target, text.data(), text.size());
}

using PutEntry = void (*)(uint8_t* p, const Indexed& e);

void put_address_entry(uint8_t* p, const Indexed& e) {
  put_u32(p + kEntryReference, e.reference);
  put_address(p + kEntryKey, e.address);
}

void put_name_entry(uint8_t* p, const Indexed& e) {
  put_u32(p + kEntryReference, e.reference);
  std::memcpy(p + kEntryKey, e.key.data(), kNameKeySize);
  put_address(p + kNameEntryAddress, e.address);
}

// Builds the B-tree of the sorted entries bottom-up into the file image (after block 0, which
// holds the control record). Each level splits its keys into the fewest nodes of at most
// kMaxEntries entries, spread evenly, with one key between two neighbours going up as the
// separator of the level above; the level with a single node is the root.
std::string build_tree(const std::vector<const Indexed*>& sorted, size_t entry_size, PutEntry put,
                       std::vector<uint8_t>& image, uint16_t& root, int& height) {
  const size_t size = block_size(entry_size);
  image.assign(size, 0);
  std::vector<const Indexed*> keys = sorted;
  std::vector<uint16_t> children;  // blocks of the level below, empty for the leaves
  for (height = 1;; ++height) {
    const size_t m = keys.size();
    const size_t nodes = std::max<size_t>(1, (m + 1 + kMaxEntries) / (kMaxEntries + 1));
    const size_t in_nodes = m - (nodes - 1);
    std::vector<const Indexed*> separators;
    std::vector<uint16_t> blocks;
    size_t k = 0;
    size_t c = 0;
    for (size_t n = 0; n < nodes; ++n) {
      const size_t count = in_nodes / nodes + (n < in_nodes % nodes ? 1 : 0);
      const size_t number = image.size() / size;
      if (number > 0xFFFF) return "too many entries for the index";
      image.resize(image.size() + size, 0);
      uint8_t* block = image.data() + number * size;
      block[kBlockCount] = static_cast<uint8_t>(count);
      if (!children.empty()) put_u16(block + kBlockLeftmost, children[c++]);
      for (size_t i = 0; i < count; ++i) {
        uint8_t* p = block + kBlockHeader + i * entry_size;
        put(p, *keys[k++]);
        if (!children.empty()) put_u16(p + kEntryChild, children[c++]);
      }
      blocks.push_back(static_cast<uint16_t>(number));
      if (n + 1 < nodes) separators.push_back(keys[k++]);
    }
    if (nodes == 1) {
      root = blocks.front();
      return {};
    }
    keys = std::move(separators);
    children = std::move(blocks);
  }
}

std::string write_index(const std::string& path, const std::vector<const Indexed*>& sorted,
                        size_t entry_size, PutEntry put, const std::string& extension,
                        int& height) {
  std::vector<uint8_t> image;
  uint16_t root = 0;
  std::string error = build_tree(sorted, entry_size, put, image, root, height);
  if (!error.empty()) return error;
  put_u16(image.data() + kControlRoot, root);
  if (!extension.empty()) {
    std::memset(image.data() + kControlExtension, ' ', kExtensionSize);
    std::memcpy(image.data() + kControlExtension, extension.data(),
                std::min(extension.size(), kExtensionSize));
  }
  return write_aside(path, image.data(), image.size());
}

// One entry per address, in address order. An address listed twice keeps the entry of the
// latest list (a private list corrects the weekly one), and within a list its first line.
std::vector<const Indexed*> by_address(const std::vector<Indexed>& all, CompileResult& result) {
  std::vector<const Indexed*> sorted;
  for (const Indexed& e : all) sorted.push_back(&e);
  auto address_key = [](const Indexed* e) {
    return std::make_tuple(e->address.zone, e->address.net, e->address.node, e->address.point);
  };
  std::sort(sorted.begin(), sorted.end(), [&](const Indexed* a, const Indexed* b) {
    if (address_key(a) != address_key(b)) return address_key(a) < address_key(b);
    if (a->source != b->source) return a->source > b->source;
    return a->order < b->order;
  });
  std::vector<const Indexed*> unique;
  for (const Indexed* e : sorted) {
    if (!unique.empty() && unique.back()->address == e->address) {
      result.warnings.push_back(format_address(e->address) +
                                " is listed more than once: one entry kept");
      continue;
    }
    unique.push_back(e);
  }
  return unique;
}

std::vector<const Indexed*> by_name(const std::vector<const Indexed*>& entries) {
  std::vector<const Indexed*> sorted;
  for (const Indexed* e : entries) {
    if (e->key[0] != '\0') sorted.push_back(e);
  }
  std::sort(sorted.begin(), sorted.end(), [](const Indexed* a, const Indexed* b) {
    if (a->key != b->key) return a->key < b->key;
    return address_compare(a->address, b->address) < 0;
  });
  return sorted;
}

}  // namespace

CompileResult fdx_compile(const std::string& nodelist_path, const std::string& dir, uint16_t zone) {
  CompileResult result;
  if (!is_directory(dir)) {
    result.error = dir + " is not a directory";
    return result;
  }
  const std::string extension = raw_extension(nodelist_path);
  std::vector<Indexed> all;
  const std::string raw_target = resolve_name(path_join(dir, "nodelist." + extension));
  result.error = add_list(nodelist_path, raw_target, kRawList, 0, zone, all, result);
  const fs::path beside = fs::path(nodelist_path).parent_path();
  for (size_t i = 0; i < std::size(kPrivateLists) && result.error.empty(); ++i) {
    const ListFile& list = kPrivateLists[i];
    const std::string source = resolve_name((beside / list.name).string());
    if (!file_exists(source)) continue;
    result.error = add_list(source, resolve_name(path_join(dir, list.name)), list,
                            static_cast<int>(i) + 1, zone, all, result);
  }
  if (!result.error.empty()) return result;

  const std::vector<const Indexed*> addresses = by_address(all, result);
  const std::vector<const Indexed*> names = by_name(addresses);
  int name_height = 0;
  result.error = write_index(resolve_name(path_join(dir, kNameIndexName)), names, kNameEntrySize,
                             put_name_entry, "", name_height);
  if (result.error.empty())
    result.error = write_index(resolve_name(path_join(dir, kAddressIndexName)), addresses,
                               kAddressEntrySize, put_address_entry, extension, result.height);
  result.entries = addresses.size();
  result.names = names.size();
  return result;
}

}  // namespace ketlo

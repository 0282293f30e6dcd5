// Sorted unique message identifiers: the marks of an area, and the identifiers a user may see.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ketlo {

class MarkList {
 public:
  static constexpr size_t kCapacity = 16300;

  // Adds an identifier; false when the list is full (the identifier is then not added).
  bool add(uint32_t uid) {
    auto at = std::lower_bound(ids_.begin(), ids_.end(), uid);
    if (at != ids_.end() && *at == uid) return true;
    if (ids_.size() >= kCapacity) return false;
    ids_.insert(at, uid);
    return true;
  }
  bool remove(uint32_t uid) {
    auto at = std::lower_bound(ids_.begin(), ids_.end(), uid);
    if (at == ids_.end() || *at != uid) return false;
    ids_.erase(at);
    return true;
  }
  bool contains(uint32_t uid) const { return std::binary_search(ids_.begin(), ids_.end(), uid); }
  void clear() { ids_.clear(); }
  size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }
  const std::vector<uint32_t>& ids() const { return ids_; }

 private:
  std::vector<uint32_t> ids_;
};

}  // namespace ketlo

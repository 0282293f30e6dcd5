/*
 * Lists directories through a recursive wildcard matcher. The listing resolves the directory's
 * spelling first, drops names that miss the mask before asking for their details, and sorts what
 * is left.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/file.h"

namespace ketlo {
namespace {

bool match_from(const char* name, const char* mask) {
  while (*mask) {
    if (*mask == '*') {
      while (*mask == '*') ++mask;
      if (!*mask) return true;
      // Tries the rest of the mask at each position: with "*.txt" and "readme.txt" it fails on
      // "readme" and matches from the dot.
      for (const char* n = name; *n; ++n)
        if (match_from(n, mask)) return true;
      return match_from("", mask);
    }
    if (!*name) return false;
    if (*mask != '?' && std::tolower(static_cast<unsigned char>(*mask)) !=
                            std::tolower(static_cast<unsigned char>(*name)))
      return false;
    ++mask;
    ++name;
  }
  return *name == '\0';
}

}  // namespace

bool dos_mask_match(const std::string& name, const std::string& mask) {
  if (mask == "*.*") return true;
  // "NAME.*" also matches a name without any extension.
  if (mask.size() > 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return match_from(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
  return match_from(name.c_str(), mask.c_str());
}

std::vector<DirEntry> list_directory(const std::string& dir, const std::string& mask) {
  std::vector<DirEntry> entries;
  std::string real = resolve_name(dir.empty() ? "." : dir);
  DIR* d = opendir(real.c_str());
  // A directory that cannot be opened gives an empty list, just like one where nothing fits.
  if (!d) return entries;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || !dos_mask_match(name, mask)) continue;
    struct stat st {};
    // stat follows links, so a dangling link is left out, as is an entry deleted since it was
    // read.
    if (::stat(path_join(real, name).c_str(), &st) != 0) continue;
    entries.push_back({name, S_ISDIR(st.st_mode), st.st_size, st.st_mtime});
  }
  closedir(d);
  // readdir promises no order; names compare by byte, so "Zoo" comes before "abc".
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace ketlo

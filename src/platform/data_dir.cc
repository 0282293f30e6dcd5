/*
 * Resolves the running program's path through /proc, goes up two directories and appends
 * share/ketlo: /usr/bin/ketlo gives /usr/share/ketlo.
 */
#include "platform/data_dir.h"

#include <limits.h>
#include <stdlib.h>

#include <filesystem>

namespace ketlo {

std::string installed_data_dir() {
  char real[PATH_MAX];
  if (!realpath("/proc/self/exe", real)) return {};
  const std::filesystem::path prefix = std::filesystem::path(real).parent_path().parent_path();
  return (prefix / "share" / "ketlo").string();
}

}  // namespace ketlo

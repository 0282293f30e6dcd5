/*
 * Copies one file, or moves it by rename with a copy as fallback. An agreed overwrite deletes the
 * old destination first, then the bytes go over piece by piece, and a move that had to copy
 * deletes its source only after both files closed without error.
 */
#include "writer/copy_file.h"

#include <cerrno>
#include <vector>

#include "core/report.h"
#include "platform/file.h"
#include "ui/boxes.h"

namespace ketlo {
namespace {

constexpr size_t kPiece = 16384;

int failed(const std::string& text) {
  report_box(text);
  return -1;
}

// Copies the open source into the open destination; false after a box.
bool copy_bytes(int from, int to, const std::string& destination) {
  std::vector<char> buffer(kPiece);
  for (;;) {
    const long got = file_read(from, buffer.data(), buffer.size());
    if (got == 0) return true;
    // A short write counts as an error too, as on a full disk.
    if (got < 0 || file_write(to, buffer.data(), static_cast<size_t>(got)) != got) {
      report_box("Error writing to " + destination + ".");
      return false;
    }
  }
}

}  // namespace

int copy_file(const std::string& source, const std::string& destination, bool move) {
  if (file_exists(destination)) {
    if (!confirm(destination + " exists already. Overwrite? (y/n)")) return -1;
    // The exclusive create below fails on an existing file, so the old one must go first.
    if (file_delete(destination) != 0) return failed("Error overwriting file!");
  }
  if (move && file_rename(source, destination) == 0) return 0;
  const int from = file_open(source, FileAccess::read);
  if (from < 0)
    return failed("Can't open " + source + " for reading. (Errno " + std::to_string(errno) + ")");
  const int to =
      file_open(destination, FileAccess::write, kFileCreate | kFileExclusive | kFileExactName);
  if (to < 0) {
    // Closing the source may change errno, so it is saved first for the box.
    const int error = errno;
    file_close(from);
    return failed("Can't open " + destination + " for writing. (Errno " + std::to_string(error) +
                  ")");
  }
  bool ok = copy_bytes(from, to, destination);
  // The single & evaluates both sides, so the destination is closed even when closing the source
  // fails.
  const bool closed = (file_close(from) == 0) & (file_close(to) == 0);
  if (ok && !closed) report_box("Error closing file after copy.");
  if (!ok || !closed) {
    file_delete(destination);  // no half copy is left to be attached
    return -1;
  }
  if (move) file_delete(source);
  return 0;
}

}  // namespace ketlo

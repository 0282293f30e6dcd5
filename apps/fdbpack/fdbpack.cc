// The packer works on work files "$fdb.idx" and "$fdb.dat" beside the database and renames
// them over the old files only once every live record has been copied and flushed to disk.
// Each rename replaces its file in one step, so at no moment is either file missing, and an
// error at any earlier step leaves the database exactly as it was.
#include "fdbpack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "search/fdb_format.h"

namespace ketlo::fdbpack {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Thrown nowhere: each step returns this message, empty when it went well.
using Error = std::string;

bool read_full(int fd, void* buffer, size_t size) {
  return read(fd, buffer, size) == static_cast<ssize_t>(size);
}

bool write_full(int fd, const void* buffer, size_t size) {
  return write(fd, buffer, size) == static_cast<ssize_t>(size);
}

// Copies the items after a header, up to and including the one that ends the record.
Error copy_items(int from, int to) {
  for (;;) {
    FdbItemBytes item;
    if (!read_full(from, item.data(), item.size())) return "Error reading find database!";
    if (!write_full(to, item.data(), item.size())) return "Error writing find database!";
    if (item.back() == kFdbLastItem) return {};
  }
}

// Copies the live record an index entry points to; a retired record is passed over.
Error copy_record(const FdbEntry& entry, int data, int new_index, int new_data, std::ostream& out) {
  FdbHeaderBytes header;
  if (lseek(data, entry.offset, SEEK_SET) < 0 || !read_full(data, header.data(), header.size()))
    return "Error reading find database!";
  switch (fdb_check_header(header.data())) {
    case FdbCheck::kBadSignature:
      return "Invalid signature in find database!";
    case FdbCheck::kBadVersion:
      return "Invalid version number in find database!";
    case FdbCheck::kGood:
      break;
  }
  if (header[kFdbDeletedAt] == 1) return {};
  char line[32];
  std::snprintf(line, sizeof line, "Area: %-15.15s", fdb_decode_header(header.data()).name.c_str());
  out << line << '\r' << std::flush;
  const off_t at = lseek(new_data, 0, SEEK_CUR);
  const FdbEntryBytes new_entry = fdb_encode_entry({entry.hash, static_cast<uint32_t>(at)});
  if (!write_full(new_index, new_entry.data(), new_entry.size())) return "Error writing index!";
  if (!write_full(new_data, header.data(), header.size())) return "Error writing find database!";
  return header[kFdbHasItemsAt] ? copy_items(data, new_data) : Error{};
}

Error copy_all(int index, int data, int new_index, int new_data, std::ostream& out) {
  for (;;) {
    FdbEntryBytes entry;
    const ssize_t got = read(index, entry.data(), entry.size());
    if (got == 0) return {};
    if (got < 0) return "Error reading index!";
    if (got != static_cast<ssize_t>(entry.size()))
      return "Unexpected result from read() [" + std::to_string(got) + "]!";
    Error error = copy_record(fdb_decode_entry(entry.data()), data, new_index, new_data, out);
    if (!error.empty()) return error;
  }
}

int open_work_file(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

Error pack_files(std::ostream& out) {
  Fd index(open("fdb.idx", O_RDONLY | O_CLOEXEC));
  Fd data(open("fdb.dat", O_RDONLY | O_CLOEXEC));
  if (index.get() < 0 || data.get() < 0 || fdb_lock(index.get(), true, false) != 0)
    return "Error opening files!";
  Fd new_index(open_work_file("$fdb.idx"));
  Fd new_data(open_work_file("$fdb.dat"));
  if (new_index.get() < 0 || new_data.get() < 0) return "Error opening files!";
  Error error = copy_all(index.get(), data.get(), new_index.get(), new_data.get(), out);
  if (!error.empty()) return error;
  if (fsync(new_data.get()) != 0 || fsync(new_index.get()) != 0)
    return "Error writing find database!";
  if (std::rename("$fdb.dat", "fdb.dat") != 0 || std::rename("$fdb.idx", "fdb.idx") != 0)
    return "Error renaming files!";
  return {};
}

}  // namespace

int pack(std::ostream& out) {
  out << "Ketlo find database packer\n";
  const Error error = pack_files(out);
  if (!error.empty()) {
    out << '\n' << error << '\n';
    return kPackFailed;
  }
  out << "\n\nDone!\n";
  return 0;
}

}  // namespace ketlo::fdbpack

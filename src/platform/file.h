// Files as the message bases and configuration files need them: open modes, whole reads and
// writes, seek, length, truncate, commit, delete, rename, directories, dates, free space, and
// case-insensitive resolution of existing names (DOS names carry no case).
//
// Every function returns -1 (or false) on failure and leaves errno as the system set it;
// nothing here reports to the user.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace ketlo {

enum class FileAccess { read, write, read_write };

// Flags for file_open.
enum : int {
  kFileOpenExisting = 0,
  kFileCreate = 1,     // create when missing (mode 0644 less the umask)
  kFileTruncate = 2,   // empty an existing file
  kFileExclusive = 4,  // fail when the file exists (with kFileCreate)
  kFileExactName = 8   // use the name as given, without looking for another case of it (for
                       // names the caller knows to be new: that look-up reads the directory)
};

// Opens path; an existing file is also found when only the case of its name differs.
// Returns a descriptor (close-on-exec) or -1.
int file_open(const std::string& path, FileAccess access, int flags = kFileOpenExisting);
int file_close(int fd);
// Whether an open for writing that failed with `error` (errno) met a file that may be read but
// not written here: no write permission, a read-only file system, an immutable file.
bool write_refused(int error);
// Whether this process may create and change files in the directory at path.
bool directory_writable(const std::string& path);

// Reads until `size` bytes or the end of the file; returns the bytes read, or -1.
long file_read(int fd, void* buffer, size_t size);
// Writes all `size` bytes; returns size, or -1 (a short write sets errno to ENOSPC).
long file_write(int fd, const void* buffer, size_t size);
// As above at an absolute offset, without moving the file position.
long file_read_at(int fd, int64_t offset, void* buffer, size_t size);
long file_write_at(int fd, int64_t offset, const void* buffer, size_t size);

// whence: SEEK_SET, SEEK_CUR, SEEK_END. Returns the new position or -1.
int64_t file_seek(int fd, int64_t offset, int whence);
int64_t file_length(int fd);
int file_truncate(int fd, int64_t length);
// Forces written data to the disk.
int file_commit(int fd);

// The path of an existing file or directory, each component matched case-insensitively when
// the exact spelling does not exist; the path unchanged when nothing matches.
std::string resolve_name(const std::string& path);

bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
// A plain file (a symbolic link to one counts), not a directory, device, FIFO or socket.
bool is_regular_file(const std::string& path);
// Size of the file at path, or -1.
int64_t file_size(const std::string& path);
int file_delete(const std::string& path);
// Clears the read-only state (gives the owner write permission), as DOS clears the attribute
// before a file is replaced or deleted.
int file_make_writable(const std::string& path);
int file_rename(const std::string& from, const std::string& to);
// A second name `to` for the file `from` (both exact names); fails with EEXIST when `to`
// exists, so it publishes a finished file under a name without ever replacing one.
int file_link(const std::string& from, const std::string& to);
int make_directory(const std::string& path);

// Modification time, or -1.
time_t file_time(const std::string& path);
int file_set_time(const std::string& path, time_t when);
// Sets the modification time to now, creating an empty file when missing.
int file_touch(const std::string& path);

// Bytes free for an unprivileged user on the file system that holds path, or 0.
uint64_t free_space(const std::string& path);

// Joins a directory and a name with exactly one "/" between them.
std::string path_join(const std::string& dir, const std::string& name);

}  // namespace ketlo

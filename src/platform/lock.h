// One-byte locks on shared base files.
//
// Open-file-description locks (F_OFD_SETLK): they conflict with the classic POSIX fcntl locks
// that the other FidoNet programs take, and unlike those they stay in place when another
// descriptor of the same file is closed in this process.
#pragma once
#include <cstdint>

namespace ketlo {

// Takes a write lock on the byte at `offset`; 0, or -1 when another holder refuses it.
int lock_byte(int fd, int64_t offset);
// Releases it; 0, or -1.
int unlock_byte(int fd, int64_t offset);
// 1 when another process holds a lock on that byte, 0 when free, -1 on error.
int byte_locked_elsewhere(int fd, int64_t offset);

// Takes an advisory lock on the whole file, waiting while another holder has it: the
// exclusive open of a file that readers must never see half-written (the echo-toss log).
// It ends when the descriptor is closed. 0, or -1.
int lock_whole_file(int fd);

}  // namespace ketlo

// Search profiles kept by name in the find database of the configuration directory
// (fdb.idx and fdb.dat, laid out in fdb_format.h). Records are never changed but for their
// deleted flag: saving again appends a record and retires the old one, so that the packer can
// compact the file later. Every failure is shown through report_box and ends the operation.
#pragma once
#include <cstdint>
#include <string>

namespace ketlo {

inline constexpr const char* kDefaultProfile = "default";

// The key of a profile name: keyword_crc of the name cut to 119 characters.
uint32_t fdb_name_hash(const std::string& name);

// What fdb_find gives when the files are damaged (after showing why). The record offsets and
// -1 for "no such profile" are the lookup's result; saving must tell damage apart from a
// profile not saved yet, so as not to append to an index it cannot read.
inline constexpr int64_t kFdbDamaged = -2;

// Looks the profile up over two open files: the record offset, -1 when there is none, or
// kFdbDamaged. *entry_at gets the byte position of the index entry.
int64_t fdb_find(int index_fd, int data_fd, uint32_t hash, const std::string& name,
                 int64_t* entry_at);

// Loads the profile into search_settings(); nothing changes when it is not found. 0 when it
// was loaded.
int fdb_load(const std::string& name);

// Stores search_settings() under the name. 0, or -1 after a failure was shown.
int fdb_save(const std::string& name);

}  // namespace ketlo

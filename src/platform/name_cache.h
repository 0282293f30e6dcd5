// The directory listings behind case-insensitive name look-ups, kept between look-ups.
//
// A file that does not exist under its exact name (a last-read file not written yet, a name
// of another case) makes the look-up search its directory. Reading a directory of thousands of
// entries for each such name made a start-up scan of many areas in one directory slow, so each
// listing is read once and kept until the directory changes: a look-up then costs one stat of
// the directory. Changes of a listed directory while the program runs are applied to its
// listing as they are reported, rather than reading it again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ketlo {

// The name of the entry of dir that equals name ignoring case (the entry's own spelling), or
// empty when there is none; nothing when dir is not a directory that can be read. Of several
// spellings the first the directory lists is taken.
std::optional<std::string> find_name_nocase(const std::string& dir, const std::string& name);

// How many directory listings have been read (tests and benchmarks).
uint64_t name_cache_reads();

}  // namespace ketlo

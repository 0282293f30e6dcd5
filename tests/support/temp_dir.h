// A temporary directory for one test, removed with everything in it at the end.
#pragma once
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ketlo::testing {

class TempDir {
 public:
  // A directory that cannot be made (a full or read-only temporary directory) fails the test
  // with the exception; no object is made then, so nothing is removed that was not created.
  explicit TempDir(const std::string& prefix = "ketlo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a temporary directory " + pattern + ": " +
                               std::strerror(errno));
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes bytes to a file inside the directory and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
    return file(name);
  }

 private:
  std::string path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies a file, a fixture mostly, to a place where the test may change it: the copy is
// readable and writable whatever the original's permissions.
inline void copy_writable(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Copies every file of a fixture folder (below tests/fixtures) into the directory `to`.
inline void copy_fixture_folder(const std::string& folder, const std::string& to) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / folder))
    copy_writable(entry.path(), fs::path(to) / entry.path().filename());
}

// Copies the files name + extension of a fixture folder into dir; returns dir's path of name.
inline std::string copy_fixture_base(const TempDir& dir, const std::string& folder,
                                     const std::string& name,
                                     std::initializer_list<const char*> extensions) {
  for (const char* extension : extensions)
    copy_writable(std::filesystem::path(KETLO_TEST_DATA) / folder / (name + extension),
                  dir.file(name + extension));
  return dir.file(name);
}

// size bytes of a file from offset (fewer at its end, none behind it).
inline std::string file_bytes(const std::string& path, int64_t offset, size_t size) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(offset);
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// Overwrites bytes of an existing file in place, from offset.
inline void patch_bytes(const std::string& path, int64_t offset, std::string_view bytes) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(offset);
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ketlo::testing

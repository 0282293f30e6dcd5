/*
 * Streams text pieces through a buffered sink into a freshly emptied file; a failed write is
 * remembered while pieces arrive, and close() reports it together with the result of the final
 * flush.
 */
#include "writer/editor_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "config/config.h"
#include "platform/file.h"

namespace ketlo {

std::string editor_file_path() {
  return path_join(config().config_dir, "ketlo.msg");
}

namespace {

// Created with the umask, and never written through a link planted in the file's place.
std::FILE* create_editor_file() {
  const int fd = ::open(editor_file_path().c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w");
  // fdopen takes over the descriptor only when it succeeds.
  if (!file) ::close(fd);
  return file;
}

}  // namespace

EditorFileSink::EditorFileSink() : file_(create_editor_file()) {
  if (file_) std::setvbuf(file_, nullptr, _IOFBF, 4096);
}

EditorFileSink::~EditorFileSink() {
  close();
}

void EditorFileSink::emit(std::string_view piece) {
  if (!file_) return;
  for (char c : piece) {
    if (c == '\r') {
      c = '\n';
      ++lines_;
    }
    if (std::fputc(c, file_) == EOF) failed_ = true;
  }
}

int EditorFileSink::close() {
  // A second call gives -1, so the destructor can follow an explicit close.
  if (!file_) return -1;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && !failed_ ? 0 : -1;
}

}  // namespace ketlo

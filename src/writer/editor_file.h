// The outside editor's file: the starting text is written to ketlo.msg in the configuration
// directory, carriage returns turned into line feeds, for the editor the user configured.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "writer/starting_text.h"

namespace ketlo {

// "ketlo.msg" in the configuration directory.
std::string editor_file_path();

// A sink into the editor file, created (emptied) when made. ok() is false when it could not
// be created; pieces then go nowhere.
class EditorFileSink final : public TextSink {
 public:
  EditorFileSink();
  ~EditorFileSink() override;
  EditorFileSink(const EditorFileSink&) = delete;
  EditorFileSink& operator=(const EditorFileSink&) = delete;

  bool ok() const { return file_ != nullptr; }
  void emit(std::string_view piece) override;
  int line_count() const override { return lines_; }
  bool is_file() const override { return true; }
  // Closes the file; 0, or -1 when what was written did not all reach it.
  int close();

 private:
  std::FILE* file_ = nullptr;
  int lines_ = 0;
  bool failed_ = false;
};

}  // namespace ketlo

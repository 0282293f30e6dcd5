#include "outside/delete_file.h"

#include <unistd.h>

#include <string>

#include "ui/prompt_field.h"

namespace ketlo {

int delete_file_dialog() {
  Window w = open_prompt_window(10, 2, 15, 77);
  window_text(w, 0, 1, "Give the name of the file to delete:");
  std::string name;
  const bool given = edit_field(13, 4, name, 72, 79);
  window_close(w);
  // unlink removes a symbolic link itself, never the file it points at.
  if (given && !name.empty()) ::unlink(name.c_str());
  return 0;
}

}  // namespace ketlo

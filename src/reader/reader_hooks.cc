// The reader's hooks into the area reader loop.
#include "reader/reader_hooks.h"

namespace ketlo {

ReaderHooks& reader_hooks() {
  static ReaderHooks hooks;
  return hooks;
}

void reset_reader_hooks() {
  reader_hooks() = ReaderHooks{};
}

}  // namespace ketlo

// The bookmark of the run.
#include "reader/bookmark.h"

namespace ketlo {

Bookmark& bookmark() {
  static Bookmark mark;
  return mark;
}

void reset_bookmark() {
  bookmark() = Bookmark{};
}

}  // namespace ketlo

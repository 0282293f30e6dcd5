// The cursor of the header screen's two file lists (attached and requested files): the
// current entry and the first one shown in a pane of a given height, moved by the list keys.
#pragma once

namespace ketlo {

struct PaneCursor {
  int current = 0;
  int first = 0;

  // Home, Up, Down, PgUp, PgDn and End over count entries; false for any other key.
  bool move(int key, int count, int height);
  // After an entry was removed or added: the current entry within the list and the pane.
  void keep_in_range(int count, int height);
};

}  // namespace ketlo

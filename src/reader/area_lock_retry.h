// Locking an area before a write while another program may hold it: the user is told to wait
// and the lock is tried again every second, until it is had or the user gives up with ESC.
#pragma once

namespace ketlo {

class MsgArea;

// 0 once the area is locked; -1 when the user pressed ESC (after the layer's extended error),
// or at once, after "This is a Read-Only area!", for a base open for reading only.
int area_lock_retry(MsgArea* area);

}  // namespace ketlo

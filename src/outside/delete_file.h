// delete_file_dialog: a file named at a prompt is deleted, without a question and without a
// report when it is not there.
#pragma once

namespace ketlo {

// 0 always.
int delete_file_dialog();

}  // namespace ketlo

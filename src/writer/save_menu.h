// The save menu: save, or toggle signing, encryption and spellchecking, then save — or go back.
#pragma once

#include "message/message.h"

namespace ketlo {

// Shows the menu in the middle of the screen. Save (Enter or Space on it) returns 0; the sign,
// encrypt and spellcheck entries toggle kStateSign, kStateEncrypt and kStateSpellcheck in
// record.state. The last entry is "Quit this menu" when from_editor is 1 (it and Esc return
// -1: back to editing), "Abort message" otherwise (it returns -1: the message is given up; Esc
// does nothing). The screen under the menu is put back before it returns.
int save_menu(MessageRecord& record, int from_editor);

}  // namespace ketlo

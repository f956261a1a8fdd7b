// The key codes curses decodes from the terminfo entry, as events of this program.
#pragma once

#include <optional>

#include "platform/event.h"

namespace qf {

// The event of a curses key code; nothing for KEY_MOUSE (the terminal reads the report itself)
// and for codes that mean nothing here.
std::optional<Event> EventOfKeyCode(int code);

// Takes out of curses' key table what must arrive as bytes: a sequence of KeySequences() that
// the terminfo entry lists under a name of its own would come as a key code that means nothing
// here, and a control character listed as a key (Ctrl+Z as "suspend" on the console) would no
// longer be Ctrl+letter. The current curses screen's table is changed.
void ForgetUnknownKeyCodes();

}  // namespace qf

// Alert boxes: a message and a row of buttons, answered before anything else goes on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace qf {

class Ui;

// In the text "|" breaks lines. Lines longer than the interior are broken at blanks in every
// style; kWrap also joins nothing and keeps the "|" breaks. Buttons sit on the last
// interior row; with none given there is one "OK". Tab, Shift+Tab, Left and Right move among
// the buttons, Enter or Space presses the focused one (the first when the box opens), a click
// presses one. Returns the chosen button's number (1-based); Escape returns the number of the
// button labelled "Cancel", or 0 when there is none. The box has a single frame, no title and
// Ui::alertColours(); it takes the highest free handle, and with none free it beeps and answers
// as Escape would.
enum class AlertStyle : uint8_t { kLeft, kWrap, kCentred };
int Alert(Ui& ui, std::string_view text, AlertStyle style, const Rect& interior,
          std::initializer_list<std::string_view> buttons = {});

// The lines an alert shows for `text` in a box `width` columns wide, before alignment.
std::vector<std::string> AlertLines(std::string_view text, int width);

}  // namespace qf

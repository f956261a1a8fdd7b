// The texts of the Help menu.
#pragma once

#include <span>
#include <string_view>

#include "platform/screen.h"

namespace qf {

class Ui;

struct HelpBox {
  int item;       // Help menu item
  Rect interior;  // screen rows and columns; the "OK" button sits on the last row
  std::span<const std::string_view> lines;
};

std::span<const HelpBox> HelpBoxes();

// Shows the box of a Help menu item (1, 2, 4, 5 or 6) until it is closed.
void ShowHelp(Ui& ui, int item);

}  // namespace qf

// The colour numbers of every window, field, menu and report display.
#pragma once

#include "platform/ui.h"

#include <cstdint>

namespace qf {

enum class Palette : uint8_t { kColour, kMonochrome };

struct ColourScheme {
  int editFore, editBack;
  int windowFore, windowBack;
  int textFore, textBack;
  int highlight;
  int menuFore, menuBack;
  int menuAccessKey, menuDisabled;
  int menuCursorFore, menuCursorBack, menuCursorAccessKey;
  int reportFore, reportBack;
  int browseBack, browseFore;
  int browseBarBack, browseBarFore;
  int desktopFore, desktopBack;
};

inline constexpr ColourScheme kColourPalette{15, 3, 0,  6, 0, 6, 15, 0, 3, 15, 8,
                                             0,  3, 15, 0, 6, 1, 14, 3, 0, 15, 1};
inline constexpr ColourScheme kMonochromePalette{7, 0, 0,  7, 0, 7, 15, 0,  7, 15, 8,
                                                 7, 0, 15, 0, 7, 0, 7,  15, 0, 15, 0};

// The toolkit colours of an ordinary window and of a data-entry field in a scheme.
inline WindowColours WindowColoursOf(const ColourScheme& c) {
  return {c.textFore, c.textBack, c.windowFore, c.windowBack, c.highlight};
}
inline FieldColours FieldColoursOf(const ColourScheme& c) {
  return {c.editFore, c.editBack};
}

}  // namespace qf

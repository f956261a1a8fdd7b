// The toolkit colours of an ordinary window and of a data-entry field in the colour scheme.
#pragma once

#include "platform/ui.h"
#include "shell/colour_scheme.h"

namespace qf {

inline WindowColours WindowColoursOf(const ColourScheme& c) {
  return {c.textFore, c.textBack, c.windowFore, c.windowBack, c.highlight};
}
inline FieldColours FieldColoursOf(const ColourScheme& c) {
  return {c.editFore, c.editBack};
}

}  // namespace qf

// The colours of ordinary windows and data-entry fields, from the colour scheme.
#pragma once

#include "platform/ui.h"
#include "shell/colour_scheme.h"

namespace qf {

inline WindowColours DialogColours(const ColourScheme& c) {
  return {c.textFore, c.textBack, c.windowFore, c.windowBack, c.highlight};
}

inline FieldColours EntryColours(const ColourScheme& c) {
  return {c.editFore, c.editBack};
}

}  // namespace qf

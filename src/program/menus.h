// The menu tree of the program and the desktop it is drawn on.
#pragma once

#include <string_view>

#include "state/colour_scheme.h"

namespace qf {

class Ui;
struct Context;

// Defines every menu with its items, quick keys and colours, then checks that the current book
// exists: when it does not, an alert says so and the book items are disabled.
void DefineMenus(Context& ctx);

// Fills the colour scheme from the palette, records it in the configuration, redefines the
// menus, checks the chosen palette's item, and repaints the desktop and the menu bar. Every
// window on the screen is gone afterwards.
void ApplyColourScheme(Context& ctx, Palette palette);

// Config: Color and Config: Monochrome. They repaint the whole desktop under the new palette.
void ChooseColour(Context& ctx);
void ChooseMonochrome(Context& ctx);

}  // namespace qf

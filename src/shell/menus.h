// The menu tree of the program, the desktop it is drawn on, and the enabling of the items that
// need a book.
#pragma once

#include <string_view>

#include "shell/colour_scheme.h"

namespace qf {

class Ui;
struct Context;

enum MenuNumber : int { kRunMenu = 1, kConfigMenu = 2, kFilesMenu = 3, kHelpMenu = 4 };

// Items of the menus that the shell itself treats specially.
inline constexpr int kRunShellItem = 11;
inline constexpr int kRunExitItem = 12;
inline constexpr int kConfigColourItem = 2;
inline constexpr int kConfigMonochromeItem = 3;
inline constexpr int kConfigExpertItem = 7;

// Defines every menu with its items, quick keys and colours, then checks that the current book
// exists: when it does not, an alert says so and the book items are disabled.
void DefineMenus(Context& ctx);

// Fills the colour scheme from the palette, records it in the configuration, redefines the
// menus, checks the chosen palette's item, and repaints the desktop and the menu bar. Every
// window on the screen is gone afterwards.
void ApplyColourScheme(Context& ctx, Palette palette);

// Run items 1, 2, 3, 4, 5, 7, 8 and Files item 1: state 1 when enabled, 0 when not.
void SetBookItemsEnabled(Ui& ui, bool enabled);
// The four status fields on row 1 (triplet, printer port, data drive, book suffix).
void PrintStatusFields(Context& ctx);

// Prints text on the menu bar row in the menu colours.
void PrintOnMenuRow(Context& ctx, int col, std::string_view text);

// Columns of the status fields on row 1.
inline constexpr int kTripletColumn = 55;
inline constexpr int kPrinterPortColumn = 63;
inline constexpr int kDataDriveColumn = 69;
inline constexpr int kBookSuffixColumn = 72;

}  // namespace qf

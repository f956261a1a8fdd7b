// The menu bar row as every command sees it: the menu and item numbers, the enabling of the
// items that need a book, the status fields and the page number shown on row 1.
#pragma once

#include <string_view>

namespace qf {

class Ui;
struct Context;

enum MenuNumber : int { kRunMenu = 1, kConfigMenu = 2, kFilesMenu = 3, kHelpMenu = 4 };

// Items of the menus that are treated specially.
inline constexpr int kRunShellItem = 11;
inline constexpr int kRunExitItem = 12;
inline constexpr int kConfigColourItem = 2;
inline constexpr int kConfigMonochromeItem = 3;
inline constexpr int kConfigExpertItem = 7;

// The menu group of the items that need a book (the menu table marks them): state 1 when
// enabled, 0 when not.
inline constexpr int kBookItemGroup = 1;
void SetBookItemsEnabled(Ui& ui, bool enabled);

// The StatusFields: four fields on row 1, right of the menu titles, at these columns.
struct StatusFields {
  static constexpr int kTripletColumn = 55;
  static constexpr int kPrinterPortColumn = 63;
  static constexpr int kDataDriveColumn = 69;
  static constexpr int kBookSuffixColumn = 72;
};
// Prints the triplet, printer port, data drive and book suffix into the StatusFields.
void PrintStatusFields(Context& ctx);

// Prints text on the menu bar row in the menu colours.
void PrintOnMenuRow(Context& ctx, int col, std::string_view text);

// Columns 28 to 53 of row 1, between the menu titles and the StatusFields, say what the last
// command did (a page saved, where the sheets went) until the next command clears them. A text
// too long loses its start, where a device's path is least telling.
inline constexpr int kMessageColumn = 28, kMessageWidth = 26;
void SayOnMenuRow(Context& ctx, std::string_view text);
void ClearMenuMessage(Context& ctx);

// Columns 75 to 79 of row 1 show the page a book command works on.
inline constexpr int kPageNumberColumn = 75;
void ClearPageNumber(Context& ctx);

}  // namespace qf

// The control bytes the reports send to the printer beside their text, which render/ reads back
// when it turns a printer stream into sheets.
#pragma once

namespace qf::printer_code {

inline constexpr char kCondensedOn = '\x0f';  // condensed print until kCondensedOff or the line end
inline constexpr char kCondensedOff = '\x14';
inline constexpr char kEscape = '\x1b';  // starts a printer command
inline constexpr char kReset = '@';      // after kEscape: the printer's own settings again
inline constexpr char kEject = '\x8c';   // byte 140: the sheet is ejected

}  // namespace qf::printer_code

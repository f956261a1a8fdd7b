// The printer stream read back as the sheets a printer would have made of it: code page 437
// text in lines, sheets ejected by byte 140 or a form feed, condensed print marked, control
// bytes and ESC commands consumed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf::render {

// Columns of a sheet in normal and in condensed print.
inline constexpr int kNormalColumns = 80;
inline constexpr int kCondensedColumns = 132;

struct Sheet {
  std::vector<std::u32string> lines;  // as printed, trailing blanks kept
  // Some of it was printed condensed (byte 15), or a line is wider than kNormalColumns.
  bool condensed = false;
  // What the sheet is laid out on: kNormalColumns, kCondensedColumns, or its widest line when
  // that is wider still, so that no line is cut.
  int columns = kNormalColumns;
};

// Every sheet of the stream. A sheet ends at each eject, blank or not; what follows the last
// eject is a sheet only when it prints something. An empty stream has no sheets.
std::vector<Sheet> ReadPrinterStream(std::span<const uint8_t> bytes);
inline std::vector<Sheet> ReadPrinterStream(std::string_view bytes) {
  return ReadPrinterStream(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Why `bytes` are no printer stream: a book's or a notes file's signature, or more than one
// byte in twenty that no report writes (control bytes other than those read above). Empty when
// they may be one.
std::string WhyNotAPrinterStream(std::string_view bytes);

// Columns a line takes, trailing blanks left out.
int PrintedWidth(std::u32string_view line);

std::string ToUtf8(std::u32string_view text);

// The sheets as UTF-8 text: lines end in "\n" without their trailing blanks, and a form feed
// stands between two sheets.
std::string SheetsToText(const std::vector<Sheet>& sheets);

}  // namespace qf::render

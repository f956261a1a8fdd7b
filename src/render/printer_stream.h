// The printer stream read back as the sheets a printer would have made of it: code page 437
// text in lines, sheets ejected by byte 140 or a form feed, condensed print marked, control
// bytes and ESC commands consumed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.h"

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

// Lines and sheets are bounded, so that one sheet's memory is: a line wider than this goes on on
// the next line, and a sheet of more lines than the smallest line pitch fits on a page goes on on
// the next sheet. No report comes near either.
inline constexpr int kWidestLine = 1000;
inline constexpr int kLongestSheet = 1440;

// Reads a stream piece by piece and hands on each sheet as it ends, so that a stream of any
// length takes the memory of one sheet. A sheet ends at each eject, blank or not; what follows
// the last eject is a sheet (at Finish) only when it prints something.
class PrinterStreamReader {
 public:
  explicit PrinterStreamReader(std::function<void(Sheet&&)> sheetDone);
  ~PrinterStreamReader();
  PrinterStreamReader(const PrinterStreamReader&) = delete;
  PrinterStreamReader& operator=(const PrinterStreamReader&) = delete;

  // The next piece; an ESC command may go on in the next.
  void Feed(std::span<const uint8_t> bytes);
  void Feed(std::string_view bytes) {
    Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // The end of the stream.
  void Finish();

 private:
  // Text, or the rest of an ESC command that the end of a piece cut.
  enum class Escape : uint8_t { kNone, kCommand, kParameter };
  void Put(char32_t c);
  void NextLine();
  void EndLine();
  void Eject();
  void EndSheet();

  std::function<void(Sheet&&)> sheetDone_;
  Sheet sheet_;
  std::u32string line_;
  size_t column_ = 0;
  bool condensed_ = false;
  Escape escape_ = Escape::kNone;
};

// Every sheet of the stream, read as PrinterStreamReader reads. An empty stream has no sheets.
std::vector<Sheet> ReadPrinterStream(std::span<const uint8_t> bytes);
inline std::vector<Sheet> ReadPrinterStream(std::string_view bytes) {
  return ReadPrinterStream(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Nothing when `bytes` may be a printer stream; else why they are none: a book's or a notes
// file's signature, or more than one byte in twenty that no report writes (control bytes other
// than those read above).
Expected<void> CheckPrinterStream(std::string_view bytes);

// Columns a line takes, trailing blanks left out.
int PrintedWidth(std::u32string_view line);

std::string ToUtf8(std::u32string_view text);

// The sheets as UTF-8 text: lines end in "\n" without their trailing blanks, and a form feed
// stands between two sheets.
std::string SheetsToText(const std::vector<Sheet>& sheets);

}  // namespace qf::render

// The printer stream reader on any bytes: every sheet holds printable characters only, is laid
// out wide enough for its widest line, and no more sheets come out than ejects go in (plus the
// unfinished last one); the text form has one form feed between each two sheets.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_input.h"
#include "render/printer_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  using namespace qf::render;
  const std::span<const uint8_t> bytes(data, size);
  const std::vector<Sheet> sheets = ReadPrinterStream(bytes);
  const size_t ejects = size_t(
      std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 12 || b == 140; }));
  fuzz::Require(sheets.size() <= ejects + 1);
  for (const Sheet& s : sheets) {
    fuzz::Require(s.columns >= kNormalColumns);
    fuzz::Require(s.columns == kNormalColumns || s.condensed);
    for (const std::u32string& line : s.lines) {
      fuzz::Require(PrintedWidth(line) <= s.columns);
      for (char32_t c : line) fuzz::Require(c >= 32 && c != 127 && c <= 0xFFFF);
    }
  }
  const std::string text = SheetsToText(sheets);
  const size_t feeds = size_t(std::count(text.begin(), text.end(), '\f'));
  fuzz::Require(feeds == (sheets.empty() ? 0 : sheets.size() - 1));
  return 0;
}

#include "render/printer_stream.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/printer_codes.h"
#include "state/book_records.h"

namespace qf::render {
namespace {

constexpr uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kCondensedOn = uint8_t(printer_code::kCondensedOn);
constexpr uint8_t kCondensedOff = uint8_t(printer_code::kCondensedOff);
constexpr uint8_t kEscape = uint8_t(printer_code::kEscape);
constexpr uint8_t kEject = uint8_t(printer_code::kEject);
constexpr int kTabStop = 8;

// ESC commands whose one parameter byte follows the command letter; any other ESC command is
// the ESC and one letter, like the reset ESC "@".
constexpr std::u8string_view kOneParameter = u8"!-3AJQWlpwx";

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\u00A0';
}

bool ReadControlByte(uint8_t b) {
  switch (b) {
    case kBackspace:
    case kTab:
    case kLineFeed:
    case kFormFeed:
    case kReturn:
    case kCondensedOn:
    case kCondensedOff:
    case kEscape:
      return true;
    default:
      return false;
  }
}

// Records of 256 bytes, each a page number (0 to 32767) and text without a control byte. A
// report has a line break within every 133 bytes, so it never looks like this.
bool LooksLikeNotes(std::string_view bytes) {
  if (bytes.empty() || bytes.size() % kNotesRecordSize != 0) return false;
  for (size_t r = 0; r < bytes.size(); r += kNotesRecordSize) {
    if (uint8_t(bytes[r + 1]) >= 0x80) return false;
    for (size_t i = r + 2; i < r + kNotesRecordSize; ++i)
      if (uint8_t(bytes[i]) < 32) return false;
  }
  return true;
}

}  // namespace

PrinterStreamReader::PrinterStreamReader(std::function<void(Sheet&&)> sheetDone)
    : sheetDone_(std::move(sheetDone)) {}

PrinterStreamReader::~PrinterStreamReader() = default;

void PrinterStreamReader::Feed(std::span<const uint8_t> bytes) {
  for (const uint8_t b : bytes) {
    if (escape_ == Escape::kCommand) {
      if (b == printer_code::kReset) condensed_ = false;
      const bool parameter = kOneParameter.find(char8_t(b)) != std::u8string_view::npos;
      escape_ = parameter ? Escape::kParameter : Escape::kNone;
      continue;
    }
    if (escape_ == Escape::kParameter) {
      escape_ = Escape::kNone;
      continue;
    }
    switch (b) {
      case kLineFeed:
        EndLine();
        break;
      case kReturn:
        column_ = 0;
        break;
      case kFormFeed:
      case kEject:
        Eject();
        break;
      case kCondensedOn:
        condensed_ = true;
        break;
      case kCondensedOff:
        condensed_ = false;
        break;
      case kTab:
        column_ = (column_ / kTabStop + 1) * kTabStop;
        break;
      case kBackspace:
        if (column_ > 0) --column_;
        break;
      case kEscape:
        escape_ = Escape::kCommand;
        break;
      default:
        if (b >= 32 && b != kDelete) Put(Cp437ToUnicode(b));
        break;
    }
  }
}

void PrinterStreamReader::Finish() {
  if (!line_.empty()) EndLine();
  const bool prints = std::any_of(sheet_.lines.begin(), sheet_.lines.end(),
                                  [](const std::u32string& l) { return PrintedWidth(l) > 0; });
  if (prints) EndSheet();
  sheet_ = Sheet{};
}

// A character printed over another leaves both on paper; a blank over one leaves it. Past the
// widest line the carriage goes on at the start of the next, as a printer's does.
void PrinterStreamReader::Put(char32_t c) {
  if (column_ >= size_t(kWidestLine)) {
    NextLine();
    column_ = 0;
  }
  if (column_ < line_.size()) {
    if (!IsBlank(c)) line_[column_] = c;
  } else {
    line_.resize(column_, U' ');
    line_ += c;
  }
  ++column_;
  if (condensed_) sheet_.condensed = true;
}

// A sheet of more lines than a page holds goes on on the next.
void PrinterStreamReader::NextLine() {
  if (sheet_.lines.size() >= size_t(kLongestSheet)) EndSheet();
  sheet_.lines.push_back(std::move(line_));
  line_.clear();
}

// Condensed print ends with the line.
void PrinterStreamReader::EndLine() {
  NextLine();
  column_ = 0;
  condensed_ = false;
}

void PrinterStreamReader::Eject() {
  if (!line_.empty()) EndLine();
  condensed_ = false;
  column_ = 0;
  EndSheet();
}

void PrinterStreamReader::EndSheet() {
  int widest = 0;
  for (const std::u32string& l : sheet_.lines) widest = std::max(widest, PrintedWidth(l));
  if (widest > kNormalColumns) sheet_.condensed = true;
  sheet_.columns = std::max(widest, sheet_.condensed ? kCondensedColumns : kNormalColumns);
  Sheet done = std::move(sheet_);
  sheet_ = Sheet{};
  sheetDone_(std::move(done));
}

std::vector<Sheet> ReadPrinterStream(std::span<const uint8_t> bytes) {
  std::vector<Sheet> sheets;
  PrinterStreamReader reader([&](Sheet&& sheet) { sheets.push_back(std::move(sheet)); });
  reader.Feed(bytes);
  reader.Finish();
  return sheets;
}

Expected<void> CheckPrinterStream(std::string_view bytes) {
  if (bytes.size() >= size_t(kBookRecordSize) && bytes.starts_with(kBookMarker))
    return Fail("it is a book (QF50BOOK.xxx), not a printer stream");
  if (LooksLikeNotes(bytes))
    return Fail("it is a book's notes file (QF50NOTE.xxx), not a printer stream");
  size_t foreign = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = uint8_t(bytes[i]);
    if (b == kEscape) {
      // The command and its parameter are bytes of their own.
      if (i + 1 < bytes.size() &&
          kOneParameter.find(char8_t(bytes[i + 1])) != std::u8string_view::npos)
        ++i;
      ++i;
    } else if ((b < 32 && !ReadControlByte(b)) || b == kDelete) {
      ++foreign;
    }
  }
  if (foreign * 20 <= bytes.size()) return {};
  return Fail(std::to_string(foreign) + " of its " + std::to_string(bytes.size()) +
              " bytes are control bytes that no report writes: it looks like no printer stream");
}

int PrintedWidth(std::u32string_view line) {
  size_t n = line.size();
  while (n > 0 && IsBlank(line[n - 1])) --n;
  return int(n);
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string SheetsToText(const std::vector<Sheet>& sheets) {
  std::string out;
  for (size_t s = 0; s < sheets.size(); ++s) {
    if (s > 0) out += '\f';
    for (const std::u32string& line : sheets[s].lines) {
      out += ToUtf8(std::u32string_view(line).substr(0, size_t(PrintedWidth(line))));
      out += '\n';
    }
  }
  return out;
}

}  // namespace qf::render

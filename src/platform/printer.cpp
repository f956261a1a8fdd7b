#include "platform/printer.h"

#include <algorithm>
#include <charconv>

#include "platform/output_stream.h"
#include "platform/printer_codes.h"

namespace qf {

std::string NumberText(long long value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(digits, end);
  return value < 0 ? text : " " + text;
}

std::string NumberText(double value) {
  if (value == 0) return " 0";  // also for -0
  // Room for the longest fixed form of a double (about 330 characters for the smallest).
  char digits[400];
  auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
  std::string text(digits, end);
  bool negative = text.front() == '-';
  size_t at = negative ? 1 : 0;
  if (text.compare(at, 2, "0.") == 0) text.erase(at, 1);
  return negative ? text : " " + text;
}

void PrintChannel::Emit(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (!sink_ || !sink_(bytes)) failed_ = true;
}

void PrintChannel::Print(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 32) {
      if (column_ > width_) {
        out += "\r\n";
        column_ = 1;
      }
      ++column_;
    } else if (byte == '\r') {
      column_ = 1;
    }
    out += c;
  }
  Emit(out);
}

void PrintChannel::Tab(int column) {
  column = std::clamp(column, 1, std::max(width_, 1));
  if (column_ > column) EndLine();
  if (column > column_) Print(std::string(static_cast<size_t>(column - column_), ' '));
}

// A number is never split over two lines unless it is longer than a whole line.
void PrintChannel::PrintWhole(const std::string& text) {
  if (column_ > 1 && column_ - 1 + static_cast<int>(text.size()) > width_) EndLine();
  Print(text);
}

void PrintChannel::PrintNumber(long long value) {
  PrintWhole(NumberText(value) + " ");
}

void PrintChannel::PrintNumber(double value) {
  PrintWhole(NumberText(value) + " ");
}

void PrintChannel::EndLine() {
  Emit("\r\n");
  column_ = 1;
}

void PrintChannel::Eject() {
  Emit(std::string_view(&printer_code::kEject, 1));
  ++sheets_;
  column_ = 1;
}

PrintChannel::Sink SinkTo(OutputStream& stream) {
  return [&stream](std::string_view bytes) { return stream.Write(bytes) == DosStatus::kOk; };
}

}  // namespace qf

// The printer channel every report composes its lines through: it counts columns, tabs to a
// column, prints numbers in the report style, ends lines and ejects sheets with byte 140.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

namespace qf {

class OutputStream;

// A number turned into text: a leading blank or minus, then the digits. Doubles take the
// shortest decimal text that reads back as the value, without exponent and without a 0 before
// the point (0.5 is " .5", -0.25 is "-.25").
std::string NumberText(long long value);
std::string NumberText(double value);
template <std::integral T>
std::string NumberText(T value) {
  return NumberText(static_cast<long long>(value));
}

class PrintChannel {
 public:
  using Sink = std::function<bool(std::string_view)>;  // false: the device failed

  explicit PrintChannel(Sink sink, int width = 133) : sink_(std::move(sink)), width_(width) {}

  // Text at the current column (code page 437); lines longer than the width continue on the
  // next line. Control bytes (below 32) go to the printer but take no column; a carriage
  // return goes back to column 1.
  void Print(std::string_view text);
  // Continues the current line at column c (1-based), or the next line when c has passed.
  // Columns past the width are taken as the last column.
  void Tab(int column);
  // A number printed on its own: a leading blank or minus, the digits, one trailing blank.
  // A number that does not fit in the rest of the line starts the next one.
  void PrintNumber(long long value);
  void PrintNumber(double value);  // shortest decimal text that reads back as the value
  template <std::integral T>
  void PrintNumber(T value) {
    PrintNumber(static_cast<long long>(value));
  }
  void EndLine();                         // CR LF
  void Eject();                           // byte 140
  int sheets() const { return sheets_; }  // ejects sent so far
  int column() const { return column_; }  // 1-based column of the next character
  // True once the sink has failed; nothing more is sent after that.
  bool failed() const { return failed_; }

 private:
  void Emit(std::string_view bytes);
  void PrintWhole(const std::string& text);

  Sink sink_;
  int width_;
  int column_ = 1;
  int sheets_ = 0;
  bool failed_ = false;
};

// A sink writing to an open output stream (a printer or a file); the stream must outlive it.
PrintChannel::Sink SinkTo(OutputStream& stream);

}  // namespace qf

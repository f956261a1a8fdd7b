// The printer channel every report composes its lines through: it counts columns, tabs to a
// column, prints numbers in the report style, ends lines and ejects sheets with byte 140.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qf {

class PrintChannel {
 public:
  using Sink = std::function<bool(std::string_view)>;  // false: the device failed

  explicit PrintChannel(Sink sink, int width = 133) : sink_(std::move(sink)), width_(width) {}

  // Text at the current column (code page 437); lines longer than the width continue on the
  // next line.
  void Print(std::string_view text);
  // Continues the current line at column c (1-based), or the next line when c has passed.
  void Tab(int column);
  // A number printed on its own: a leading blank or minus, the digits, one trailing blank.
  void PrintNumber(long long value);
  void PrintNumber(double value);  // shortest decimal text that reads back as the value
  void EndLine();                  // CR LF
  void Eject();                    // byte 140
  int column() const { return column_; }  // 1-based column of the next character
  bool failed() const { return failed_; }

 private:
  void Emit(std::string_view bytes);

  Sink sink_;
  int width_;
  int column_ = 1;
  bool failed_ = false;
};

}  // namespace qf

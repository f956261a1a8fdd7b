// The two questions every printed report asks: where the output goes, and whether the paper is
// ready; and the printer of the configuration as a report channel.
#pragma once

#include <optional>
#include <string>

#include "platform/output_stream.h"
#include "platform/printer.h"

namespace qf {

struct Context;
class Ui;

enum OutputDevice : int {
  kOutputEscape = 0,
  kOutputScreen = 1,
  kOutputPrinter = 2,
  kOutputExit = 3
};

// "Screen", "Printer" or "Exit" in an alert at rows row..row+3, columns col..col+40; Escape
// gives kOutputEscape.
int AskOutputDevice(Ui& ui, int row, int col);

// The paper check: 1 for OK, 2 for Cancel (Escape counts as Cancel).
inline constexpr int kPrinterReady = 1, kPrinterCancel = 2;
int AskPrinterReady(Ui& ui);

// The device named by printerPortName, open as a report channel 133 columns wide. A device that
// cannot be opened, written or closed is named in an alert with the reason, once. Lines are sent
// a few kilobytes at a time: a write per line would cost more than building the line.
class ReportPrinter {
 public:
  explicit ReportPrinter(Context& ctx);
  ~ReportPrinter() { Close(); }
  ReportPrinter(const ReportPrinter&) = delete;
  ReportPrinter& operator=(const ReportPrinter&) = delete;

  bool isOpen() const { return stream_.isOpen(); }
  PrintChannel& channel() { return channel_; }
  // Closes the device; true only when everything sent reached it. Closing again does nothing.
  bool Close();
  // "2 sheets to LPT1.PRN" on the menu bar row: how many sheets went and where the device
  // writes them (its file, or "|command").
  void SaySheetsSent();

 private:
  static constexpr size_t kChunk = 8192;
  void Fail(std::string_view what, DosStatus status);
  bool Flush();

  Context& ctx_;
  std::string device_;
  OutputStream stream_;
  std::string pending_;
  PrintChannel channel_;
  bool failed_ = false;
};

}  // namespace qf

// The two questions every printed report asks: where the output goes, and whether the paper is
// ready.
#pragma once

namespace qf {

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

}  // namespace qf

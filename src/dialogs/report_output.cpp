#include "dialogs/report_output.h"

#include "platform/ui.h"

namespace qf {

int AskOutputDevice(Ui& ui, int row, int col) {
  return Alert(ui, "  Should the output be directed to the |            SCREEN or PRINTER?",
               AlertStyle::kLeft, {row, col, row + 3, col + 40}, {"Screen", "Printer", "Exit"});
}

int AskPrinterReady(Ui& ui) {
  return Alert(ui, " | Adjust paper to top of form and make printer ready.", AlertStyle::kCentred,
               {10, 14, 14, 66}, {"OK", "Cancel"});
}

}  // namespace qf

#include "state/book_alerts.h"

#include "platform/alert.h"
#include "platform/text.h"
#include "state/context.h"

namespace qf {

void ShowBookError(Ui& ui, const BookError& error) {
  Alert(ui, error.Message(), AlertStyle::kWrap, kBookErrorRect);
}

void CloseBook(Ui& ui, Book& book) {
  if (BookError e = book.Close(); !e.ok()) ShowBookError(ui, e);
}

bool CheckDataDrive(Context& ctx) {
  const std::string& drive = ctx.config.dataDrive;
  std::string problem = ctx.dos.DriveProblem(drive.empty() ? ctx.dos.CurrentDrive() : drive[0]);
  if (problem.empty()) return true;
  Alert(ctx.ui, "The data drive " + drive + " is missing:| " + AlertText(problem) + ".",
        AlertStyle::kWrap, kBookErrorRect);
  return false;
}

}  // namespace qf

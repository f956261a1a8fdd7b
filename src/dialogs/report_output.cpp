#include "dialogs/report_output.h"

#include <algorithm>
#include <filesystem>

#include "platform/alert.h"
#include "platform/output_stream.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {

int AskOutputDevice(Ui& ui, int row, int col) {
  return Alert(ui, "  Should the output be directed to the |            SCREEN or PRINTER?",
               AlertStyle::kLeft, {row, col, row + 3, col + 40}, {"Screen", "Printer", "Exit"});
}

int AskPrinterReady(Ui& ui) {
  return Alert(ui, " | Adjust paper to top of form and make printer ready.", AlertStyle::kCentred,
               {10, 14, 14, 66}, {"OK", "Cancel"});
}

ReportPrinter::ReportPrinter(Context& ctx)
    : ctx_(ctx),
      device_(TrimText(ctx.config.printerPortName)),
      channel_([this](std::string_view bytes) {
        pending_.append(bytes);
        return pending_.size() < kChunk || Flush();
      }) {
  DosStatus status = DosStatus::kOk;
  stream_ = OutputStream::OpenPrinter(ctx.dos, device_, status);
  if (status != DosStatus::kOk) Fail("cannot be opened", status);
}

void ReportPrinter::Fail(std::string_view what, DosStatus status) {
  if (failed_) return;
  failed_ = true;
  std::string target = ctx_.dos.PrinterTarget(device_);
  // A "|" would break the alert's line; a command is shown with the box line that looks like it.
  std::replace(target.begin(), target.end(), '|', '\xB3');
  if (!target.empty()) target = " (" + target + ")";
  Alert(ctx_.ui,
        " The printer " + device_ + target + " " + std::string(what) + ": " +
            std::string(Describe(status)) + ".| Nothing more is sent to it.",
        AlertStyle::kWrap, {9, 12, 14, 68});
}

bool ReportPrinter::Flush() {
  const bool ok = stream_.Write(pending_) == DosStatus::kOk;
  pending_.clear();
  return ok;
}

void ReportPrinter::SaySheetsSent() {
  std::string target = ctx_.dos.PrinterTarget(device_);
  // The file of the current directory by default: its name says it all.
  const std::string file = std::filesystem::path(target).filename().string();
  if (file.size() == 8 && UpperCase(file).starts_with("LPT") && UpperCase(file).ends_with(".PRN"))
    target = file;
  if (target.empty()) target = device_;
  const int n = channel_.sheets();
  const std::string count = std::to_string(n) + (n == 1 ? " sheet to " : " sheets to ");
  const size_t room = size_t(std::max(0, kMessageWidth - static_cast<int>(count.size())));
  // A file is told by the end of its path, a command by the program at its start.
  if (target.size() > room)
    target = target.front() == '|' ? target.substr(0, room) : target.substr(target.size() - room);
  SayOnMenuRow(ctx_, count + target);
}

bool ReportPrinter::Close() {
  if (!stream_.isOpen()) return !failed_;
  Flush();  // a failed write is the stream's first failure, which Close reports
  const DosStatus status = stream_.Close();
  if (status != DosStatus::kOk) Fail("could not be written", status);
  return !failed_;
}

}  // namespace qf

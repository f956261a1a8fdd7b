// Files: Export. The current book's pages as a GPX or CSV file on the data drive, positioned
// exactly from their TDs (less the book's TD offsets) or as stored.
#include <cstdio>
#include <memory>

#include "dialogs/report_window.h"
#include "exchange/calibration.h"
#include "exchange/td_offsets.h"
#include "exchange/waypoint_export.h"
#include "files/commands.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/output_stream.h"
#include "platform/paced_present.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/own_files.h"

namespace qf {
namespace {

enum : int { kAccept = 1, kCancel = 2, kChanged = 3 };
constexpr Control kGpx = Button(1), kCsv = Button(2), kExact = Button(3), kStored = Button(4);
constexpr Control kOk = Button(5), kQuit = Button(6), kUncharted = Button(7), kCoast = Button(8);
constexpr Control kName = Field(1);

// The check boxes below the positions are reached with Down or the mouse, so Tab and Enter
// take the same path through the form as without them.
// clang-format off
constexpr FocusRow kExportMoves[] = {
    //          enter           tab          backTab      up           down             left         right
    {kGpx,       Act(kChanged), To(kExact),  To(kQuit),   kStay,       To(kCsv),        kStay,       To(kCsv)},
    {kCsv,       Act(kChanged), To(kExact),  To(kQuit),   To(kGpx),    kStay,           To(kGpx),    kStay},
    {kExact,     Act(kChanged), To(kName),   To(kGpx),    kStay,       To(kStored),     kStay,       To(kStored)},
    {kStored,    Act(kChanged), To(kName),   To(kGpx),    To(kExact),  To(kUncharted),  To(kExact),  kStay},
    {kUncharted, Act(kChanged), To(kName),   To(kExact),  To(kStored), To(kCoast),      kStay,       kStay},
    {kCoast,     Act(kChanged), To(kName),   To(kExact),  To(kUncharted), To(kName),    kStay,       kStay},
    {kName,      Act(kAccept),  To(kOk),     To(kExact),  To(kExact),  To(kOk),         kStay,       kStay},
    {kOk,        Act(kAccept),  To(kQuit),   To(kName),   To(kName),   kStay,           kStay,       To(kQuit)},
    {kQuit,      Act(kCancel),  To(kGpx),    To(kOk),     To(kName),   kStay,           To(kOk),     kStay},
};
// clang-format on

// The name with the extension the format calls for, when it ends in the other one.
std::string WithExtension(std::string name, bool csv) {
  const std::string from = csv ? ".GPX" : ".CSV", to = csv ? ".CSV" : ".GPX";
  const std::string upper = UpperCase(name);
  if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, from) == 0)
    name.replace(name.size() - 4, 4, to);
  return name;
}

struct Choice {
  ExportOptions options;
  std::string file;
  bool coast = false;  // the land-path delays from the coastline
};

std::optional<Choice> AskExport(Context& ctx, const OffsetsFile& offsets) {
  Window w(ctx.ui, 1,
           {{6, 10, 17, 70},
            FrameStyle::kSingle,
            "Export Waypoints",
            true,
            WindowColoursOf(ctx.colours)});
  w.Print(1, 2, "Waypoints of " + BookFileName(ctx.config) + " for a GPS or a chart program");
  w.Print(3, 2, "Format:");
  w.AddOption(kGpx.id, 3, 14, "GPX 1.1", 1, true);
  w.AddOption(kCsv.id, 3, 34, "CSV", 1, false);
  w.Print(5, 2, "Positions:");
  w.AddOption(kExact.id, 5, 14, "Exact from TDs", 2, true);
  w.AddOption(kStored.id, 5, 34, "As stored", 2, false);
  w.Print(7, 2, "TD offsets:");
  w.Print(7, 14,
          offsets.kind == OffsetsFile::kSet
              ? OffsetsText(offsets.offsets) +
                    (offsets.model.coast ? " us (land-path)" : " us (Calibrate)")
          : offsets.kind == OffsetsFile::kDamaged ? "damaged file, not applied"
                                                  : "none");
  w.AddCheckBox(kUncharted.id, 8, 14, "Also pages flagged C (not to be charted)", false);
  w.AddCheckBox(kCoast.id, 9, 14, "Exact ones less the land-path delays", false);
  w.Print(10, 2, "File name:");
  w.AddField(kName.id, 10, 14, 40, 64, "QF50" + ctx.config.bookSuffix + ".GPX",
             FieldColoursOf(ctx.colours));
  w.Separator(11);
  w.AddButton(kOk.id, 12, 18, "OK", true);
  w.AddButton(kQuit.id, 12, 34, "Cancel");
  w.SetFocus(kGpx);
  for (;;) {
    const bool wasCsv = w.Checked(kCsv.id), wasStored = w.Checked(kStored.id),
               wasUncharted = w.Checked(kUncharted.id), wasCoast = w.Checked(kCoast.id);
    const int action = RunForm(w, {kExportMoves, kCancel, false});
    if (action == kCancel) return std::nullopt;
    const bool csv = w.Checked(kCsv.id);
    // A click or Space on an option changes the choice; Enter on one leaves it and accepts.
    if (action == kChanged &&
        (csv != wasCsv || w.Checked(kStored.id) != wasStored ||
         w.Checked(kUncharted.id) != wasUncharted || w.Checked(kCoast.id) != wasCoast)) {
      w.SetFieldText(kName.id, WithExtension(w.FieldText(kName.id), csv));
      continue;
    }
    const std::string name = TrimText(w.FieldText(kName.id));
    if (name.empty()) {
      ctx.ui.Beep();
      w.SetFocus(kName);
      continue;
    }
    Choice c;
    c.options.format = csv ? ExportFormat::kCsv : ExportFormat::kGpx;
    c.options.positions = w.Checked(kStored.id) ? PositionChoice::kStored : PositionChoice::kExact;
    c.options.offsets = offsets.offsets;
    c.options.includeUncharted = w.Checked(kUncharted.id);
    c.coast = w.Checked(kCoast.id) && c.options.positions == PositionChoice::kExact;
    // A bare name goes on the data drive, beside the book.
    c.file = name.size() > 1 && name[1] == ':' ? UpperCase(name)
                                               : ctx.config.dataDrive + UpperCase(name);
    return c;
  }
}

}  // namespace

void ExportWaypoints(Context& ctx) {
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kRead, Book::Notes::kYes); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  const OffsetsFile offsets = ReadTdOffsets(ctx.dos, OffsetsFileName(ctx.config));
  std::optional<Choice> choice = AskExport(ctx, offsets);
  if (!choice) return;
  const std::filesystem::path path = ctx.dos.Resolve(choice->file).path;
  if (IsFileOfTheBook(ctx, path)) {
    ShowReport(ctx, choice->file +
                        " belongs to the book itself:| the waypoints go to a file of "
                        "another name.");
    return;
  }
  if (std::optional<std::string> kind = OwnFileKind(path)) {
    ShowReport(ctx,
               choice->file + " is " + *kind + ":| the waypoints go to a file of another name.");
    return;
  }
  if (ctx.dos.Exists(choice->file) &&
      Alert(ctx.ui, choice->file + " is already there.| |Replace it?", AlertStyle::kCentred,
            {10, 20, 14, 60}, {"Replace", "Cancel"}) != 1)
    return;
  std::unique_ptr<coast::AsfEstimate> asf;
  if (choice->coast) {
    Expected<std::unique_ptr<coast::AsfEstimate>> opened = coast::AsfEstimate::Open();
    if (!opened) {
      ShowReport(ctx, "The land-path delays need the coastline:| " + opened.error().reason + ".");
      return;
    }
    asf = std::move(*opened);
    choice->options.asf = asf.get();
  }
  if (Expected<void> fits = CheckOffsetsModel(offsets, ModelOf(asf.get())); !fits) {
    ShowReport(ctx, "Nothing was exported: " + fits.error().reason + ".| |Export " +
                        (offsets.model.coast ? "with" : "without") +
                        " the land-path delays to take them, or calibrate again " +
                        (asf ? "with" : "without") + " them (Files, Calibrate).");
    return;
  }
  ExportSummary summary;
  std::string file;
  // Escape stops the export at the next block; what was made of it is dropped.
  bool stopped = false;
  auto collect = [&file, &stopped](std::string_view piece) {
    file += piece;
    return !stopped;
  };
  // A large book shows how far the export has come.
  ProgressWindow progress(ctx, "Page");
  PacedPresent paced(ctx.ui);
  const BookError exported =
      ExportBook(book, ctx.triplet, choice->options, summary, collect, [&](int page, int pages) {
        progress.Show(static_cast<size_t>(page), static_cast<size_t>(pages));
        // Only a job long enough to show its progress looks at the keyboard: keys typed ahead
        // of a short one are left for the closing alert.
        if (!progress.shown()) return;
        if (std::optional<Event> key = paced.Poll())
          stopped = stopped || key->key == Key::kEscape || key->key == Key::kHangup;
      });
  progress.Close();
  if (BookError e = exported; !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (stopped) {
    ShowReport(ctx, "The export was stopped: nothing was written to " + choice->file + ".");
    return;
  }
  book.Close();
  DosStatus status;
  OutputStream out = OutputStream::OpenFile(ctx.dos, choice->file, status);
  if (status == DosStatus::kOk) status = out.Write(file);
  if (DosStatus closed = out.Close(); status == DosStatus::kOk) status = closed;
  if (status != DosStatus::kOk) {
    ShowReport(ctx, choice->file + " cannot be written:| " + std::string(Describe(status)) + ".");
    return;
  }
  char shift[96];
  std::snprintf(shift, sizeof shift, "%.1f m", summary.largestShiftMetres);
  const auto pages = [](long n) { return Counted(n, "page", "pages"); };
  const auto was = [](long n) { return n == 1 ? " was left out." : " were left out."; };
  std::string text = pages(summary.written) + " written to " + choice->file +
                     ".| |Largest distance between a stored and an exported|position: " + shift +
                     ".";
  if (asf) text += "|Positions less the land-path delays from the coast.";
  if (summary.unsolved > 0)
    text += "|" + pages(summary.unsolved) +
            (summary.unsolved == 1 ? " kept its stored position: its TDs do not solve."
                                   : " kept their stored position: their TDs do not solve.");
  if (!summary.leftOut.empty())
    text += "|" + pages(long(summary.leftOut.size())) + " without a position" +
            was(long(summary.leftOut.size()));
  if (choice->options.positions == PositionChoice::kExact)
    text += "| |Positions on WGS 84.|" + ExpectedErrorText(offsets, asf != nullptr);
  if (summary.uncharted > 0)
    text +=
        "|" + pages(summary.uncharted) + " flagged C (not to be charted)" + was(summary.uncharted);
  ShowReport(ctx, text);
}

}  // namespace qf

// Files: Calibrate. At a page whose true position the user knows, the TD offsets are the page's
// stored TDs minus the exact TDs of that position; from several such spots they are fitted over
// all of them. Kept beside the book, exports take them off.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dialogs/report_window.h"
#include "dialogs/requests.h"
#include "dialogs/select_page.h"
#include "exchange/calibration.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "exchange/td_offsets.h"
#include "files/commands.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/host_file.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

enum : int { kAccept = 1, kCancel = 2, kClear = 3, kAnother = 4, kFile = 5, kToggled = 6 };
constexpr Control kLatitude = Field(1), kLongitude = Field(2);
constexpr Control kOk = Button(1), kClearOffsets = Button(2), kQuit = Button(3),
                  kAnotherSpot = Button(4), kFromFile = Button(5), kLandPath = Button(6);

// The land-path box below the buttons is reached with Down or the mouse, so Tab and Enter take
// the same path through the form as without it.
// clang-format off
constexpr FocusRow kCalibrateMoves[] = {
    //            enter          tab                backTab          up            down            left   right
    {kLatitude,     To(kLongitude), To(kLongitude),   To(kFromFile),   kStay,       To(kLongitude), kStay, kStay},
    {kLongitude,    Act(kAccept),   To(kOk),          To(kLatitude),   To(kLatitude), To(kOk),       kStay, kStay},
    {kOk,           Act(kAccept),   To(kClearOffsets), To(kLongitude), To(kLongitude), To(kLandPath), kStay, To(kClearOffsets)},
    {kClearOffsets, Act(kClear),    To(kQuit),        To(kOk),         To(kLongitude), To(kLandPath), To(kOk), To(kQuit)},
    {kQuit,         Act(kCancel),   To(kAnotherSpot), To(kClearOffsets), To(kLongitude), To(kLandPath), To(kClearOffsets), To(kAnotherSpot)},
    {kAnotherSpot,  Act(kAnother),  To(kFromFile),    To(kQuit),       To(kLongitude), To(kLandPath), To(kQuit), To(kFromFile)},
    {kFromFile,     Act(kFile),     To(kLatitude),    To(kAnotherSpot), To(kLongitude), To(kLandPath), To(kAnotherSpot), kStay},
    {kLandPath,     Act(kToggled),  To(kLatitude),    To(kFromFile),   To(kOk),       kStay,          kStay, kStay},
};
// clang-format on

// DDMM.mm (degrees * 100 + decimal minutes, as typed) to decimal degrees; nothing when the
// minutes reach 60, the degrees pass `limit` or the text is no number.
std::optional<double> Degrees(std::string_view typed, double limit) {
  const std::string t = TrimText(typed);
  if (t.empty()) return std::nullopt;
  const std::optional<double> typedValue = NumberValue(t);
  if (!typedValue) return std::nullopt;
  const double v = *typedValue, a = std::fabs(v);
  const double whole = std::floor(a / 100), minutes = a - whole * 100;
  const double degrees = std::copysign(whole + minutes / 60, v);
  if (minutes >= 60 || std::fabs(degrees) > limit) return std::nullopt;
  return degrees;
}

std::string Ddmm(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string Tds(double td1, double td2) {
  return "TD1 " + TwoDecimals(td1) + "   TD2 " + TwoDecimals(td2);
}

std::string Metres(double m) {
  if (m < 0) return "    -";
  char text[24];
  std::snprintf(text, sizeof text, "%5.0f", m);
  return text;
}

// Writes the offsets and says where they went, and which exports take them.
void KeepOffsets(Context& ctx, const std::string& offsetsName, const TdOffsets& offsets,
                 std::string_view note, double expectedMetres, const OffsetsModel& model) {
  const DosStatus s = WriteTdOffsets(ctx.dos, offsetsName, offsets, note, expectedMetres, model);
  ShowReport(ctx, s == DosStatus::kOk
                      ? "TD offsets " + OffsetsText(offsets) + " us kept in " + offsetsName +
                            ":| exports of this book" +
                            (model.coast ? " with the land-path delays" : "") +
                            " take them off the TDs."
                      : offsetsName + " cannot be written:| " + std::string(Describe(s)) + ".");
}

// The fit over several spots: each spot's distance from its true position before, after and
// when left out, and the offsets to keep if the user says so. `passedOver` counts the rows of a
// spots file on other triplets.
void KeepFittedOffsets(Context& ctx, const std::string& offsetsName,
                       const std::vector<KnownSpot>& spots, coast::AsfEstimate* asf,
                       int passedOver = 0) {
  const Calibration c = Calibrate(ctx.triplet, spots, asf);
  if (!c.error.empty()) {
    ShowReport(ctx,
               "No offsets were fitted: " + AlertText(c.error) + ".| |The offsets are unchanged.");
    return;
  }
  std::string text = " Metres from the true position: before, after, left out";
  size_t shown = 0;
  for (const SpotResult& r : c.spots) {
    if (++shown > 10) continue;
    char line[96];
    std::snprintf(line, sizeof line, "| %-22.22s %s %s %s%s", r.spot.name.c_str(),
                  Metres(r.before).c_str(), Metres(r.after).c_str(), Metres(r.leftOut).c_str(),
                  r.outlier ? "  far out: not in the fit" : "");
    text += line;
  }
  if (shown > 10) text += "| and " + std::to_string(shown - 10) + " more";
  if (passedOver > 0)
    text += "| " + Counted(passedOver, "row", "rows") + " on other triplets passed over";
  char summary[160];
  std::snprintf(summary, sizeof summary, "| | TD offsets %s us%s", OffsetsText(c.offsets).c_str(),
                c.expectedMetres >= 0 ? "" : ".");
  text += summary;
  if (c.expectedMetres >= 0) {
    std::snprintf(summary, sizeof summary, ", expected error %.0f m.", c.expectedMetres);
    text += summary;
  }
  if (asf) text += "| Fitted on what the land-path delays from the coast leave.";
  text += "| Keep these offsets for this book?";
  const int rows = int(std::min<size_t>(shown, 11)) + 6 + (passedOver > 0) + (asf != nullptr);
  if (Alert(ctx.ui, text, AlertStyle::kLeft, {4, 6, 4 + rows, 74}, {"Keep", "Cancel"}) != 1) return;
  KeepOffsets(ctx, offsetsName, c.offsets, FitNote(c), c.expectedMetres, c.model);
}

// The spots of a CSV file the user names, with the TDs of the pages it names read from the
// book; nothing, after saying why, when there are none to fit.
std::optional<SpotsFile> AskSpotsFile(Context& ctx, Book& book) {
  std::optional<std::string> name = AskFileName(ctx.ui, ctx.colours);
  if (!name) return std::nullopt;
  if (!ctx.dos.Exists(*name)) {
    ShowReport(ctx, *name + " is not there.");
    return std::nullopt;
  }
  Expected<std::string> bytes = ReadWholeFile(ctx.dos.Resolve(*name).path);
  if (!bytes) {
    ShowReport(ctx, *name + " cannot be read: " + bytes.error().reason + ".");
    return std::nullopt;
  }
  if (BookError e = book.OpenBook(Book::Access::kRead); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return std::nullopt;
  }
  BookError failed;
  Expected<SpotsFile> read = ReadSpotsFile(
      *bytes, book.control().TripletCode(), [&](int page) -> Expected<std::array<double, 2>> {
        if (page > book.pageCount())
          return Fail("the book has no page \"" + std::to_string(page) + "\"");
        if (failed = book.ReadPage(PageToRecord(page)); !failed.ok())
          return Fail("page " + std::to_string(page) + " cannot be read");
        return std::array{book.page().td1, book.page().td2};
      });
  book.Close();
  if (!failed.ok()) {
    ShowBookError(ctx.ui, failed);
    return std::nullopt;
  }
  if (!read) {
    ShowReport(ctx,
               *name + " was refused:| |" + read.error().reason + ".| |The offsets are unchanged.");
    return std::nullopt;
  }
  if (read->spots.empty()) {
    ShowReport(ctx, *name + " holds no spot on this book's triplet (" +
                        std::to_string(read->otherTriplet) +
                        " on others):| the offsets are unchanged.");
    return std::nullopt;
  }
  return std::move(*read);
}

}  // namespace

void CalibrateTds(Context& ctx) {
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kRead); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  const std::string offsetsName = OffsetsFileName(ctx.config);
  const OffsetsFile current = ReadTdOffsets(ctx.dos, offsetsName);
  if (book.pageCount() < 1) {
    ShowReport(ctx, "There are no waypoints in this book to calibrate from.");
    return;
  }
  book.Close();
  // A new calibration keeps the model of the offsets it replaces unless the box is changed.
  bool landPath = current.kind == OffsetsFile::kSet && current.model.coast;
  std::unique_ptr<coast::AsfEstimate> asf;
  auto estimate = [&]() -> std::optional<coast::AsfEstimate*> {
    if (!landPath) return nullptr;
    if (!asf) {
      Expected<std::unique_ptr<coast::AsfEstimate>> opened = coast::AsfEstimate::Open();
      if (!opened) {
        ShowReport(ctx, "The land-path delays need the coastline:| " + opened.error().reason +
                            ".| |The offsets are unchanged.");
        return std::nullopt;
      }
      asf = std::move(*opened);
    }
    return asf.get();
  };
  // Another Spot keeps the spot typed and asks for the next page; OK fits them all, and so does
  // From File with the spots of a file added.
  std::vector<KnownSpot> spots;
  for (;;) {
    std::optional<int> record = SelectPage(ctx);
    ClearPageNumber(ctx);  // the dialog names the page itself
    if (!record) {
      if (spots.size() >= 2)
        if (std::optional<coast::AsfEstimate*> a = estimate())
          KeepFittedOffsets(ctx, offsetsName, spots, *a);
      return;
    }
    if (BookError e = book.OpenBook(Book::Access::kRead); !e.ok()) {
      ShowBookError(ctx.ui, e);
      return;
    }
    if (BookError e = book.ReadPage(*record); !e.ok()) {
      ShowBookError(ctx.ui, e);
      return;
    }
    book.Close();
    const WaypointRecord page = book.page();
    const int pageNumber = *record - 1;
    if (page.td1 == 0 && page.td2 == 0) {
      ShowReport(ctx, "Page " + std::to_string(pageNumber) +
                          " has no TDs: choose a page whose TDs were taken at the spot.");
      if (spots.empty()) return;
      continue;
    }
    Window w(
        ctx.ui, 1,
        {{6, 2, 17, 79}, FrameStyle::kSingle, "Calibrate TDs", true, WindowColoursOf(ctx.colours)});
    w.Print(1, 2, "Page " + std::to_string(pageNumber) + "  " + TrimText(page.name));
    w.Print(2, 2, "Stored   " + Tds(page.td1, page.td2));
    // Shown beside the fields rather than in them: typing into a filled field would append to
    // the stored position, and the offsets would come out near nothing.
    w.Print(3, 2,
            "Stored   position " + (page.latitude != 0 ? Ddmm(page.latitudeDdmm) + " N  " +
                                                             Ddmm(page.longitudeDdmm) + " W"
                                                       : std::string("none")));
    w.Print(4, 2,
            spots.empty()
                ? "Offsets now: " +
                      (current.kind == OffsetsFile::kSet
                           ? OffsetsText(current.offsets) + " us" +
                                 (current.model.coast ? " after the land-path delays" : "")
                           : std::string("none"))
                : "Spots kept so far: " + std::to_string(spots.size()));
    w.Print(5, 2, "Type the true position of this spot (a buoy, an inlet,");
    w.Print(6, 2, "a place fixed with a GPS):");
    w.Print(7, 14, "DDMM.mm");
    w.Print(7, 36, "(D)DDMM.mm");
    w.Print(8, 3, "Latitude:");
    w.Print(8, 26, "Longitude:");
    w.AddField(kLatitude.id, 8, 14, 10, 12, "", FieldColoursOf(ctx.colours));
    w.AddField(kLongitude.id, 8, 37, 11, 12, "", FieldColoursOf(ctx.colours));
    w.Separator(10);
    w.AddButton(kOk.id, 11, 3, "OK", true);
    w.AddButton(kClearOffsets.id, 11, 12, "Clear Offsets");
    w.AddButton(kQuit.id, 11, 32, "Cancel");
    w.AddButton(kAnotherSpot.id, 11, 45, "Another Spot");
    w.AddButton(kFromFile.id, 11, 64, "From File");
    w.AddCheckBox(kLandPath.id, 12, 3, "Offsets on what the land-path delays from the coast leave",
                  landPath);
    w.SetFocus(kLatitude);
    int action;
    std::optional<double> lat, lon;
    std::optional<SpotsFile> file;
    for (;;) {
      const bool was = w.Checked(kLandPath.id);
      action = RunForm(w, {kCalibrateMoves, kCancel, false});
      landPath = w.Checked(kLandPath.id);
      if (action == kCancel) return;
      // Space or a click on the box changes it; Enter on it leaves it and accepts.
      if (action == kToggled && landPath != was) continue;
      if (action == kToggled) action = kAccept;
      if (action == kClear) {
        w.Close();
        const DosStatus s = ClearTdOffsets(ctx.dos, offsetsName);
        ShowReport(ctx, s == DosStatus::kOk ? "TD offsets cleared: exports solve the stored TDs "
                                              "as they are."
                                            : offsetsName + " cannot be removed:| " +
                                                  std::string(Describe(s)) + ".");
        return;
      }
      lat = Degrees(w.FieldText(kLatitude.id), 90);
      lon = Degrees(w.FieldText(kLongitude.id), 180);
      // From File takes this page's spot too when a position is typed for it.
      const bool typed = !TrimText(w.FieldText(kLatitude.id)).empty() ||
                         !TrimText(w.FieldText(kLongitude.id)).empty();
      if ((lat && lon && *lat != 0) || (action == kFile && !typed)) {
        if (action != kFile) break;
        if ((file = AskSpotsFile(ctx, book))) break;
        continue;
      }
      Alert(ctx.ui,
            "Type the latitude as DDMM.mm and the longitude as DDDMM.mm,|west positive, "
            "minutes below 60.",
            AlertStyle::kCentred, {20, 10, 22, 70});
      w.SetFocus(lat && *lat != 0 ? kLongitude : kLatitude);
    }
    w.Close();
    if (lat && lon && *lat != 0)
      spots.push_back({"page " + std::to_string(pageNumber) + " " + TrimText(page.name), page.td1,
                       page.td2, *lat, *lon});
    if (file) {
      spots.insert(spots.end(), file->spots.begin(), file->spots.end());
      if (std::optional<coast::AsfEstimate*> a = estimate())
        KeepFittedOffsets(ctx, offsetsName, spots, *a, file->otherTriplet);
      return;
    }
    if (action == kAnother) continue;
    std::optional<coast::AsfEstimate*> a = estimate();
    if (!a) return;
    if (spots.size() >= 2) {
      KeepFittedOffsets(ctx, offsetsName, spots, *a);
      return;
    }
    // One spot: its offsets as they are.
    // A position fixed with a GPS is on WGS 84; the TDs are the model's, on WGS 72.
    const GeoPoint model = Wgs84ToWgs72({*lat, *lon});
    std::optional<ExactTds> truth =
        *a ? CoastPositionToTd(ctx.triplet, **a, model.latitude, model.longitude)
           : ExactPositionToTd(ctx.triplet, model.latitude, model.longitude);
    if (!truth) return;
    const TdOffsets offsets{page.td1 - truth->td1, page.td2 - truth->td2};
    char where[80];
    std::snprintf(where, sizeof where, "page %d, %.6f N %.6f W", pageNumber, *lat, *lon);
    std::string away;
    if (auto solved = CalibratedFix(ctx.triplet, page.td1, page.td2, {}, *a)) {
      char text[64];
      std::snprintf(
          text, sizeof text, "| The stored TDs put the spot %.1f m away.",
          DistanceMetres(solved->latitude, solved->longitude, model.latitude, model.longitude));
      away = text;
    }
    if (Alert(ctx.ui,
              " True position  " + Tds(truth->td1, truth->td2) + "| TD offsets     " +
                  OffsetsText(offsets) + " us" + away + "| | Keep these offsets for this book?",
              AlertStyle::kLeft, {9, 14, 15, 66}, {"Keep", "Cancel"}) != 1)
      return;
    KeepOffsets(ctx, offsetsName, offsets, where, -1, ModelOf(*a));
    return;
  }
}

}  // namespace qf

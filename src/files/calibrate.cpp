// Files: Calibrate. At a page whose true position the user knows, the TD offsets are the page's
// stored TDs minus the exact TDs of that position; kept beside the book, exports take them off.
#include <cmath>
#include <cstdio>

#include "dialogs/report_window.h"
#include "dialogs/select_page.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "exchange/td_offsets.h"
#include "files/commands.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

enum : int { kAccept = 1, kCancel = 2, kClear = 3 };
constexpr Control kLatitude = Field(1), kLongitude = Field(2);
constexpr Control kOk = Button(1), kClearOffsets = Button(2), kQuit = Button(3);

// clang-format off
constexpr FocusRow kCalibrateMoves[] = {
    //            enter          tab                backTab          up            down            left   right
    {kLatitude,     To(kLongitude), To(kLongitude),   To(kQuit),       kStay,        To(kLongitude), kStay, kStay},
    {kLongitude,    Act(kAccept),   To(kOk),          To(kLatitude),   To(kLatitude), To(kOk),       kStay, kStay},
    {kOk,           Act(kAccept),   To(kClearOffsets), To(kLongitude), To(kLongitude), kStay,        kStay, To(kClearOffsets)},
    {kClearOffsets, Act(kClear),    To(kQuit),        To(kOk),         To(kLongitude), kStay,        To(kOk), To(kQuit)},
    {kQuit,         Act(kCancel),   To(kLatitude),    To(kClearOffsets), To(kLongitude), kStay,      To(kClearOffsets), kStay},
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
  std::optional<int> record = SelectPage(ctx);
  ClearPageNumber(ctx);  // the dialog names the page itself
  if (!record) return;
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
    return;
  }
  Window w(
      ctx.ui, 1,
      {{6, 10, 16, 70}, FrameStyle::kSingle, "Calibrate TDs", true, WindowColoursOf(ctx.colours)});
  w.Print(1, 2, "Page " + std::to_string(pageNumber) + "  " + TrimText(page.name));
  w.Print(2, 2, "Stored   " + Tds(page.td1, page.td2));
  // Shown beside the fields rather than in them: typing into a filled field would append to the
  // stored position, and the offsets would come out near nothing.
  w.Print(3, 2,
          "Stored   position " + (page.latitude != 0 ? Ddmm(page.latitudeDdmm) + " N  " +
                                                           Ddmm(page.longitudeDdmm) + " W"
                                                     : std::string("none")));
  w.Print(
      4, 2,
      "Offsets now: " + (current.kind == OffsetsFile::kSet ? OffsetsText(current.offsets) + " us"
                                                           : std::string("none")));
  w.Print(5, 2, "Type the true position of this spot (a buoy, an inlet,");
  w.Print(6, 2, "a place fixed with a GPS):");
  w.Print(7, 14, "DDMM.mm");
  w.Print(7, 36, "(D)DDMM.mm");
  w.Print(8, 3, "Latitude:");
  w.Print(8, 26, "Longitude:");
  w.AddField(kLatitude.id, 8, 14, 10, 12, "", FieldColoursOf(ctx.colours));
  w.AddField(kLongitude.id, 8, 37, 11, 12, "", FieldColoursOf(ctx.colours));
  w.Separator(10);
  w.AddButton(kOk.id, 11, 8, "OK", true);
  w.AddButton(kClearOffsets.id, 11, 22, "Clear Offsets");
  w.AddButton(kQuit.id, 11, 44, "Cancel");
  w.SetFocus(kLatitude);
  for (;;) {
    const int action = RunForm(w, {kCalibrateMoves, kCancel, false});
    if (action == kCancel) return;
    if (action == kClear) {
      w.Close();
      const DosStatus s = ClearTdOffsets(ctx.dos, offsetsName);
      ShowReport(ctx, s == DosStatus::kOk
                          ? "TD offsets cleared: exports solve the stored TDs as they are."
                          : offsetsName + " cannot be removed:| " + std::string(Describe(s)) + ".");
      return;
    }
    std::optional<double> lat = Degrees(w.FieldText(kLatitude.id), 90);
    std::optional<double> lon = Degrees(w.FieldText(kLongitude.id), 180);
    if (!lat || !lon || *lat == 0) {
      Alert(ctx.ui,
            "Type the latitude as DDMM.mm and the longitude as DDDMM.mm,|west positive, "
            "minutes below 60.",
            AlertStyle::kCentred, {20, 10, 22, 70});
      w.SetFocus(lat && *lat != 0 ? kLongitude : kLatitude);
      continue;
    }
    // A position fixed with a GPS is on WGS 84; the TDs are the model's, on WGS 72.
    const GeoPoint model = Wgs84ToWgs72({*lat, *lon});
    std::optional<ExactTds> truth = ExactPositionToTd(ctx.triplet, model.latitude, model.longitude);
    if (!truth) return;
    const TdOffsets offsets{page.td1 - truth->td1, page.td2 - truth->td2};
    w.Close();
    char where[80];
    std::snprintf(where, sizeof where, "page %d, %.6f N %.6f W", pageNumber, *lat, *lon);
    std::string away;
    if (auto solved = ExactTdToPosition(ctx.triplet, page.td1, page.td2)) {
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
    const DosStatus s = WriteTdOffsets(ctx.dos, offsetsName, offsets, where);
    ShowReport(ctx, s == DosStatus::kOk
                        ? "TD offsets " + OffsetsText(offsets) + " us kept in " + offsetsName +
                              ":| exports of this book take them off the TDs."
                        : offsetsName + " cannot be written:| " + std::string(Describe(s)) + ".");
    return;
  }
}

}  // namespace qf

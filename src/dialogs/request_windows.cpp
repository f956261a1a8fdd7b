// The two request windows of a new book or a converted file: magnetic correction, file name.
#include <cmath>

#include "dialogs/requests.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/colour_scheme.h"
#include "state/config_record.h"

namespace qf {
namespace {

constexpr int kField = 1;

// A request window: one edit field; Enter or any button accepts, Escape cancels.
bool AskText(Window& w) {
  w.SetFocus(Field(kField));
  for (;;) {
    DialogEvent e = w.NextEvent();
    if (e.IsKey(Key::kEnter) || e.kind == DialogEvent::kButton) return true;
    if (e.IsKey(Key::kEscape)) return false;
  }
}

WindowSpec RequestSpec(const Rect& interior, const ColourScheme& colours) {
  return {interior, FrameStyle::kSingle, "", true, WindowColoursOf(colours)};
}

}  // namespace

std::optional<int16_t> CorrectionHundredths(std::string_view typed) {
  const std::optional<double> typedValue = NumberValue(typed);
  if (!typedValue) return std::nullopt;
  const long double degrees = *typedValue;
  if (std::fabs(degrees) > kMaxCorrection) return std::nullopt;
  // Typed hundredths sit a hair either side of their value as reals (1.13 is 1.12999...);
  // the nudge keeps the cut from losing one.
  return int16_t(std::floor(degrees * 100 + 1e-9L));
}

void AskMagneticCorrection(Ui& ui, ConfigRecord& config, const ColourScheme& colours) {
  Window w(ui, 1, RequestSpec({8, 15, 17, 65}, colours));
  w.Locate(1, 2);
  w.WriteCentred("REQUEST FOR MAGNETIC CORRECTION");
  w.WriteWrapped(
      "   Enter the signed correction factor in degrees to convert "
      "the TRUE headings given using this data file to MAGNETIC headings.");
  w.WriteWrapped("   If you want TRUE headings given, make the cor-  rection factor ZERO.");
  w.WriteWrapped(
      "   Area correction factors are published on the compass rose of most nautical charts.");
  w.WriteWrapped("  Enter as degrees and decimal degrees.(DD.dd)");
  w.AddField(kField, 10, 23, 6, 5, "", FieldColoursOf(colours));

  while (AskText(w)) {
    if (std::optional<int16_t> hundredths = CorrectionHundredths(w.FieldText(kField))) {
      config.correctionHundredths = *hundredths;
      return;
    }
    Alert(ui, "CORRECTION OUT OF RANGE|Enter a correction from -180 to 180 degrees.",
          AlertStyle::kCentred, {11, 18, 14, 62});
    w.SetFieldText(kField, "");
  }
}

void DrawFileNameRequest(Window& w, const ColourScheme& colours) {
  w.Locate(1, 1);
  w.WriteCentred("REQUEST FOR FILENAME");
  w.WriteWrapped(" Enter the filename and extension of the file desired.");
  w.Locate(4, 2);
  w.WriteLine("  Include optional drive and path information if the");
  w.WriteLine("file is not on the current drive and directory.");
  w.Print(7, 18, "[drive][path]filename");
  w.AddField(kField, 9, 18, 21, 50, "", FieldColoursOf(colours));
}

std::optional<std::string> AskFileName(Ui& ui, const ColourScheme& colours) {
  Window w(ui, 1, RequestSpec({8, 13, 17, 67}, colours));
  DrawFileNameRequest(w, colours);
  if (!AskText(w)) return std::nullopt;
  return UpperCase(w.FieldText(kField));
}

std::optional<std::string> AskImportFileName(Ui& ui, const ColourScheme& colours, bool& landPath) {
  enum : int { kAccept = 1, kCancel = 2, kToggled = 3 };
  constexpr Control kName = Field(kField), kBox = Button(1);
  // Enter accepts from either; Tab does nothing, as in the plain request.
  static constexpr FocusRow kMoves[] = {
      {.at = kName, .enter = Act(kAccept), .down = To(kBox)},
      {.at = kBox, .enter = Act(kToggled), .up = To(kName)},
  };
  Window w(ui, 1, RequestSpec({8, 13, 17, 67}, colours));
  DrawFileNameRequest(w, colours);
  w.AddCheckBox(kBox.id, 10, 18, "TDs with the land-path delays", landPath);
  w.SetFocus(kName);
  for (;;) {
    const bool was = w.Checked(kBox.id);
    const int action = RunForm(w, {kMoves, kCancel, false});
    landPath = w.Checked(kBox.id);
    if (action == kCancel) return std::nullopt;
    // Space or a click on the box changes it; Enter on it leaves it and accepts.
    if (action == kToggled && landPath != was) continue;
    return UpperCase(w.FieldText(kField));
  }
}

void ShowTripletError(Ui& ui, std::string_view tripletCode) {
  Alert(ui, std::string(tripletCode) + "|ERROR: 40560-NO TRIPLET.", AlertStyle::kCentred,
        {10, 25, 13, 55});
}

}  // namespace qf

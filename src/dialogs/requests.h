// The LORAN request windows: magnetic correction, file name, and the triplet choice.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qf {

class Ui;
struct ConfigRecord;
struct ColourScheme;

// A typed magnetic correction in hundredths of a degree (cut, not rounded), or nothing when it
// lies outside -180..180 degrees or is no number. Blanks alone read as 0.
inline constexpr double kMaxCorrection = 180;
std::optional<int16_t> CorrectionHundredths(std::string_view typed);

// On OK sets config.correctionHundredths; Escape keeps it. A correction out of range is refused
// with an alert and asked for again.
void AskMagneticCorrection(Ui& ui, ConfigRecord& config, const ColourScheme& colours);
// The typed name in upper case, or nothing when cancelled.
std::optional<std::string> AskFileName(Ui& ui, const ColourScheme& colours);
// The same request with a check box below the name, reached with Down: the TDs of imported
// waypoints with the land-path delays added. `landPath` holds the box's state on return.
std::optional<std::string> AskImportFileName(Ui& ui, const ColourScheme& colours, bool& landPath);
// Leaves the choice in chainIndex, gri, chainName, secondary1, secondary2; a cancelled window
// keeps the earlier values of what it would have set.
void ChooseTriplet(Ui& ui, ConfigRecord& config, const ColourScheme& colours);
// The alert for a triplet the chain table cannot set up ("ERROR: 40560-NO TRIPLET.").
void ShowTripletError(Ui& ui, std::string_view tripletCode);

}  // namespace qf

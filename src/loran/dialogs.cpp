// Placeholder until the LORAN dialogs land.
#include "loran/dialogs.h"

namespace qf {

void AskMagneticCorrection(Ui&, ConfigRecord&, const ColourScheme&) {}
std::optional<std::string> AskFileName(Ui&, const ColourScheme&) {
  return std::nullopt;
}
void ChooseTriplet(Ui&, ConfigRecord&, const ColourScheme&) {}
void ShowTripletError(Ui&, std::string_view) {}

}  // namespace qf

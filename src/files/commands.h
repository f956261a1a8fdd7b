// The Files commands that move waypoints between a book and other tools.
#pragma once

#include <string_view>

namespace qf {

struct Context;

void ExportWaypoints(Context& ctx);     // Files: Export
void CalibrateTds(Context& ctx);        // Files: Calibrate
void ImportWaypointFile(Context& ctx);  // Files: Import
void ImportTds(Context& ctx);           // Files: Import TDs

// An alert sized to its lines ("|" breaks), centred on the screen, one OK button.
void ShowReport(Context& ctx, std::string_view text);

}  // namespace qf

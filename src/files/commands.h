// The Files commands that move waypoints between a book and other tools.
#pragma once

namespace qf {

struct Context;

void ConvertOldFiles(Context& ctx);     // Files: Convert
void ExportWaypoints(Context& ctx);     // Files: Export
void CalibrateTds(Context& ctx);        // Files: Calibrate
void ImportWaypointFile(Context& ctx);  // Files: Import
void ImportTds(Context& ctx);           // Files: Import TDs
void RestoreDeleted(Context& ctx);      // Files: Restore Deleted

}  // namespace qf

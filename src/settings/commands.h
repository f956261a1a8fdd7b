// The settings commands of the Config menu (Color and Monochrome repaint the desktop: the
// program owns them).
#pragma once

namespace qf {

struct Context;

void ChoosePrinterPort(Context& ctx);    // Config: Ptr Port
void ChooseDataDrive(Context& ctx);      // Config: Data Drive
void EditPersonalization(Context& ctx);  // Config: User Info
void ToggleExpert(Context& ctx);         // Config: Expert

}  // namespace qf

// The settings commands of the Config menu and the conversion of the Files menu.
#pragma once

namespace qf {

struct Context;

void ChoosePrinterPort(Context& ctx);    // Config: Ptr Port
void ChooseColour(Context& ctx);         // Config: Color
void ChooseMonochrome(Context& ctx);     // Config: Monochrome
void ChooseDataDrive(Context& ctx);      // Config: Data Drive
void EditPersonalization(Context& ctx);  // Config: User Info
void ToggleExpert(Context& ctx);         // Config: Expert
void ConvertOldFiles(Context& ctx);      // Files: Convert

}  // namespace qf

#include <string>

#include "platform/alert.h"
#include "settings/commands.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {

void ChoosePrinterPort(Context& ctx) {
  constexpr std::string_view kPorts[] = {"LPT1:", "LPT2:", "LPT3:"};
  int port = Alert(ctx.ui,
                   "PRINTER PORT SELECTION|Select the parallel port to which|your printer is "
                   "attached.",
                   AlertStyle::kCentred, {12, 20, 16, 60}, {kPorts[0], kPorts[1], kPorts[2]});
  if (port < 1 || port > 3) return;  // Esc
  ctx.config.printerPort = static_cast<int16_t>(port);
  ctx.config.printerPortName = std::string(kPorts[port - 1]);
  PrintOnMenuRow(ctx, StatusFields::kPrinterPortColumn, ctx.config.printerPortName);
}

}  // namespace qf

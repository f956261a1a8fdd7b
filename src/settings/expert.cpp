#include "platform/menu.h"
#include "settings/commands.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {

void ToggleExpert(Context& ctx) {
  bool wasOff = ctx.config.expertMode == 1;
  ctx.config.expertMode = wasOff ? 2 : 1;
  ctx.ui.menu().SetState(kConfigMenu, kConfigExpertItem, wasOff ? kItemChecked : kItemEnabled);
}

}  // namespace qf

#include "state/desktop.h"

#include <string>

#include "platform/menu.h"
#include "state/context.h"

namespace qf {

void SetBookItemsEnabled(Ui& ui, bool enabled) {
  ui.menu().SetGroupState(kBookItemGroup, enabled ? kItemEnabled : kItemDisabled);
}

void PrintOnMenuRow(Context& ctx, int col, std::string_view text) {
  ctx.ui.screen().Print(1, col, text, ctx.colours.menuFore, ctx.colours.menuBack);
}

void SayOnMenuRow(Context& ctx, std::string_view text) {
  if (text.size() > size_t(kMessageWidth)) text.remove_prefix(text.size() - kMessageWidth);
  std::string shown(text);
  shown.resize(size_t(kMessageWidth), ' ');
  PrintOnMenuRow(ctx, kMessageColumn, shown);
}

void ClearMenuMessage(Context& ctx) {
  SayOnMenuRow(ctx, "");
}

void ClearPageNumber(Context& ctx) {
  PrintOnMenuRow(ctx, kPageNumberColumn, "     ");
}

void PrintStatusFields(Context& ctx) {
  const ConfigRecord& c = ctx.config;
  PrintOnMenuRow(ctx, StatusFields::kTripletColumn, FitText(c.TripletCode(), 6));
  PrintOnMenuRow(ctx, StatusFields::kPrinterPortColumn, FitText(c.printerPortName, 5));
  PrintOnMenuRow(ctx, StatusFields::kDataDriveColumn, FitText(c.dataDrive, 2));
  PrintOnMenuRow(ctx, StatusFields::kBookSuffixColumn, FitText(c.bookSuffix, 3));
}

}  // namespace qf

#include "program/menus.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

void Repaint(Context& ctx, Palette palette) {
  ApplyColourScheme(ctx, palette);
  // The repaint blanks the menu bar row; the status fields belong on it.
  PrintStatusFields(ctx);
}

}  // namespace

void ChooseColour(Context& ctx) {
  Repaint(ctx, Palette::kColour);
}
void ChooseMonochrome(Context& ctx) {
  Repaint(ctx, Palette::kMonochrome);
}

}  // namespace qf

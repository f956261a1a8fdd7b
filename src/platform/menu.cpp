// Placeholder until the menu bar lands: menus hold their definitions, ReadKey chooses nothing.
#include "platform/menu.h"

#include "platform/ui.h"

namespace qf {

MenuBar::MenuBar(Ui& ui) : ui_(ui) {}
void MenuBar::Reset() { menus_ = {}; }
void MenuBar::SetTitle(int menu, std::string_view text, int accessPos) {
  menus_[menu].defined = true;
  menus_[menu].title = text;
  menus_[menu].access = accessPos;
}
void MenuBar::SetItem(int menu, int item, std::string_view text, int accessPos, int state) {
  menus_[menu].items[item] = Item{true, std::string(text), accessPos, state, {}};
}
void MenuBar::SetState(int menu, int item, int state) { menus_[menu].items[item].state = state; }
int MenuBar::State(int menu, int item) const {
  return menus_[menu].items[item].defined ? menus_[menu].items[item].state : -1;
}
void MenuBar::SetQuickKey(int menu, int item, Event key) { menus_[menu].items[item].quick = key; }
void MenuBar::Layout() {}
void MenuBar::Draw() {}
int MenuBar::TitleColumn(int menu) const { return menus_[menu].column; }
std::optional<MenuChoice> MenuBar::ReadKey() { return Handle(ui_.WaitEvent()); }
std::optional<MenuChoice> MenuBar::Handle(const Event&) { return std::nullopt; }

}  // namespace qf

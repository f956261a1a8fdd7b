#include "help/help.h"

#include <string>

#include "platform/alert.h"
#include "platform/ui.h"

namespace qf {
namespace {

constexpr std::string_view kAboutProgram[] = {
    "                   About the Quillfin",
    "",
    "    The Quillfin is designed to provide much the same",
    " functionality as that dirty old book of loran numbers you",
    " guard so well.",
    "    The Quillfin is an ELECTRONIC NUMBERS BOOK and will",
    " do things that you thought were impossible with your loran",
    " numbers.",
    "    Each data file is called a 'book' and a record or a",
    " waypoint in the 'book' is called a page. When using the",
    " Quillfin a page, a record and a waypoint are all the",
    " same thing.... A place on the water where fish abound.",
};

constexpr std::string_view kAboutInterface[] = {
    "                 About the User Interface",
    "",
    " The user interface used by the Quillfin is designed to",
    " provide much the same functionality as that found in many",
    " other programming environments. The menus, check boxes,",
    " option buttons, and other interface features operate much",
    " the same as many other PC software applications. ",
    "",
    " When editing a data field the editor is in INSERT mode.",
    " If the field being edited is full a BEEP will sound. You",
    " will have to delete unwanted characters manually.",
};

constexpr std::string_view kUsingMouse[] = {
    "                      Using the Mouse",
    "",
    "  Virtually all operations in the Quillfin program can",
    "  be accomplished using the mouse. Move the mouse cursor to",
    "  whatever you want to select and press and release the",
    "  left button. This is called CLICKING the mouse.",
    "      When using the mouse with a MENU, position the mouse",
    "  on the menu you wish to pull down. Now PRESS and HOLD the",
    "  left button while DRAGGING the mouse down to the desired",
    "  menu item. When that menu item is highlighted, release the",
    "  left button and the item will be selected.",
};

constexpr std::string_view kAccessKeys[] = {
    "                         Access Keys",
    "",
    " Access keys are the keys on the menu bar that are highlighted",
    " when you press the Alt key. If you press a letter that is",
    " highlighted in a menu title, that menu will be selected.",
    "",
    " Once a pull-down menu is displayed, each menu item also has a",
    " highlighted letter associated with each choice. Press the",
    " letter that corresponds to the menu item you want to select.",
    "",
    " If, after you press Alt, you change your mind, press the",
    " Escape key to cancel.",
};

constexpr std::string_view kQuickKeys[] = {
    "                         QUICK KEYS",
    "",
    " Quick keys are optional keys that are defined in addition",
    " to the normal access keys that are used to select the",
    " individual menu items.",
    "",
    " Quick keys normally reduce selection of a menu item to one",
    " keystroke. For example, this program uses function keys F1",
    " thru F10 to select menu choices.  Additionally, Ctrl-X is",
    " the Quick key that exits the Quillfin.",
};

const HelpBox kBoxes[] = {
    {1, {5, 9, 19, 69}, kAboutProgram}, {2, {6, 9, 18, 69}, kAboutInterface},
    {4, {7, 9, 19, 69}, kUsingMouse},   {5, {7, 9, 20, 71}, kAccessKeys},
    {6, {7, 10, 19, 69}, kQuickKeys},
};

}  // namespace

std::span<const HelpBox> HelpBoxes() {
  return kBoxes;
}

void ShowHelp(Ui& ui, int item) {
  for (const HelpBox& box : kBoxes) {
    if (box.item != item) continue;
    std::string text(box.lines.front());
    for (std::string_view line : box.lines.subspan(1)) (text += '|') += line;
    Alert(ui, text, AlertStyle::kLeft, box.interior, {"OK"});
    return;
  }
}

}  // namespace qf

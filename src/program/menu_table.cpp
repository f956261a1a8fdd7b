#include "program/menu_table.h"

#include "books/commands.h"
#include "files/commands.h"
#include "program/menus.h"
#include "program/program.h"
#include "settings/commands.h"
#include "state/desktop.h"
#include "tools/commands.h"

namespace qf {
namespace {

constexpr Needs kBook = Needs::kBook;

// Run item 9 is not defined: the pull-down shows only the items listed. Exit has no command:
// the main loop ends once its dispatch is done.
const MenuRow kMenuTable[] = {
    {kRunMenu, 0, "Run", 1},
    {kRunMenu, 1, "Edit a Waypoint      F1", 1, Event::F(1), EditWaypoints, kBook},
    {kRunMenu, 2, "Add a Waypoint       F2", 1, Event::F(2), AddWaypoints, kBook},
    {kRunMenu, 3, "Delete a Waypoint    F3", 1, Event::F(3), DeleteWaypoint, kBook},
    {kRunMenu, 4, "Vicinity Info        F4", 1, Event::F(4), VicinityInfo, kBook},
    {kRunMenu, 5, "Calculator           F5", 1, Event::F(5), Calculator, kBook},
    {kRunMenu, 6, "-", 0},
    {kRunMenu, 7, "Float Plan           F6", 1, Event::F(6), FloatPlan, kBook},
    {kRunMenu, 8, "Waypoint Register    F7", 1, Event::F(7), WaypointRegister, kBook},
    {kRunMenu, 10, "-", 0},
    {kRunMenu, kRunShellItem, "Shell to DOS        F10", 1, Event::F(10), CommandShell},
    {kRunMenu, kRunExitItem, "Exit to DOS      Ctrl-X", 2, Event::Ctrl('X')},

    {kConfigMenu, 0, "Config    ", 1},
    {kConfigMenu, 1, "Ptr Port  ", 1, {}, ChoosePrinterPort},
    {kConfigMenu, kConfigColourItem, "Color     ", 1, {}, ChooseColour},
    {kConfigMenu, kConfigMonochromeItem, "Monochrome", 1, {}, ChooseMonochrome},
    {kConfigMenu, 4, "Data Drive", 6, {}, ChooseDataDrive},
    {kConfigMenu, 5, "Data File ", 6, {}, ChooseBook},
    {kConfigMenu, 6, "User Info ", 1, {}, EditPersonalization},
    {kConfigMenu, kConfigExpertItem, "Expert    ", 1, {}, ToggleExpert},

    {kFilesMenu, 0, "Files", 1},
    {kFilesMenu, 1, "Convert", 1, {}, ConvertOldFiles, kBook},
    {kFilesMenu, 2, "Export", 1, {}, ExportWaypoints, kBook},
    {kFilesMenu, 3, "Calibrate", 2, {}, CalibrateTds, kBook},
    {kFilesMenu, 4, "Import", 1, {}, ImportWaypointFile, kBook},
    {kFilesMenu, 5, "Import TDs", 8, {}, ImportTds, kBook},
    {kFilesMenu, 6, "Restore Deleted", 1, {}, RestoreDeleted, kBook},

    {kHelpMenu, 0, "Help", 1},
    {kHelpMenu, 1, "About This Program", 12, {}, nullptr, {}, 1},
    {kHelpMenu, 2, "About The User Interface", 11, {}, nullptr, {}, 2},
    {kHelpMenu, 3, "-", 0},
    {kHelpMenu, 4, "Using the Mouse", 11, {}, nullptr, {}, 4},
    {kHelpMenu, 5, "Using Access Keys", 7, {}, nullptr, {}, 5},
    {kHelpMenu, 6, "Using Quick Keys", 7, {}, nullptr, {}, 6},
};

}  // namespace

std::span<const MenuRow> MenuTable() {
  return kMenuTable;
}

const MenuRow* FindMenuRow(MenuChoice choice) {
  for (const MenuRow& row : kMenuTable)
    if (row.menu == choice.menu && row.item == choice.item) return &row;
  return nullptr;
}

}  // namespace qf

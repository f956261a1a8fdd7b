#include "program/program.h"

#include <string>

#include "help/help.h"
#include "platform/alert.h"
#include "platform/window.h"
#include "program/menu_table.h"
#include "program/menus.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

constexpr Rect kStartAlert{9, 13, 15, 68};

constexpr char kVersion[] = "Version 5.04";

// A window of the shell's own: single frame, no title, not modal, a centred line on row 2.
std::unique_ptr<Window> OpenPlain(Ui& ui, int handle, Rect interior, std::string_view text) {
  WindowSpec layout;
  layout.interior = interior;
  layout.modal = false;
  auto w = std::make_unique<Window>(ui, handle, layout);
  w->PrintCentred(2, text);
  return w;
}

std::unique_ptr<Window> TitleWindow(Ui& ui) {
  std::unique_ptr<Window> w = OpenPlain(ui, 1, {8, 12, 14, 68}, "The Quillfin");
  w->PrintCentred(4, kVersion);
  return w;
}
std::unique_ptr<Window> HintWindow(Ui& ui) {
  return OpenPlain(ui, 2, {20, 15, 22, 65}, "Press <ALT> key or click mouse on menu to begin.");
}
std::unique_ptr<Window> ReadyWindow(Ui& ui) {
  return OpenPlain(ui, 2, {11, 15, 13, 65}, "The Quillfin is awaiting your command.");
}

// Why the configuration could not be read, for the alert that ends the program.
std::string UnreadableConfigText(DosStatus status, long long shortLength) {
  if (shortLength >= 0)
    return " | The parameter file QF50CNFG.PMS is damaged: it holds| only " +
           std::to_string(shortLength) + " of its " + std::to_string(kConfigRecordSize) +
           " bytes. Replace it with a good copy| before you can continue.";
  return " | The parameter file QF50CNFG.PMS cannot be read (" + std::string(Describe(status)) +
         ").| Make it readable before you can continue.";
}

}  // namespace

Program::Program(Context& ctx) : ctx_(ctx) {}
Program::~Program() = default;

bool Program::Start() {
  Ui& ui = ctx_.ui;
  ConfigRecord& config = ctx_.config;
  ui.menu().Reset();

  if (!ctx_.dos.Exists(kConfigFileName)) {
    Alert(ui,
          " | The parameter file QF50CNFG.PMS is not present on the| current drive and "
          "directory. You must make the above| file available to the program before you can "
          "continue.",
          AlertStyle::kWrap, kStartAlert, {"Exit"});
    return false;
  }
  long long shortLength = -1;
  if (DosStatus status = ReadConfig(ctx_.dos, config, &shortLength); status != DosStatus::kOk) {
    Alert(ui, UnreadableConfigText(status, shortLength), AlertStyle::kWrap, kStartAlert, {"Exit"});
    return false;
  }

  if (config.expertMode == 1) config.dataDrive = std::string(1, ctx_.dos.CurrentDrive()) + ":";
  config.startMarker = 100;
  config.registerSortLimit = 1250;
  std::string date = ctx_.dos.Date();  // MM-DD-YYYY
  config.lastStartDate = date.substr(0, 6) + date.substr(date.size() - 2);
  SaveConfig(ctx_);

  ui.ShowMouse(true);
  ApplyColourScheme(ctx_, config.monochrome != 0 ? Palette::kMonochrome : Palette::kColour);
  window1_ = TitleWindow(ui);
  if (config.expertMode != 2) window2_ = HintWindow(ui);
  PrintStatusFields(ctx_);
  return true;
}

void Program::MainLoop() {
  while (!exit_ && !ctx_.ui.hungUp())
    if (std::optional<MenuChoice> choice = ctx_.ui.menu().ReadKey()) Dispatch(*choice);
}

void Program::Dispatch(MenuChoice choice) {
  window2_.reset();
  window1_.reset();
  // Handles 1 and 2 are free for the command.
  ctx_.ui.CloseWindow(1);
  ctx_.ui.CloseWindow(2);
  ClearMenuMessage(ctx_);

  const MenuRow* row = choice.item == 0 ? nullptr : FindMenuRow(choice);
  if (choice == MenuChoice{kRunMenu, kRunExitItem}) {
    exit_ = true;
  } else if (row && row->help != 0) {
    ShowHelp(ctx_.ui, row->help);
  } else if (row && row->run) {
    row->run(ctx_);
  } else {
    // An item with nothing behind it must not look as if it did something.
    Alert(ctx_.ui, " | This command is not available in this version.", AlertStyle::kCentred,
          kStartAlert);
  }

  if (choice.menu == kRunMenu) ClearPageNumber(ctx_);
  if (choice.menu == kConfigMenu) SaveConfig(ctx_);
  window2_ = ReadyWindow(ctx_.ui);
}

void Program::End() {
  Ui& ui = ctx_.ui;
  window2_.reset();
  window1_.reset();
  ui.ShowMouse(false);
  ui.screen().Clear(15, 0);
  ui.screen().SetCursor(1, 1, false);
  ui.Present();
}

int RunProgram(Context& ctx) {
  Program program(ctx);
  if (!program.Start()) return 1;
  program.MainLoop();
  program.End();
  return 0;
}

void SaveConfig(Context& ctx) {
  DosStatus status = WriteConfig(ctx.dos, ctx.config);
  if (status == DosStatus::kOk) return;
  Alert(ctx.ui,
        " | The settings cannot be saved: QF50CNFG.PMS cannot| be written (" +
            std::string(Describe(status)) + ").| The program goes on with them in memory.",
        AlertStyle::kWrap, kStartAlert);
}

void CommandShell(Context& ctx) {
  Ui& ui = ctx.ui;
  Screen& screen = ui.screen();
  ui.ShowMouse(false);
  Screen saved = screen;  // every cell with its colours, and the cursor
                          // A Unix shell knows no EXIT, only exit.
  constexpr char kBanner[] = "Type exit to end the shell and return to the program.";
  screen.Clear(7, 0);
  screen.Print(1, 1, kBanner, 7, 0);
  screen.SetCursor(2, 1, true);
  ui.Present();
  // The terminal shows its own screen while the interpreter runs, so the line goes there too.
  Dos::ShellResult result = ctx.dos.RunCommandInterpreter(ui.terminal(), kBanner);
  screen = saved;
  ui.ShowMouse(true);
  ui.Present();
  if (!result.started)
    Alert(ui, " | The command interpreter could not be started:| " + result.error + ".",
          AlertStyle::kWrap, kStartAlert);
}

}  // namespace qf

#include "program/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "books/commands.h"
#include "context_fixture.h"
#include "keys.h"
#include "platform/menu.h"
#include "program/menus.h"
#include "state/desktop.h"

namespace qf {
namespace {

using testing::SampleConfig;

constexpr char kTitleText[] = "The Quillfin";
constexpr char kHintText[] = "Press <ALT> key or click mouse on menu to begin.";
constexpr char kReadyText[] = "The Quillfin is awaiting your command.";
constexpr MenuChoice kConvert{kFilesMenu, 1};

class Shell : public ContextTest {
 protected:
  // The supplied configuration with its book present.
  void Install(ConfigRecord c = SampleConfig()) {
    WriteConfigFile(c);
    CreateEmptyBook(TrimText(c.bookSuffix));
  }
  Program program{ctx};
};

struct ExpertCase {
  int mode;
  bool hintShown;
  int expertState;
  bool driveReset;
  friend void PrintTo(const ExpertCase& c, std::ostream* os) { *os << "expertMode " << c.mode; }
};

class StartUp : public Shell, public ::testing::WithParamInterface<ExpertCase> {};

TEST_P(StartUp, ChangesOnlyTheStartFieldsAndFollowsExpertMode) {
  const ExpertCase& t = GetParam();
  ConfigRecord c = SampleConfig();
  c.expertMode = static_cast<int16_t>(t.mode);
  c.dataDriveLetter = 'E';
  c.dataDrive = "E:";
  c.startMarker = 7;
  c.registerSortLimit = 99;
  c.lastStartDate = "01-02-03";
  c.captain = "Ahab";
  c.reserved18 = {1, 2, 3, 4};
  c.reserved135 = {5, 6, 7};
  c.reserved151.fill(0xEE);
  c.reserved157.fill(0x5A);
  WriteConfigFile(c);
  AddDrive('E');
  CreateEmptyBook("DEM");
  WriteBytes("drive_E/QF50BOOK.DEM", {});
  std::vector<uint8_t> before = ReadBytes(kConfigFileName);

  ASSERT_TRUE(program.Start());

  std::set<size_t> changing = {16, 17, 155, 156, 138, 139, 140, 141, 142, 143, 144, 145};
  if (t.driveReset) changing.insert({22, 23});
  std::set<size_t> changed = testing::DifferingOffsets(ReadBytes(kConfigFileName), before);
  EXPECT_TRUE(std::includes(changing.begin(), changing.end(), changed.begin(), changed.end()))
      << ::testing::PrintToString(changed);
  ConfigRecord disk = ConfigOnDisk();
  EXPECT_EQ(disk.startMarker, 100);
  EXPECT_EQ(disk.registerSortLimit, 1250);
  EXPECT_EQ(disk.lastStartDate, "12-20-26");
  EXPECT_EQ(disk.dataDrive, t.driveReset ? "C:" : "E:");
  EXPECT_EQ(disk.dataDriveLetter, 'E');

  ui.Present();
  EXPECT_TRUE(term.Shows(kTitleText, 9)) << term.Dump();
  EXPECT_TRUE(term.Shows("Version 5.04", 11));
  EXPECT_EQ(term.Shows(kHintText, 21), t.hintShown);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigExpertItem), t.expertState);
  EXPECT_EQ(term.Text(1, 55, 20), "7980WY  LPT1: " + disk.dataDrive + " DEM");
}

INSTANTIATE_TEST_SUITE_P(ExpertModes, StartUp,
                         ::testing::Values(ExpertCase{1, true, kItemEnabled, true},
                                           ExpertCase{2, false, kItemChecked, false},
                                           ExpertCase{0, true, kItemChecked, false}));

TEST_F(Shell, StartPaintsTheDesktopAndMenuBar) {
  Install();
  ASSERT_TRUE(program.Start());
  const Screen& s = ui.screen();
  EXPECT_EQ(s.At(2, 2), (Cell{234, 15, 1}));
  EXPECT_EQ(s.At(24, 78), (Cell{234, 15, 1}));
  EXPECT_EQ(s.At(2, 3), (Cell{' ', 15, 1}));
  EXPECT_EQ(s.At(3, 2), (Cell{' ', 15, 1}));
  EXPECT_EQ(s.At(1, 80).bg, 3);
  EXPECT_NE(s.RowText(1).find("Run"), std::string::npos);
  EXPECT_NE(s.RowText(1).find("Help"), std::string::npos);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigColourItem), kItemChecked);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigMonochromeItem), kItemEnabled);
  EXPECT_EQ(ui.menu().State(kRunMenu, 9), -1);
  EXPECT_TRUE(ui.mouseShown());
}

TEST_F(Shell, AMissingBookIsReportedAndDisablesTheBookItems) {
  WriteConfigFile(SampleConfig());
  ASSERT_TRUE(program.Start());
  EXPECT_TRUE(term.EverShown("The default data file C:QF50BOOK.DEM is not present")) << term.Dump();
  for (int item : {1, 2, 3, 4, 5, 7, 8})
    EXPECT_EQ(ui.menu().State(kRunMenu, item), kItemDisabled) << item;
  EXPECT_EQ(ui.menu().State(kFilesMenu, 1), kItemDisabled);
  for (int item : {kRunShellItem, kRunExitItem})
    EXPECT_EQ(ui.menu().State(kRunMenu, item), kItemEnabled);
  for (int item = 1; item <= 7; ++item) EXPECT_GE(ui.menu().State(kConfigMenu, item), 1);

  SetBookItemsEnabled(ui, true);
  EXPECT_EQ(ui.menu().State(kRunMenu, 8), kItemEnabled);
}

// A data drive whose directory is missing, or a file, is named as missing at the start and
// before the book list, rather than its books as absent.
TEST_F(Shell, AMissingDataDriveIsNamedBeforeAnyDialog) {
  WriteBytes("plain", {'x'});
  for (const char* target : {"gone", "plain"}) {
    SCOPED_TRACE(target);
    env["QUILLFIN_DRIVE_D"] = Path(target).string();
    ConfigRecord c = SampleConfig();
    c.expertMode = 2;
    c.dataDriveLetter = 'D';
    c.dataDrive = "D:";
    WriteConfigFile(c);
    term = RecordingTerminal();
    term.Push(Key::kEnter);
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(term.EverShown("The data drive D: is missing:")) << term.Dump();
    EXPECT_TRUE(term.EverShown(Path(target).string() + ", which"));
    EXPECT_FALSE(term.EverShown("is not present"));
    EXPECT_EQ(ui.menu().State(kRunMenu, 1), kItemDisabled);

    term = RecordingTerminal();
    term.Push(Key::kEnter);
    ChooseBook(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_TRUE(term.EverShown("The data drive D: is missing:"));
    EXPECT_FALSE(term.EverShown("Data Books"));
  }
}

TEST_F(Shell, AMissingConfigurationEndsTheProgramAndCreatesNothing) {
  EXPECT_EQ(RunProgram(ctx), 1);
  EXPECT_TRUE(term.EverShown("The parameter file QF50CNFG.PMS is not present on the"))
      << term.Dump();
  EXPECT_FALSE(std::filesystem::exists(Path(kConfigFileName)));
  EXPECT_FALSE(term.EverShown("Run"));
}

TEST_F(Shell, AShortConfigurationIsReportedAsDamagedAndLeftAsItWas) {
  std::vector<uint8_t> damaged(100, 'Q');
  WriteBytes(kConfigFileName, damaged);
  EXPECT_EQ(RunProgram(ctx), 1);
  EXPECT_TRUE(term.EverShown("damaged")) << term.Dump();
  EXPECT_TRUE(term.EverShown("only 100 of its 173")) << term.Dump();
  EXPECT_EQ(ReadBytes(kConfigFileName), damaged);
}

TEST_F(Shell, TheFirstChoiceRemovesBothStartWindowsLaterOnesTheReadyWindow) {
  Install();
  ASSERT_TRUE(program.Start());
  program.Dispatch(kConvert);
  ui.Present();
  EXPECT_FALSE(term.Shows(kTitleText, 9));
  EXPECT_FALSE(term.Shows(kHintText));
  EXPECT_TRUE(term.Shows(kReadyText, 12)) << term.Dump();
  EXPECT_EQ(ui.screen().At(8, 14), (Cell{234, 15, 1}));   // under the title window
  EXPECT_EQ(ui.screen().At(20, 18), (Cell{234, 15, 1}));  // under the hint window

  program.Dispatch(kConvert);
  EXPECT_EQ(term.TimesShown(kReadyText, 12), 1) << "the ready window stays put";
  EXPECT_NE(ui.FindWindow(2), nullptr);
  EXPECT_EQ(ui.FindWindow(1), nullptr);

  program.Dispatch({kRunMenu, kRunExitItem});
  EXPECT_TRUE(program.exitRequested());
  ui.Present();
  EXPECT_TRUE(term.Shows(kReadyText, 12));
}

TEST_F(Shell, AnItemWithNothingBehindItSaysSo) {
  Install();
  ASSERT_TRUE(program.Start());
  term.Push(Key::kEnter);
  program.Dispatch({kFilesMenu, 19});
  EXPECT_TRUE(term.EverShown("This command is not available in this version.")) << term.Dump();
  EXPECT_FALSE(program.exitRequested());
  ui.Present();
  EXPECT_TRUE(term.Shows(kReadyText, 12)) << term.Dump();
}

TEST_F(Shell, RunCommandsBlankTheEndOfTheMenuRow) {
  Install();
  ASSERT_TRUE(program.Start());
  PrintOnMenuRow(ctx, 75, "12345");
  program.Dispatch(kConvert);
  EXPECT_EQ(ui.screen().Text(1, 75, 5), "12345");
  program.Dispatch({kRunMenu, 1});
  EXPECT_EQ(ui.screen().Text(1, 75, 5), "     ");
  EXPECT_EQ(ui.screen().At(1, 75).bg, 3);
}

TEST_F(Shell, ColourAndMonochromeRepaintMoveTheCheckAndRepeatTheBookCheck) {
  WriteConfigFile(SampleConfig());  // no book
  term.Push({kEnter, kEnter});      // two of its alerts
  ASSERT_TRUE(program.Start());
  const std::string missing = "The default data file C:QF50BOOK.DEM";
  int alerts = term.TimesShown(missing);
  ASSERT_GE(alerts, 1);

  program.Dispatch({kConfigMenu, kConfigMonochromeItem});
  EXPECT_EQ(config.monochrome, -1);
  EXPECT_EQ(ConfigOnDisk().monochrome, -1);
  EXPECT_EQ(colours.desktopBack, 0);
  EXPECT_EQ(ui.screen().At(2, 2), (Cell{234, 15, 0}));
  EXPECT_EQ(ui.screen().At(1, 1).bg, 7);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigColourItem), kItemEnabled);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigMonochromeItem), kItemChecked);
  EXPECT_GT(term.TimesShown(missing), alerts);
  EXPECT_EQ(ui.menu().State(kRunMenu, 1), kItemDisabled);
  EXPECT_EQ(ui.screen().Text(1, 63, 5), "LPT1:");

  // The book appears: the same palette again repeats the check, which now enables the items.
  CreateEmptyBook("DEM");
  ui.screen().Put(5, 5, 'x', 1, 2);
  program.Dispatch({kConfigMenu, kConfigMonochromeItem});
  EXPECT_EQ(ui.screen().At(5, 5), (Cell{' ', 15, 0}));
  EXPECT_EQ(ui.menu().State(kRunMenu, 1), kItemEnabled);

  program.Dispatch({kConfigMenu, kConfigColourItem});
  EXPECT_EQ(config.monochrome, 0);
  EXPECT_EQ(ConfigOnDisk().monochrome, 0);
  EXPECT_EQ(ui.screen().At(2, 2), (Cell{234, 15, 1}));
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigColourItem), kItemChecked);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigMonochromeItem), kItemEnabled);
}

TEST_F(Shell, QuickKeysChooseEnabledItemsOnlyAndF8F9DoNothing) {
  WriteConfigFile(SampleConfig());  // no book: F1 to F7 are disabled
  term.Push(Key::kEnter);           // its alert
  ASSERT_TRUE(program.Start());
  term.Push({Event::F(8), Event::F(9), Event::F(1), Event::F(5), Event::F(7)});
  program.MainLoop();
  ui.Present();
  EXPECT_TRUE(term.Shows(kTitleText, 9)) << "nothing was dispatched";
}

TEST_F(Shell, AccessLettersAndQuickKeysChooseTheirItems) {
  Install();
  ASSERT_TRUE(program.Start());
  struct Case {
    std::vector<Event> keys;
    MenuChoice choice;
  };
  const Case cases[] = {
      {{Event::Alt('R'), Event::Char('x')}, {kRunMenu, kRunExitItem}},
      {{Event::Alt('R'), Event::Char('s')}, {kRunMenu, kRunShellItem}},
      {{Event::Alt('R'), Event::Char('f')}, {kRunMenu, 7}},
      {{Event::Alt('C'), Event::Char('d')}, {kConfigMenu, 4}},
      {{Event::Alt('C'), Event::Char('f')}, {kConfigMenu, 5}},
      {{Event::Alt('C'), Event::Char('m')}, {kConfigMenu, 3}},
      {{Event::Alt('F'), Event::Char('c')}, {kFilesMenu, 1}},
      {{Event::Alt('H'), Event::Char('p')}, {kHelpMenu, 1}},
      {{Event::Alt('H'), Event::Char('u')}, {kHelpMenu, 2}},
      {{Event::Alt('H'), Event::Char('m')}, {kHelpMenu, 4}},
      {{Event::Alt('H'), Event::Char('a')}, {kHelpMenu, 5}},
      {{Event::Alt('H'), Event::Char('q')}, {kHelpMenu, 6}},
      {{Event::F(6)}, {kRunMenu, 7}},
      {{Event::F(7)}, {kRunMenu, 8}},
      {{Event::F(10)}, {kRunMenu, kRunShellItem}},
      {{Event::Ctrl('X')}, {kRunMenu, kRunExitItem}},
  };
  for (const Case& c : cases) {
    for (const Event& e : c.keys) term.Push(e);
    std::optional<MenuChoice> got = ui.menu().ReadKey();
    ASSERT_TRUE(got.has_value()) << c.choice.menu << "," << c.choice.item;
    EXPECT_EQ(*got, c.choice) << c.choice.menu << "," << c.choice.item;
    EXPECT_EQ(term.Pending(), 0u);
  }
}

TEST_F(Shell, CtrlXEndsTheLoopAndTheEndWritesNothing) {
  Install();
  ASSERT_TRUE(program.Start());
  std::vector<uint8_t> onDisk = ReadBytes(kConfigFileName);
  config.vesselName = FitText("Changed in memory", 25);
  term.Push({Event::Ctrl('X'), Event::F(10)});
  program.MainLoop();
  EXPECT_TRUE(program.exitRequested());
  EXPECT_EQ(term.Pending(), 1u) << "the loop ended at Ctrl-X";
  program.End();
  EXPECT_EQ(ReadBytes(kConfigFileName), onDisk);
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) ASSERT_EQ(term.shown().At(r, c), (Cell{' ', 15, 0}));
}

TEST_F(Shell, AConfigCommandThatCannotSaveSaysSoAndGoesOn) {
  Install();
  ASSERT_TRUE(program.Start());
  std::filesystem::remove(Path(kConfigFileName));
  program.Dispatch({kConfigMenu, kConfigExpertItem});
  EXPECT_TRUE(term.EverShown("The settings cannot be saved")) << term.Dump();
  EXPECT_FALSE(std::filesystem::exists(Path(kConfigFileName)));
  EXPECT_EQ(config.expertMode, 2);
  ui.Present();
  EXPECT_TRUE(term.Shows(kReadyText, 12));
}

TEST_F(Shell, AWholeRunThroughTheMenus) {
  Install();
  // Config > Expert by its access letters, then Ctrl-X.
  term.Push({Event::Alt('C'), Event::Char('e'), Event::Ctrl('X')});
  EXPECT_EQ(RunProgram(ctx), 0);
  EXPECT_EQ(ConfigOnDisk().expertMode, 2);
  EXPECT_EQ(term.shown().At(12, 40), (Cell{' ', 15, 0}));
}

class CommandShellTest : public Shell {};

TEST_F(CommandShellTest, ReturnsToTheSameScreenCellForCell) {
  env["COMSPEC"] = "/bin/true";
  Install();
  ASSERT_TRUE(program.Start());
  program.Dispatch(kConvert);
  ui.Present();
  Screen before = ui.screen();
  CommandShell(ctx);
  EXPECT_EQ(term.suspends(), 1);
  EXPECT_EQ(term.resumes(), 1);
  EXPECT_TRUE(term.EverShown("Type exit to end the shell and return to the program.", 1));
  EXPECT_TRUE(ui.screen() == before) << term.Dump();
  EXPECT_TRUE(ui.mouseShown());
}

TEST_F(CommandShellTest, AnInterpreterThatCannotStartIsReported) {
  env["COMSPEC"] = (dir / "no-such-shell").string();
  Install();
  ASSERT_TRUE(program.Start());
  Screen before = ui.screen();
  CommandShell(ctx);
  EXPECT_TRUE(term.EverShown("could not be started")) << term.Dump();
  EXPECT_TRUE(term.EverShown("no-such-shell: No such file or")) << term.Dump();
  EXPECT_TRUE(ui.screen() == before);
  // The banner written to the terminal's own screen is cleared away again.
  EXPECT_EQ(term.clearsWhileSuspended(), 1);
}

}  // namespace
}  // namespace qf

#include <gtest/gtest.h>

#include "context_fixture.h"
#include "keys.h"
#include "platform/menu.h"
#include "program/menus.h"
#include "settings/commands.h"
#include "state/desktop.h"

namespace qf {
namespace {

class Settings : public ContextTest {
 protected:
  Settings() {
    config = testing::SampleConfig();
    config.expertMode = 2;
    CreateEmptyBook("DEM");
    ApplyColourScheme(ctx, Palette::kColour);
    PrintStatusFields(ctx);
  }
};

TEST_F(Settings, PrinterPortChoiceAndEscape) {
  term.Push({kRight, kEnter});
  ChoosePrinterPort(ctx);
  EXPECT_TRUE(term.EverShown("PRINTER PORT SELECTION"));
  EXPECT_EQ(config.printerPort, 2);
  EXPECT_EQ(config.printerPortName, "LPT2:");
  EXPECT_EQ(ui.screen().Text(1, 63, 5), "LPT2:");
  EXPECT_EQ(ui.screen().At(1, 67).bg, colours.menuBack);

  term.Push(Key::kEscape);
  ChoosePrinterPort(ctx);
  EXPECT_EQ(config.printerPort, 2);
  EXPECT_EQ(config.printerPortName, "LPT2:");
}

TEST_F(Settings, ExpertToggledTwiceIsAsBefore) {
  DefineMenus(ctx);
  ToggleExpert(ctx);
  EXPECT_EQ(config.expertMode, 1);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigExpertItem), kItemEnabled);
  ToggleExpert(ctx);
  EXPECT_EQ(config.expertMode, 2);
  EXPECT_EQ(ui.menu().State(kConfigMenu, kConfigExpertItem), kItemChecked);
}

// --- The drive list: C: is the current drive; here D: and E: follow it.
class DriveList : public Settings {
 protected:
  DriveList() {
    AddDrive('D');
    AddDrive('E');
  }
  // The list as shown while it waits for the first event.
  // The list as first shown, or as last shown.
  const Screen& ListScreen(bool last = false) const {
    const std::vector<Screen>& h = term.history();
    for (size_t i = 0; i < h.size(); ++i) {
      const Screen& s = last ? h[h.size() - 1 - i] : h[i];
      if (s.RowText(5).find("Select One") != std::string::npos) return s;
    }
    ADD_FAILURE() << "the list never showed";
    return term.shown();
  }
};

TEST_F(DriveList, ShowsAToEWithTheStoredDrivePreselected) {
  term.Push(Key::kEscape);
  ChooseDataDrive(ctx);
  const Screen& s = ListScreen();
  for (int i = 1; i <= 5; ++i) {
    std::string entry = std::string("Drive ") + static_cast<char>('A' + i - 1) + ":";
    EXPECT_EQ(s.Text(5 + i, 36, 8), entry) << i;
  }
  EXPECT_EQ(s.At(8, 36).fg, colours.highlight);   // C:
  EXPECT_EQ(s.At(9, 36).fg, colours.windowFore);  // D:
  EXPECT_EQ(s.At(6, 36).fg, colours.windowFore);  // A:, not set up, marked as such
  EXPECT_EQ(s.Text(6, 36, 11), "Drive A: --");
  EXPECT_EQ(s.Text(8, 36, 11), "Drive C:   ");
  EXPECT_NE(s.RowText(12).find("OK"), std::string::npos);
  EXPECT_EQ(s.At(13, 32).ch, 192);  // the frame's bottom row follows the OK row
  EXPECT_EQ(config.dataDrive, "C:");
}

struct DriveCase {
  const char* what;
  std::vector<Event> keys;
  const char* drive;  // after the keys and Enter
  friend void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.what; }
};

class DriveMoves : public DriveList, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveMoves, EndOnTheExpectedDrive) {
  for (const Event& e : GetParam().keys) term.Push(e);
  term.Push(Key::kEnter);
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDrive, GetParam().drive);
  EXPECT_EQ(config.dataDriveLetter, GetParam().drive[0]);
  EXPECT_EQ(ui.screen().Text(1, 69, 2), GetParam().drive);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DriveMoves,
    ::testing::Values(DriveCase{"Enter", {}, "C:"}, DriveCase{"DownTab", {kDown, kTab}, "E:"},
                      DriveCase{"DownStopsAtTheLast", {kDown, kDown, kDown, kDown}, "E:"},
                      DriveCase{"End", {kEnd}, "E:"},
                      // A: and B: are listed but not set up: choosing one keeps C:.
                      DriveCase{"HomeIsAnUnmappedA", {kHome, kEnter, kEnter, kDown, kDown}, "C:"},
                      DriveCase{"PgUpDown", {kPageUp, kDown, kEnter, kEnter, kDown}, "C:"},
                      DriveCase{"UpThenDown", {kUp, kUp, kUp, kDown, kDown, kDown}, "D:"},
                      DriveCase{"PgDnBackTab", {kPageDown, kBackTab}, "D:"},
                      DriveCase{"ClickOnE",
                                {Event::Mouse(Key::kMouseDown, 10, 37),
                                 Event::Mouse(Key::kMouseUp, 10, 37)},
                                "E:"},
                      DriveCase{"OtherKeysDoNothing", {Event::Char('x'), kLeft}, "C:"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DriveList, ADriveNotSetUpNamesItsVariableAndKeepsTheDrive) {
  term.Push({kHome, kEnter});
  term.Push({kEnter, kEnd, kEnter});  // OK, then E:
  ChooseDataDrive(ctx);
  EXPECT_TRUE(term.EverShown("Drive A: is not set up.")) << term.Dump();
  EXPECT_TRUE(term.EverShown("QUILLFIN_DRIVE_A names the directory it stands for."));
  EXPECT_TRUE(term.EverShown("The data drive stays C:."));
  EXPECT_EQ(config.dataDrive, "E:");
}

TEST_F(DriveList, EscapeChangesNothing) {
  term.Push({kHome, kEscape});
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDrive, "C:");
  EXPECT_EQ(config.dataDriveLetter, 'C');
  EXPECT_EQ(ui.screen().Text(1, 69, 2), "C:");
}

TEST_F(DriveList, AStoredLetterOutsideTheListSelectsNothing) {
  config.dataDriveLetter = 'Q';
  term.Push(Key::kEnter);
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDriveLetter, 'Q');
  for (int row = 6; row <= 10; ++row) EXPECT_NE(ListScreen().At(row, 36).fg, colours.highlight);

  term.Push({kDown, kDown, kDown, kEnter});  // from none to A:, B:, C:
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDrive, "C:");

  config.dataDriveLetter = 'Q';
  term.Push({kUp, kUp, kEnter});  // from none to E:, D:
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDrive, "D:");
}

TEST_F(DriveList, AListLongerThanTheScreenScrolls) {
  for (char d = 'F'; d <= 'T'; ++d) AddDrive(d);  // A to T: 20 entries, 17 shown
  term.Push({kEnd, kEscape});
  ChooseDataDrive(ctx);
  const Screen& last = ListScreen(/*last=*/true);
  EXPECT_EQ(last.Text(6, 36, 8), "Drive D:");
  EXPECT_EQ(last.Text(22, 36, 8), "Drive T:");
  EXPECT_EQ(last.At(22, 36).fg, colours.highlight);
  EXPECT_EQ(last.At(25, 32).ch, 192);  // the frame's last row is the screen's

  term.Push(
      {kEnd, Event::Mouse(Key::kMouseDown, 6, 37), Event::Mouse(Key::kMouseUp, 6, 37), kEnter});
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDrive, "D:");
}

TEST_F(Settings, TheProbeStopsAtTheFirstMissingLetter) {
  AddDrive('E');  // D: is missing, so E: is not reached
  term.Push({kEnd, kEnter});
  ChooseDataDrive(ctx);
  EXPECT_EQ(config.dataDrive, "C:");
}

// --- Personalization.
class Personalization : public Settings {
 protected:
  Personalization() {
    config.vesselName = FitText("Sea Hawk", 25);
    config.captain = FitText("  Ahab", 25);
    config.telephoneMin = FitText("555-0100", 12);
  }
  const Screen& FormScreen() const {
    for (const Screen& s : term.history())
      if (s.RowText(4).find("Personalization") != std::string::npos) return s;
    ADD_FAILURE() << "the form never showed";
    return term.shown();
  }
};

TEST_F(Personalization, ShowsTrimmedValuesAndSavesThemBlankPadded) {
  term.Push({kBackTab, kBackTab, kEnter});
  ConfigRecord before = config;
  EditPersonalization(ctx);
  const Screen& s = FormScreen();
  EXPECT_EQ(s.Text(6, 18, 29), "     Name of Vessel: Sea Hawk");
  EXPECT_EQ(s.Text(8, 39, 5), "Ahab ");
  EXPECT_EQ(s.At(6, 39).bg, colours.editBack);
  EXPECT_EQ(config.vesselName, before.vesselName);
  EXPECT_EQ(config.captain, FitText("Ahab", 25));
  EXPECT_EQ(config.vesselRegistration, std::string(10, ' '));
  EXPECT_FALSE(term.EverShown("USER PERSONALIZATION")) << "expert mode 2 shows no explanation";
}

TEST_F(Personalization, TypedValuesKeepLeadingBlanksAndFitTheirWidth) {
  config.expertMode = 1;
  term.Push(Key::kEnter);  // the explanation box
  term.Push({kDown, kDown});
  term.Type("  R-123");
  term.Push({kDown, kDown, kEnd});
  term.Type("12345678");       // the telephone field holds 12 characters
  term.Push({kDown, kEnter});  // to Save, and save
  int beeps = term.beeps();
  EditPersonalization(ctx);
  EXPECT_TRUE(term.EverShown("USER PERSONALIZATION"));
  EXPECT_EQ(config.vesselRegistration, "  R-123   ");
  EXPECT_EQ(config.telephoneMin, "555-01001234");
  EXPECT_EQ(term.beeps(), beeps + 4);
}

struct FormCase {
  const char* what;
  std::vector<Event> keys;
  bool saved;
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }
};

class PersonalizationEnds : public Personalization,
                            public ::testing::WithParamInterface<FormCase> {};

TEST_P(PersonalizationEnds, SavesOnlyOnSave) {
  term.Push(Key::kHome);
  term.Type("X");  // into the vessel name
  for (const Event& e : GetParam().keys) term.Push(e);
  EditPersonalization(ctx);
  EXPECT_EQ(TrimText(config.vesselName), GetParam().saved ? "XSea Hawk" : "Sea Hawk");
}

INSTANTIATE_TEST_SUITE_P(
    Focus, PersonalizationEnds,
    ::testing::Values(
        FormCase{"EscapeInAField", {kEscape}, false},
        FormCase{"EnterThroughTheFields", {kEnter, kEnter, kEnter, kEnter, kEnter, kEnter}, true},
        FormCase{"BackTabFromField1IsCancel", {kBackTab, kEnter}, false},
        FormCase{"RightOnSaveIsCancel", {kBackTab, kBackTab, kRight, kEnter}, false},
        FormCase{"TabFromCancelIsField1",
                 {kBackTab, kTab, kUp, kTab, kTab, kTab, kTab, kTab, kEnter},
                 true},
        FormCase{"UpOnSaveIsField5", {kBackTab, kBackTab, kUp, kEnter, kEnter}, true},
        FormCase{"ClickOnSave",
                 {Event::Mouse(Key::kMouseDown, 18, 29), Event::Mouse(Key::kMouseUp, 18, 29)},
                 true},
        FormCase{"ClickOnCancel",
                 {Event::Mouse(Key::kMouseDown, 18, 50), Event::Mouse(Key::kMouseUp, 18, 50)},
                 false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qf

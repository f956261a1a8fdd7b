#include "dialogs/requests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keys.h"
#include "loran/chain_table.h"
#include "platform/headless_terminal.h"
#include "platform/ui.h"
#include "state/colour_scheme.h"
#include "state/config_record.h"

namespace qf {
namespace {

// Keeps every screen it was shown, so a test can ask what a dialog put up along the way.
class RecordingTerminal : public HeadlessTerminal {
 public:
  void Present(const Screen& screen) override {
    HeadlessTerminal::Present(screen);
    frames_.push_back(Dump());
  }
  bool EverShowed(std::string_view text) const {
    for (const std::string& frame : frames_)
      if (frame.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<std::string> frames_;
};

// The chain window lists the lines as one column; a name spelt longer must not push it out.
TEST(ChainChoices, LinesKeepTheirWidthAndSpellThePlaces) {
  std::string names;
  for (const ChainChoice& chain : kChainChoices) {
    EXPECT_EQ(chain.line.size(), 27u) << chain.line;
    names += std::string(chain.line) + "|";
  }
  for (const char* place :
       {"5970 - Old Southeast ", "7990 - Mediterranean Sea ", "9980 - Icelandic Sea "})
    EXPECT_NE(names.find(place), std::string::npos) << place;
}

class LoranDialogs : public ::testing::Test {
 protected:
  void Keys(std::initializer_list<Key> keys) {
    for (Key k : keys) term.Push(k);
  }

  RecordingTerminal term;
  Ui ui{term};
  ConfigRecord config;
  ColourScheme colours = kColourPalette;
};

TEST(CorrectionHundredths, EveryTypedHundredthIsKept) {
  for (int h = -18000; h <= 18000; ++h) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", h / 100.0);
    ASSERT_EQ(CorrectionHundredths(text), h) << text;
  }
  EXPECT_EQ(CorrectionHundredths("2.999"), 299);  // cut, not rounded
  EXPECT_EQ(CorrectionHundredths("180.01"), std::nullopt);
  EXPECT_EQ(CorrectionHundredths("-999"), std::nullopt);
}

TEST_F(LoranDialogs, MagneticCorrectionTyped) {
  struct Case {
    const char* typed;
    int16_t stored;
    bool refused;  // the alert, OK, then Escape keeps the old value
  } cases[] = {{"-5.55", -555, false},  {"2.999", 299, false}, {"abc", 4321, true},
               {"nan", 4321, true},     {"1.5x", 4321, true},  {" 1.13", 113, false},
               {"-180", -18000, false}, {"2,5", 250, false}};
  for (const Case& c : cases) {
    config.correctionHundredths = 4321;
    term.Type(c.typed);
    term.Push(Key::kEnter);
    if (c.refused) term.Push({kEnter, kEscape});
    AskMagneticCorrection(ui, config, colours);
    EXPECT_EQ(config.correctionHundredths, c.stored) << c.typed;
    EXPECT_TRUE(term.ScriptDone());
  }
  EXPECT_EQ(term.Text(8, 25, 31), "REQUEST FOR MAGNETIC CORRECTION");
  EXPECT_EQ(term.shown().At(17, 37).bg, colours.editBack);  // the field, row 10 column 23
}

TEST_F(LoranDialogs, MagneticCorrectionEscapeKeepsTheOldValue) {
  config.correctionHundredths = -250;
  term.Type("12");
  term.Push(Key::kEscape);
  AskMagneticCorrection(ui, config, colours);
  EXPECT_EQ(config.correctionHundredths, -250);
}

TEST_F(LoranDialogs, MagneticCorrectionOutOfRangeIsAskedAgain) {
  term.Type("181");
  Keys({Key::kEnter, Key::kEnter});  // the alert's OK
  term.Type("-2.5");
  term.Push(Key::kEnter);
  AskMagneticCorrection(ui, config, colours);
  EXPECT_TRUE(term.EverShowed("CORRECTION OUT OF RANGE"));
  EXPECT_EQ(config.correctionHundredths, -250);
  EXPECT_TRUE(term.ScriptDone());
}

TEST_F(LoranDialogs, FileNameIsUpperCasedOrNothingOnEscape) {
  term.Type("a:old\\location.dat");
  term.Push(Key::kEnter);
  EXPECT_EQ(AskFileName(ui, colours), "A:OLD\\LOCATION.DAT");
  EXPECT_EQ(term.Text(14, 30, 21), "[drive][path]filename");

  term.Type("x.dat");
  term.Push(Key::kEscape);
  EXPECT_EQ(AskFileName(ui, colours), std::nullopt);
}

TEST_F(LoranDialogs, TripletErrorNamesTheTriplet) {
  term.Push(Key::kEnter);
  ShowTripletError(ui, "9960WW");
  EXPECT_TRUE(term.EverShowed("9960WW"));
  EXPECT_TRUE(term.EverShowed("ERROR: 40560-NO TRIPLET."));
}

// Keys from the preselected 7980 in the chain window, then in the pair window.
TEST_F(LoranDialogs, ChooseTripletByKeys) {
  const Event enter = kEnter, up = kUp, down = kDown, left = kLeft, right = kRight, tab = kTab,
              backTab = kBackTab, space = Event::Char(' ');
  struct Case {
    const char* what;
    std::vector<Event> keys;
    int chainIndex;
    const char *gri, *chainName, *secondaries;
    bool pairWindow;
  } cases[] = {
      {"defaults", {enter, enter}, 8, "7980", "Southeast USA       ", "WY", true},
      {"next keys wrap from the last chain to the first",
       {down, right, tab, space, down, down, down, down, enter},
       1,
       "4990",
       "Central Pacific     ",
       "XY",
       false},
      {"previous keys wrap from the first chain to the last, and from the first pair",
       {up, backTab, left, up, backTab, left, up, up, enter, left, enter},
       15,
       "9990",
       "North Pacific       ",
       "YZ",
       true},
      {"next keys wrap from the last pair to the first",
       {down, enter, tab, space, right, enter},
       9,
       "7990",
       "Mediterranean Sea   ",
       "YX",
       true},
      {"a six-pair chain",
       {down, down, down, down, enter, up, enter},
       12,
       "9960",
       "Northeast US        ",
       "YZ",
       true},
  };
  for (const Case& c : cases) {
    RecordingTerminal fresh;
    Ui freshUi{fresh};
    for (const Event& e : c.keys) fresh.Push(e);
    ConfigRecord cfg;
    ChooseTriplet(freshUi, cfg, colours);
    EXPECT_EQ(cfg.chainIndex, c.chainIndex) << c.what;
    EXPECT_EQ(cfg.gri, c.gri) << c.what;
    EXPECT_EQ(cfg.chainName, c.chainName) << c.what;
    EXPECT_EQ(cfg.secondary1 + cfg.secondary2, c.secondaries) << c.what;
    EXPECT_EQ(fresh.EverShowed("Secondary Pairs"), c.pairWindow) << c.what;
    EXPECT_TRUE(fresh.ScriptDone()) << c.what;
    EXPECT_EQ(freshUi.screen().Text(1, 55, 4), c.gri) << c.what;  // the triplet status field
  }
}

TEST_F(LoranDialogs, FixedPairChainsShowNoPairWindow) {
  // From 7980 at position 8: 4990 is 1, 7930 is 5, 7960 is 6, 9980 is 14.
  struct Case {
    int ups, downs;
    const char* secondaries;
  } cases[] = {{7, 0, "XY"}, {3, 0, "WX"}, {2, 0, "XY"}, {0, 6, "WX"}};
  for (const Case& c : cases) {
    RecordingTerminal fresh;
    Ui freshUi{fresh};
    for (int i = 0; i < c.ups; ++i) fresh.Push(Key::kUp);
    for (int i = 0; i < c.downs; ++i) fresh.Push(Key::kDown);
    fresh.Push(Key::kEnter);
    ConfigRecord cfg;
    ChooseTriplet(freshUi, cfg, colours);
    EXPECT_EQ(cfg.secondary1 + cfg.secondary2, c.secondaries) << cfg.gri;
    EXPECT_FALSE(fresh.EverShowed("Secondary Pairs")) << cfg.gri;
  }
}

TEST_F(LoranDialogs, ChooseTripletByMouse) {
  // Chain window interior from row 5, column 45: 9960 is button 12, OK at row 16 column 12.
  term.Click(5 + 11, 45 + 2);
  term.Click(5 + 15, 45 + 13);
  // Pair window interior from row 8, column 50: "X and W" is button 2, OK at row 8 column 6.
  term.Click(8 + 1, 50 + 2);
  term.Click(8 + 7, 50 + 6);
  ChooseTriplet(ui, config, colours);
  EXPECT_EQ(config.TripletCode(), "9960XW");
  EXPECT_EQ(config.chainIndex, 12);
}

TEST_F(LoranDialogs, CancelledChainWindowKeepsThePreviousChain) {
  config.chainIndex = 12;
  config.gri = "9960";
  config.chainName = "Northeast US        ";
  config.secondary1 = "X";
  config.secondary2 = "W";
  Keys({Key::kDown, Key::kEscape, Key::kDown, Key::kEnter});
  ChooseTriplet(ui, config, colours);
  EXPECT_EQ(config.chainIndex, 12);
  EXPECT_EQ(config.chainName, "Northeast US        ");
  EXPECT_TRUE(term.EverShowed("Z and X"));  // 9960's pairs were offered
  EXPECT_EQ(config.TripletCode(), "9960XW");

  // Cancelling the pair window too leaves the letters as they were.
  Keys({Key::kEscape, Key::kDown, Key::kEscape});
  ChooseTriplet(ui, config, colours);
  EXPECT_EQ(config.TripletCode(), "9960XW");

  // An opened book changes the designator but not chainIndex: the pairs follow the designator,
  // not the fixed pair of the 7930 chosen before.
  config.chainIndex = 5;
  Keys({Key::kEscape, Key::kDown, Key::kDown, Key::kDown, Key::kEnter});
  ChooseTriplet(ui, config, colours);
  EXPECT_EQ(config.TripletCode(), "9960YX");
  EXPECT_TRUE(term.ScriptDone());
}

}  // namespace
}  // namespace qf

// The triplet choice: the chain window, then the pair window of the chosen chain.
#include "dialogs/requests.h"

#include <algorithm>

#include "loran/chain_table.h"
#include "platform/window.h"
#include "state/colour_scheme.h"
#include "state/config_record.h"
#include "state/desktop.h"

namespace qf {

namespace {

constexpr int kDefaultChain = 8;  // 7980
constexpr int kChainOk = 16, kPairOk = 7;

// Keys that move the selection of a one-of-many window, and which way.
struct StepKey {
  Key key;
  int step;
};
constexpr StepKey kStepKeys[] = {
    {Key::kUp, -1},  {Key::kLeft, -1}, {Key::kBackTab, -1},
    {Key::kDown, 1}, {Key::kRight, 1}, {Key::kTab, 1},
};

int StepOf(const DialogEvent& e) {
  // Space moves on like Tab; the toolkit also reports it as a press of the focused box.
  if (e.input.IsChar(' ')) return 1;
  for (const StepKey& k : kStepKeys)
    if (e.IsKey(k.key)) return k.step;
  return 0;
}

// Check boxes 1..count used as one of many, with an OK button: the chosen number, or nothing
// when Escape cancels. The move keys wrap from one end to the other.
std::optional<int> RunSelection(Window& w, int count, int okId, int selected) {
  auto select = [&](int n) {
    w.SetChecked(selected, false);
    selected = n;
    w.SetChecked(selected, true);
    w.SetFocus(Button(selected));
  };
  select(selected);
  for (;;) {
    DialogEvent e = w.NextEvent();
    if (e.IsKey(Key::kEnter)) return selected;
    if (e.IsKey(Key::kEscape)) return std::nullopt;
    if (int step = StepOf(e)) {
      select((selected - 1 + step + count) % count + 1);
    } else if (e.kind == DialogEvent::kButton) {
      if (e.id == okId) return selected;
      if (e.id >= 1 && e.id <= count) select(e.id);
    }
  }
}

WindowSpec ChoiceSpec(const Rect& interior, std::string title, const ColourScheme& colours) {
  return {interior, FrameStyle::kSingle, std::move(title), true, WindowColoursOf(colours)};
}

void ChooseChain(Ui& ui, ConfigRecord& config, const ColourScheme& colours) {
  Window w(ui, 3, ChoiceSpec({5, 45, 20, 75}, "Loran Chains", colours));
  for (int n = 1; n <= int(kChainChoices.size()); ++n) {
    std::string_view line = kChainChoices[n - 1].line;
    w.AddCheckBox(n, n, 2, line.substr(0, 4), false);
    w.Print(n, 11, line.substr(line.size() - 20));
  }
  w.AddButton(kChainOk, 16, 12, "OK");
  std::optional<int> chosen = RunSelection(w, int(kChainChoices.size()), kChainOk, kDefaultChain);
  w.Close();
  if (!chosen) return;
  std::string_view line = kChainChoices[*chosen - 1].line;
  config.chainIndex = int16_t(*chosen);
  config.gri = line.substr(0, 4);
  config.chainName = line.substr(7, 20);
  ui.screen().Print(1, StatusFields::kTripletColumn, config.gri, colours.menuFore,
                    colours.menuBack);
}

// The pairs are those of the chain whose designator the triplet carries. chainIndex names the
// same chain once one is chosen here, but opening a book changes only the designator, and
// letters from another chain would make a triplet nobody chose.
void ChoosePair(Ui& ui, ConfigRecord& config, const ColourScheme& colours) {
  auto it = std::find_if(kChainChoices.begin(), kChainChoices.end(),
                         [&](const ChainChoice& c) { return c.line.substr(0, 4) == config.gri; });
  if (it == kChainChoices.end()) return;
  const ChainChoice& chain = *it;
  std::string_view label = chain.pairs[0];
  if (!chain.fixedPair) {
    Window w(ui, 3, ChoiceSpec({8, 50, 15, 65}, "Secondary Pairs", colours));
    for (int i = 1; i <= chain.pairCount; ++i) w.AddCheckBox(i, i, 2, chain.pairs[i - 1], false);
    w.AddButton(kPairOk, 8, 6, "OK");
    std::optional<int> chosen = RunSelection(w, chain.pairCount, kPairOk, 1);
    if (!chosen) return;
    label = chain.pairs[*chosen - 1];
  }
  config.secondary1 = std::string(1, label.front());
  config.secondary2 = std::string(1, label.back());
}

}  // namespace

void ChooseTriplet(Ui& ui, ConfigRecord& config, const ColourScheme& colours) {
  Window w(ui, 2, ChoiceSpec({5, 5, 20, 36}, "Loran Chain", colours));
  w.Locate(2, 2);
  w.WriteWrapped(
      "    Each data file can only contain waypoints for a single LORAN TRIPLET."
      " A LORAN TRIPLET consists of the LORAN master station and any two"
      " secondary stations in the same chain.");
  w.WriteWrapped(
      "   First select the Loran chain appropriate for the data you will enter"
      " into this new file from the list on the right.");
  ChooseChain(ui, config, colours);
  w.WriteWrapped("    Now select the pair of secondary stations you will be using.");
  ChoosePair(ui, config, colours);
}

}  // namespace qf

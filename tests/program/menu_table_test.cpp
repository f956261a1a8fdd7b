#include "program/menu_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "help/help.h"
#include "state/desktop.h"

namespace qf {
namespace {

// A new row must not shadow another, steal a quick key, or lead nowhere.
TEST(MenuTable, EveryRowIsOneChoiceThatLeadsSomewhere) {
  std::set<std::pair<int, int>> choices;
  std::set<std::pair<int, int>> quickKeys;
  std::set<int> titled;
  for (const MenuRow& row : MenuTable()) {
    SCOPED_TRACE(std::to_string(row.menu) + "," + std::to_string(row.item) + " " + row.text);
    EXPECT_TRUE(choices.insert({row.menu, row.item}).second) << "defined twice";
    if (row.item == 0) {
      titled.insert(row.menu);
      continue;
    }
    EXPECT_TRUE(titled.count(row.menu)) << "an item before its menu's title";
    if (row.quickKey.key != Key::kNone) {
      EXPECT_TRUE(quickKeys.insert({static_cast<int>(row.quickKey.key), row.quickKey.ch}).second)
          << "quick key taken";
    }
    const bool separator = std::string(row.text) == "-";
    const bool exit = row.menu == kRunMenu && row.item == kRunExitItem;
    EXPECT_EQ(separator || exit, !row.run && row.help == 0) << "what choosing it does";
    if (row.help != 0) {
      auto boxes = HelpBoxes();
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                              [&](const HelpBox& b) { return b.item == row.help; }));
    }
  }
}

}  // namespace
}  // namespace qf

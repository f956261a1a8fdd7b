#include "help/help.h"

#include <gtest/gtest.h>

#include <set>

#include "context_fixture.h"
#include "platform/ui.h"

namespace qf {

void PrintTo(const HelpBox& box, std::ostream* os) {
  *os << "Help item " << box.item;
}

namespace {

TEST(HelpBoxes, EveryTextFitsItsBoxAboveTheButtonRow) {
  std::set<int> items;
  for (const HelpBox& box : HelpBoxes()) {
    items.insert(box.item);
    EXPECT_LE(static_cast<int>(box.lines.size()), box.interior.rows() - 1) << box.item;
    for (std::string_view line : box.lines)
      EXPECT_LE(static_cast<int>(line.size()), box.interior.cols()) << box.item << ": " << line;
  }
  EXPECT_EQ(items, (std::set<int>{1, 2, 4, 5, 6}));
}

class ShowHelpTest : public ContextTest, public ::testing::WithParamInterface<HelpBox> {};

TEST_P(ShowHelpTest, ShowsEachLineInPlaceAndClosesOnEscape) {
  const HelpBox& box = GetParam();
  ui.screen().Fill({1, 1, 25, 80}, '.', 1, 2);
  Screen before = ui.screen();
  term.Push(Key::kEscape);
  ShowHelp(ui, box.item);

  ASSERT_FALSE(term.history().empty());
  const Screen& shown = term.history().front();
  for (size_t i = 0; i < box.lines.size(); ++i)
    EXPECT_EQ(shown.Text(box.interior.top + static_cast<int>(i), box.interior.left,
                         static_cast<int>(box.lines[i].size())),
              box.lines[i])
        << "line " << i + 1;
  EXPECT_NE(shown.RowText(box.interior.bottom).find("OK"), std::string::npos);
  EXPECT_TRUE(ui.screen() == before);
}

INSTANTIATE_TEST_SUITE_P(Items, ShowHelpTest,
                         ::testing::ValuesIn(HelpBoxes().begin(), HelpBoxes().end()),
                         [](const auto& info) { return "Item" + std::to_string(info.param.item); });

}  // namespace
}  // namespace qf

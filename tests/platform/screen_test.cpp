#include "platform/screen.h"

#include <gtest/gtest.h>

namespace qf {
namespace {

TEST(Screen, PrintIsCutAtTheRightEdgeAndRestoreIsExact) {
  Screen s;
  s.Print(3, 77, "ABCDEFG", 14, 1);
  EXPECT_EQ(s.Text(3, 77, 4), "ABCD");
  EXPECT_EQ(s.At(3, 80), (Cell{'D', 14, 1}));

  Screen before = s;
  SavedCells saved = s.Save({2, 70, 4, 80});
  s.Fill({1, 1, 25, 80}, 'x', 2, 3);
  s.Restore(saved);
  for (int r = 2; r <= 4; ++r)
    for (int c = 70; c <= 80; ++c) EXPECT_EQ(s.At(r, c), before.At(r, c)) << r << "," << c;
  EXPECT_EQ(s.At(1, 1).ch, 'x');
}

TEST(Screen, OffScreenWritesAreIgnored) {
  Screen s;
  Screen before = s;
  s.Put(0, 1, 'x', 1, 1);
  s.Put(26, 1, 'x', 1, 1);
  s.Put(1, 81, 'x', 1, 1);
  EXPECT_EQ(s, before);
  EXPECT_EQ(s.At(0, 0).ch, ' ');
}

}  // namespace
}  // namespace qf

// Files: Import TDs, scripted on the headless terminal.
#include "files/commands.h"

#include "books/commands.h"
#include "keys.h"
#include "state/book_fixture.h"

namespace qf {
namespace {

class ImportTdsTest : public BookTest {
 public:
  void SetUp() override { WriteBook({}); }
  void WriteList(const std::string& text) {
    WriteBytes("LIST.CSV", std::vector<uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(ImportTdsTest, PagesAreThoseAddGivesForTheSameTdsByteForByte) {
  // Add, typed by TDs.
  term.Push(kEnter);  // LORAN
  for (const char* f : {"14244.97", "44816.14", "EGMONT"}) {
    term.Type(f);
    term.Push(kEnter);
  }
  for (int i = 0; i < 8; ++i) term.Push(kEnter);  // the other fields, empty
  term.Push(kEnter);                              // ADD RECORD
  term.Push({kTab, kEnter});                      // No More
  AddWaypoints(ctx);
  ASSERT_TRUE(term.ScriptDone());
  ASSERT_EQ(ControlOnDisk().lastRecord, 2);

  // The same TDs in shorthand from a list: the page is there already, so the preview offers
  // nothing new unless Import All is chosen, and Enter alone leaves the book.
  WriteList("name;W;Y\nEGMONT;4 244.97;4816,14\n");
  term.Type("list.csv");
  term.Push({kEnter, kEnter});
  ImportTds(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_TRUE(term.Shows("0 rows to import, 1 in the book already.")) << term.Dump();
  EXPECT_TRUE(term.Shows("Line 2: EGMONT")) << term.Dump();
  ASSERT_EQ(ControlOnDisk().lastRecord, 2);
  term.Type("list.csv");
  term.Push(kEnter);
  term.Push({kLeft, kEnter});  // Import All
  term.Push(kEnter);           // the closing alert
  ImportTds(ctx);
  EXPECT_TRUE(term.ScriptDone());
  ASSERT_EQ(ControlOnDisk().lastRecord, 3);
  EXPECT_EQ(EncodePage(PageOnDisk(3)), EncodePage(PageOnDisk(2)));
}

TEST_F(ImportTdsTest, ThePreviewMarksRepairsListsRefusalsAndCancelWritesNothing) {
  WriteList("name,W,Y\nA,14244.97,4816.14\nB,744.97,44816.14\n");
  const std::vector<uint8_t> before = ReadBytes(BookFile());
  term.Type("LIST.CSV");
  term.Push(kEnter);
  term.Push({kTab, kEnter});  // Cancel
  ImportTds(ctx);
  EXPECT_TRUE(term.ScriptDone());
  // The preview as it was left.
  const std::string screen = term.Dump();
  EXPECT_NE(screen.find("    2  A                    14244.97  44816.14*"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Not imported:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Line 3: TD1 (7980W) \"744.97\" could be 11744.97,"), std::string::npos)
      << screen;
  EXPECT_TRUE(term.Shows("1 row to import, 1 with repaired values (*), 1 refused."));
  EXPECT_EQ(ReadBytes(BookFile()), before);
}

// Shorthand the list leaves open is settled by leading digits typed in the preview: Enter in a
// field reads the list again with them.
TEST_F(ImportTdsTest, LeadingDigitsTypedInThePreviewCompleteShorthand) {
  WriteList("name,W,Y\nA,244.97,816.14\n");
  term.Type("LIST.CSV");
  term.Push(kEnter);
  term.Push(kTab);  // from OK to the TD1 field
  term.Type("14");
  term.Push(kTab);
  term.Type("44");
  term.Push(kEnter);
  term.Push({kTab, kEnter});  // Import
  term.Push(kEnter);          // the closing alert
  ImportTds(ctx);
  EXPECT_TRUE(term.ScriptDone()) << term.Dump();
  ASSERT_EQ(ControlOnDisk().lastRecord, 2);
  EXPECT_EQ(PageOnDisk(2).td1, 14244.97);
  EXPECT_EQ(PageOnDisk(2).td2, 44816.14);
}

TEST_F(ImportTdsTest, AFileWithoutTdColumnsOrMissingIsRefusedWithItsReason) {
  WriteList("name,depth\nA,12\n");
  term.Type("LIST.CSV");
  term.Push(kEnter);
  term.Push(kEscape);  // stops the loop after the alert is seen
  ImportTds(ctx);
  EXPECT_TRUE(term.Shows("has no TD columns")) << term.Dump();
  term.Push(kEnter);
  ImportTds(ctx);
  term.Type("NONE.CSV");
  term.Push({kEnter, kEscape});
  ImportTds(ctx);
  EXPECT_TRUE(term.Shows("NONE.CSV cannot be read:")) << term.Dump();
  EXPECT_EQ(ControlOnDisk().lastRecord, 1);
}

}  // namespace
}  // namespace qf

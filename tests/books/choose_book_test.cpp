// Config: Data File: the book list, the format check and the creation of a new book.
#include "books/choose_book.h"
#include "books/commands.h"
#include "keys.h"
#include "state/book_fixture.h"
#include "state/desktop.h"

namespace qf {
namespace {

class ChooseBookTest : public BookTest {
 public:
  // Books QF50BOOK.B01 to QF50BOOK.Bnn, each a valid empty book.
  void MakeBooks(int n) {
    BookControlRecord c = Control();
    for (int i = 1; i <= n; ++i) {
      auto bytes = EncodeControl(c);
      WriteBytes("QF50BOOK.B" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                 {bytes.begin(), bytes.end()});
    }
  }
  // The list rows as shown, screen rows 6 to 15 from column 34, and the highlighted entry.
  std::vector<std::string> ShownEntries() const {
    std::vector<std::string> rows;
    for (int r = 6; r <= 15; ++r) {
      std::string t = Trim(term.Text(r, 34, 12));
      if (!t.empty()) rows.push_back(t);
    }
    return rows;
  }
  std::string Highlighted() const {
    for (int r = 6; r <= 15; ++r)
      if (term.shown().At(r, 34).fg == colours.highlight) return Trim(term.Text(r, 34, 12));
    return {};
  }
};

std::string BookName(int i) {
  return "QF50BOOK.B" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

TEST_F(ChooseBookTest, ThreeBooksShowFourEntriesWithoutScrolling) {
  MakeBooks(3);
  struct Case {
    std::vector<Event> keys;
    std::string selected;
  } cases[] = {
      {{kPageDown}, "Make Another"},
      {{kPageDown, kPageUp}, BookName(1)},
      {{kEnd, kDown}, "Make Another"},
      {{kTab, kTab, kBackTab}, BookName(2)},
  };
  for (const Case& c : cases) {
    for (const Event& e : c.keys) term.Push(e);
    term.Push(kEscape);  // the screen stays as presented before it
    ChooseBook(ctx);
    EXPECT_EQ(ShownEntries(),
              (std::vector<std::string>{BookName(1), BookName(2), BookName(3), "Make Another"}));
    EXPECT_EQ(Highlighted(), c.selected);
  }
  EXPECT_EQ(config.bookSuffix, "TST");
}

TEST_F(ChooseBookTest, FifteenBooksScrollTenAtATime) {
  MakeBooks(15);
  auto keys = [](Key k, int n) { return std::vector<Event>(n, Event::Of(k)); };
  auto range = [](int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(i == 16 ? "Make Another" : BookName(i));
    return v;
  };
  struct Case {
    const char* what;
    std::vector<Event> keys;
    int from, to, selected;
  } cases[] = {
      {"Down from entry 10", keys(Key::kDown, 10), 2, 11, 11},
      {"End", keys(Key::kEnd, 1), 7, 16, 16},
      {"PgDn from entry 3",
       [&] {
         auto k = keys(Key::kDown, 2);
         k.push_back(kPageDown);
         return k;
       }(),
       4, 13, 13},
      {"PgDn from entry 8",
       [&] {
         auto k = keys(Key::kDown, 7);
         k.push_back(kPageDown);
         return k;
       }(),
       7, 16, 16},
      {"End then Home", {kEnd, kHome}, 1, 10, 1},
      {"End then PgUp", {kEnd, kPageUp}, 6, 15, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Event& e : c.keys) term.Push(e);
    term.Push(kEscape);
    ChooseBook(ctx);
    EXPECT_EQ(ShownEntries(), range(c.from, c.to));
    EXPECT_EQ(Highlighted(), range(c.selected, c.selected)[0]);
  }
}

TEST(BookListView, MouseSelectionsThatNameNoEntryAreIgnored) {
  BookListView v = BookListView::Start(4);
  DialogEvent track;
  track.kind = DialogEvent::kScrollTrack;
  track.id = 3;
  track.position = 1;  // 1 x 4 / 10 rounds to 0
  v.Apply(track);
  EXPECT_EQ(v.selected, 1);
  track.position = 6;  // 2.4
  v.Apply(track);
  EXPECT_EQ(v.selected, 2);
  DialogEvent click;
  click.kind = DialogEvent::kArea;
  click.id = 4;
  click.row = 7;  // below the last entry
  v.Apply(click);
  EXPECT_EQ(v.selected, 2);
  click.row = 4;
  v.Apply(click);
  EXPECT_EQ(v.selected, 4);
}

TEST(Suffix, AcceptedOnlyWhenThreeLettersOrDigitsNewAndUnreserved) {
  const std::vector<std::string> books = {"QF50BOOK.DEM", "QF50BOOK.X1"};
  struct Case {
    const char* typed;
    std::optional<std::string> taken;
  } cases[] = {
      {"a1b", "A1B"},        {"ab", std::nullopt},  {"", std::nullopt},    {"new", std::nullopt},
      {"Asc", std::nullopt}, {"dem", std::nullopt}, {"a b", std::nullopt}, {"a.b", std::nullopt},
      {"*", std::nullopt},   {"ZZ9", "ZZ9"},
  };
  for (const Case& c : cases) EXPECT_EQ(AcceptableSuffix(c.typed, books), c.taken) << c.typed;
  EXPECT_EQ(SuffixOf("QF50BOOK.X1"), ".X1");
}

TEST_F(ChooseBookTest, AFileThatIsNoBookKeepsTheCurrentBook) {
  MakeBooks(1);
  WriteBytes("QF50BOOK.BAD", std::vector<uint8_t>(128, 'x'));
  // A book by content, but its two-character extension is no suffix.
  auto control = EncodeControl(Control());
  WriteBytes("QF50BOOK.X1", {control.begin(), control.end()});
  const ConfigRecord before = config;
  // QF50BOOK.BAD is listed second; the alert; the list again.
  term.Push({kDown, kEnter, kEnter, kEscape});
  ChooseBook(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(EncodeConfig(config), EncodeConfig(before));

  // QF50BOOK.X1, third: its alert names it as listed (left as the last screen shown).
  term.Push({kDown, kDown, kEnter});
  ChooseBook(ctx);
  EXPECT_TRUE(term.Shows("QF50BOOK.X1 not in QF50 data file format.")) << term.Dump();
  EXPECT_EQ(EncodeConfig(config), EncodeConfig(before));
}

TEST_F(ChooseBookTest, ARejectedSuffixIsToldInFullWithTheRule) {
  for (const char* typed : {"ab", "a/b",
                            "\xC3\xA9"
                            "ab"}) {  // short, a slash, an accented letter
    term.Push(kEnter);                // "Make Another", the only entry
    term.Type(typed);
    term.Push(kEnter);  // the alert is the last screen shown
    ChooseBook(ctx);
    for (const char* line : {" You have entered a Short, Blank, Duplicate, or Reserved",
                             " suffix .... Please Re-Enter. Data file suffixes must be",
                             " three characters long, letters and digits only."})
      EXPECT_TRUE(term.Shows(line)) << typed << "\n" << term.Dump();
  }
}

TEST_F(ChooseBookTest, ChoosingABookMakesItCurrent) {
  MakeBooks(2);
  BookControlRecord c = Control();
  c.gri = "9960";
  c.secondary1 = "X";
  c.secondary2 = "W";
  auto bytes = EncodeControl(c);
  WriteBytes(BookName(2), {bytes.begin(), bytes.end()});
  term.Push({kDown, kEnter});
  ChooseBook(ctx);
  EXPECT_EQ(config.bookSuffix, "B02");
  EXPECT_EQ(config.TripletCode(), "9960XW");
  EXPECT_EQ(book.control.TripletCode(), "9960XW");
}

TEST_F(ChooseBookTest, ANewBookAfterARejectedSuffix) {
  MakeBooks(1);
  term.Push({kDown, kEnter});  // Make Another
  term.Type("b01");
  term.Push({kEnter, kEnter});  // a duplicate: the alert
  term.Type("b 2");
  term.Push({kEnter, kEnter});  // a blank inside: the same alert
  term.Type("n7w");
  term.Push(kEnter);
  term.Push({kEnter, kEnter});  // the chain and pair windows as offered: 7980, W and Y
  term.Type("-5.5");
  term.Push(kEnter);
  ChooseBook(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(config.bookSuffix, "N7W");
  const std::vector<uint8_t> bytes = ReadBytes("QF50BOOK.N7W");
  ASSERT_EQ(bytes.size(), 128u);
  const BookControlRecord made = DecodeControl(std::span<const uint8_t, 128>(bytes.data(), 128));
  EXPECT_EQ(made.TripletCode(), "7980WY");
  EXPECT_EQ(made.lastRecord, 1);
  EXPECT_EQ(made.created, "12-20-26");
  EXPECT_EQ(made.magneticCorrection, -5.5);
  EXPECT_EQ(ui.screen().Text(1, kMessageColumn, 22), "New book N7W is in use");
}

TEST_F(ChooseBookTest, EscapeInTheSuffixDialogChangesNothing) {
  const ConfigRecord before = config;
  term.Push({kEnter, kEscape});  // "Make Another" is the only entry
  ChooseBook(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(EncodeConfig(config), EncodeConfig(before));
  EXPECT_TRUE(dos.Find("C:QF50BOOK.*").empty());
}

}  // namespace
}  // namespace qf

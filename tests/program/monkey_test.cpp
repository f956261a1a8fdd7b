// The whole program under a few thousand random events per seed, on a copy of the sample book.
// After the run: the program ended on the closing Ctrl-X, the screen is the one it leaves, the
// configuration and every book are still well formed.
//
// More seeds by hand: QF_MONKEY_SEEDS=200 (seeds 1 to 200) and QF_MONKEY_EVENTS=N.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "keys.h"
#include "platform/headless_terminal.h"
#include "platform/paced_present.h"
#include "program/program.h"
#include "state/book_check.h"
#include "state/book_records.h"
#include "state/context.h"
#include "test_directory.h"

namespace qf {
namespace {

namespace fs = std::filesystem;

// A seed that finds a fault joins this list and stays in it.
const std::vector<unsigned> kSeeds = {1, 2, 3, 4, 5, 6, 7, 8};

std::vector<unsigned> Seeds() {
  if (const char* n = std::getenv("QF_MONKEY_SEEDS")) {
    std::vector<unsigned> seeds;
    for (unsigned s = 1; s <= static_cast<unsigned>(std::atoi(n)); ++s) seeds.push_back(s);
    return seeds;
  }
  return kSeeds;
}

int EventCount() {
  const char* n = std::getenv("QF_MONKEY_EVENTS");
  return n ? std::atoi(n) : 3000;
}

// Events from a weighted mix of what a user at the keyboard and mouse does; never Ctrl-X.
class Monkey {
 public:
  explicit Monkey(unsigned seed) : rng_(seed) {}

  // Queues the next gesture; `idle` when the desktop waits for a command, where keys other than
  // the menu's do nothing. Returns how many events it queued.
  int Next(HeadlessTerminal& term, bool idle) {
    // A file name request gets, half the time, a file that is there: the old sample to
    // convert, on either drive, or a book, which the conversion refuses.
    if (term.Shows("REQUEST FOR FILENAME") && Pick(2) == 0) {
      static constexpr std::string_view kFiles[] = {"LOCATION.DEM", "d:location.dem",
                                                    "QF50BOOK.DEM"};
      std::string_view file = kFiles[Pick(std::size(kFiles))];
      term.Type(file);
      term.Push(Key::kEnter);
      return static_cast<int>(file.size()) + 1;
    }
    // The calculator's first field, empty and with the cursor, gets two pages of the sample book,
    // each in a field emptied first, and Calc; the rest of the dialog gets the random events.
    const Screen& shown = term.shown();
    if (term.Shows("H/D Calculations", 4) && shown.cursorVisible() && shown.cursorRow() == 6 &&
        shown.Text(6, 25, 9) == std::string(9, ' ')) {
      int n = 1;
      for (int fix = 0; fix < 2; ++fix) {
        const std::string page = std::to_string(1 + Pick(30));
        for (int i = 0; i < 8; ++i) term.Push(Key::kBackspace);
        term.Type(page);
        term.Push(Key::kEnter);
        n += 9 + static_cast<int>(page.size());
      }
      term.Push(Key::kEnter);
      return n;
    }
    if (idle && Pick(4) != 0) {
      switch (Pick(3)) {
        case 0:
          // The book's commands most, the command interpreter least.
          term.Push(Event::F(From("\1\1\1\2\2\2\3\3\4\5\6\7\10\11\12")));
          return 1;
        case 1: {
          const char menu = static_cast<char>(From("RCFH"));
          uint8_t item = From("AEDVCFWSXPMUTQ");
          // Files has few items: one of their letters, Convert's twice (its answers run longest).
          if (menu == 'F') item = static_cast<uint8_t>("CCEAI"[item % 5]);
          term.Push({Event::Alt(menu), Event::Char(item)});
          return 2;
        }
        default:
          return Mouse(term);
      }
    }
    return Any(term);
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  uint8_t From(std::string_view set) { return static_cast<uint8_t>(set[Pick(set.size())]); }

  int Any(HeadlessTerminal& term) {
    static constexpr Key kMoves[] = {Key::kUp,   Key::kDown,   Key::kLeft,   Key::kRight,
                                     Key::kHome, Key::kEnd,    Key::kPageUp, Key::kPageDown,
                                     Key::kTab,  Key::kBackTab};
    static constexpr Key kEdits[] = {Key::kBackspace, Key::kDelete, Key::kInsert};
    // Weights: function keys, menu Alts, Esc, Enter, moves, edits, space, digits, letters,
    // '.' and '-', a mouse gesture, a resize, a typed word or number, Ctrl+letter, odd bytes.
    static constexpr int kWeights[] = {4, 4, 3, 10, 16, 4, 3, 10, 8, 3, 6, 1, 8, 1, 1};
    std::discrete_distribution<int> kind(std::begin(kWeights), std::end(kWeights));
    switch (kind(rng_)) {
      case 0:
        term.Push(Event::F(1 + Pick(10)));
        return 1;
      case 1:
        term.Push(Event::Alt(static_cast<char>(From("RCFHRCFHX"))));
        return 1;
      case 2:
        term.Push(Key::kEscape);
        return 1;
      case 3:
        term.Push(Key::kEnter);
        return 1;
      case 4:
        term.Push(kMoves[Pick(std::size(kMoves))]);
        return 1;
      case 5:
        term.Push(kEdits[Pick(std::size(kEdits))]);
        return 1;
      case 6:
        term.Push(Event::Char(' '));
        return 1;
      case 7:
        term.Push(Event::Char(From("0123456789")));
        return 1;
      case 8:
        term.Push(Event::Char(From("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
        return 1;
      case 9:
        term.Push(Event::Char(From(".-")));
        return 1;
      case 10:
        return Mouse(term);
      case 11:
        term.Push(Key::kResize);
        return 1;
      case 12:
        return Word(term);
      case 13:
        term.Push(Event::Ctrl(static_cast<char>(From("ABCDEFGHIJKLMNOPQRSTUVWYZ"))));
        return 1;
      default:
        // Control bytes and the upper half of the code page, which fields refuse or keep as typed.
        term.Push(Event::Char(static_cast<uint8_t>(Pick(3) == 0 ? Pick(32) : 128 + Pick(128))));
        return 1;
    }
  }

  // What a field asks for: a name, a number with a sign and a point, a date.
  int Word(HeadlessTerminal& term) {
    static constexpr std::string_view kSets[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz", "0123456789.-", "0123456789-"};
    std::string_view set = kSets[Pick(std::size(kSets))];
    int length = 1 + Pick(12);
    for (int i = 0; i < length; ++i) term.Push(Event::Char(From(set)));
    return length;
  }

  // A press, a few drags, a release; now and then a lone one of them, or a click on a button.
  int Mouse(HeadlessTerminal& term) {
    if (Pick(3) == 0) {
      std::vector<std::pair<int, int>> buttons;
      for (int r = 2; r <= kScreenRows; ++r)
        for (int c = 1; c < kScreenCols; ++c)
          if (term.shown().At(r, c).ch == '<') buttons.emplace_back(r, c + 2);
      if (!buttons.empty()) {
        auto [row, col] = buttons[Pick(buttons.size())];
        term.Click(row, col);
        return 2;
      }
    }
    auto at = [&](Key k) {
      // The menu bar is where most clicks lead somewhere: favour it.
      int row = Pick(4) == 0 ? 1 : 1 + Pick(kScreenRows);
      term.Push(Event::Mouse(k, row, 1 + Pick(kScreenCols)));
    };
    if (Pick(8) == 0) {
      static constexpr Key kLone[] = {Key::kMouseDown, Key::kMouseDrag, Key::kMouseUp};
      at(kLone[Pick(3)]);
      return 1;
    }
    int drags = Pick(4);
    at(Key::kMouseDown);
    for (int i = 0; i < drags; ++i) at(Key::kMouseDrag);
    at(Key::kMouseUp);
    return drags + 2;
  }

  std::mt19937 rng_;
};

// Draws the monkey's events as the program reads them, then closes: Escape out of whatever
// dialog is open, and Ctrl-X. Counts the waiting reads made after that: the program should
// have ended.
class MonkeyTerminal : public HeadlessTerminal {
 public:
  // The terminal's own clock, one paced interval a reading: every poll of a long job finds the
  // monkey's next event, and a seed takes the same path on a loaded machine as on an idle one.
  MonkeyTerminal(unsigned seed, int events) : seed_(seed), monkey_(seed), left_(events) {
    RunClock(PacedPresent::kInterval);
  }

  std::optional<Event> Poll(int timeoutMs) override {
    if (ScriptDone() && left_ > 0) {
      left_ -= monkey_.Next(*this, Idle());
      if (left_ <= 0) {
        for (int i = 0; i < 30; ++i) Push(Key::kEscape);
        Push(Event::Ctrl('X'));
      }
    }
    // The vicinity command takes Escape in its "Selected Record invalid" alert as Re-Select: only
    // its Exit button leaves the page choice.
    if (ScriptDone() && left_ <= 0 && timeoutMs < 0 && reselects_ < 3 &&
        (Shows("SELECT RECORD") || Shows("Selected Record invalid."))) {
      ++reselects_;
      if (Shows("SELECT RECORD")) Push(Key::kEscape);
      Push({kTab, kEnter});
      for (int i = 0; i < 30; ++i) Push(Key::kEscape);
      Push(Event::Ctrl('X'));
    }
    if (!ScriptDone() || timeoutMs >= 0) return HeadlessTerminal::Poll(timeoutMs);
    if (++pollsAfterEnd_ > 100000) {
      std::fprintf(stderr, "seed %u: the program keeps reading after its input ended\n%s\n", seed_,
                   Dump().c_str());
      std::abort();
    }
    return kHangup;
  }
  // Counts the screens that show the waypoint register's browse display, those on which the
  // calculator shows a result, the vicinity list, a float plan being printed (or its check of
  // the stops, which comes first and refuses most typed at random), and the conversion's progress
  // window.
  void Present(const Screen& screen) override {
    HeadlessTerminal::Present(screen);
    if (Shows(" WAYPOINT REGISTER DISPLAY ", 3)) ++browseShown_;
    if (Shows(" nautical miles.", 12) && !Shows("Heading:     degrees.", 12)) ++calculations_;
    if (Shows("Waypoints in vicinity of:", 3)) ++vicinityLists_;
    if (Shows("Please wait while the float plan is being printed.", 22) || Shows("Page number", 12))
      ++floatPlans_;
    if (Shows("File conversion in process... Please wait.", 13)) ++conversionShown_;
  }
  int browseShown() const { return browseShown_; }
  int calculations() const { return calculations_; }
  int vicinityLists() const { return vicinityLists_; }
  int floatPlans() const { return floatPlans_; }
  int conversionShown() const { return conversionShown_; }
  int pollsAfterEnd() const { return pollsAfterEnd_; }
  bool Finished() const { return left_ <= 0 && ScriptDone(); }

 private:
  // The desktop with the ready or the title window whole: no command is running.
  bool Idle() const {
    return Shows("The Quillfin is awaiting your command.", 12) || Shows("Version 5.04", 11);
  }

  unsigned seed_;
  Monkey monkey_;
  int left_;
  int pollsAfterEnd_ = 0;
  int browseShown_ = 0;
  int calculations_ = 0;
  int vicinityLists_ = 0;
  int floatPlans_ = 0;
  int reselects_ = 0;
  int conversionShown_ = 0;
};

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What is wrong with a book file and its notes file; empty when they are well formed.
std::string BookFault(const fs::path& path) {
  std::vector<uint8_t> bytes = FileBytes(path);
  if (bytes.empty() || bytes.size() % kBookRecordSize != 0)
    return "length " + std::to_string(bytes.size()) + " is not a whole number of records";
  auto record = [&](int n) {
    return std::span<const uint8_t, kBookRecordSize>(bytes.data() + (n - 1) * kBookRecordSize,
                                                     kBookRecordSize);
  };
  if (!IsBookControl(record(1))) return "no book marker";
  BookControlRecord control = DecodeControl(record(1));
  const int records = static_cast<int>(bytes.size() / kBookRecordSize);
  if (control.lastRecord < 1 || control.lastRecord > records)
    return "lastRecord " + std::to_string(control.lastRecord) + " outside its " +
           std::to_string(records) + " records";
  for (int r = 2; r <= control.lastRecord; ++r) {
    WaypointRecord page = DecodePage(record(r));
    if (page.triplet != control.TripletCode())
      return "record " + std::to_string(r) + " has triplet '" + page.triplet + "'";
    if (page.notesRecord < 0 || page.notesRecord > control.notesUsed)
      return "record " + std::to_string(r) + " has notes record " +
             std::to_string(page.notesRecord) + " of " + std::to_string(control.notesUsed);
  }
  // The notes file holds every record the control record counts.
  fs::path notes = path.parent_path() / ("QF50NOTE" + path.extension().string());
  std::error_code ec;
  uintmax_t notesBytes = fs::exists(notes) ? fs::file_size(notes, ec) : 0;
  if (notesBytes < uintmax_t{kNotesRecordSize} * control.notesUsed)
    return "notesUsed " + std::to_string(control.notesUsed) + " with " +
           std::to_string(notesBytes) + " bytes of notes";
  return {};
}

// The directory, DOS services and terminal of one seed's run.
class MonkeyRig : public TestDirectory {
 public:
  explicit MonkeyRig(unsigned seed)
      : dos_(dir,
             [this](std::string_view name) -> std::optional<std::string> {
               if (name == "COMSPEC") return "/bin/true";
               if (name == "QUILLFIN_DRIVE_D") return (dir / "drive_d").string();
               if (name.starts_with("QUILLFIN_LPT")) return (dir / name).string() + ".txt";
               return std::nullopt;
             }),
        term_(seed, EventCount()) {
    // Drive D: holds the sample book too, so that a change of drive finds one to open; both
    // hold the old sample file to convert.
    const fs::path data = fs::path(QF_SOURCE_DIR) / "data";
    fs::create_directory(dir / "drive_d");
    fs::copy_file(data / kConfigFileName, dir / kConfigFileName);
    for (const fs::path& to : {dir, dir / "drive_d"})
      for (const char* name : {"QF50BOOK.DEM", "QF50NOTE.DEM", "LOCATION.DEM"})
        fs::copy_file(data / name, to / name);
  }

  // Starts the program again after every Exit until the events are used up.
  void RunProgram();

  Dos dos_;
  MonkeyTerminal term_;
};

class MonkeyTest : public ::testing::TestWithParam<unsigned>, protected MonkeyRig {
 protected:
  MonkeyTest() : MonkeyRig(GetParam()) {}
};

// One start of the program: everything a process holds in memory.
struct Session {
  Session(Terminal& term, Dos& dos) : ui(term), ctx{config, colours, book, triplet, ui, dos} {}
  Ui ui;
  ConfigRecord config;
  ColourScheme colours = kColourPalette;
  BookBuffers book;
  TripletGeometry triplet;
  Context ctx;
};

// The command interpreter's banner goes to standard output: keep it out of the test log.
class QuietStdout {
 public:
  explicit QuietStdout(const fs::path& file) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

void MonkeyRig::RunProgram() {
  Screen cleared;
  cleared.Clear(15, 0);
  cleared.SetCursor(1, 1, false);
  // Exit from the menu ends the program early; it is started again on the remaining events.
  for (int runs = 1; !term_.Finished(); ++runs) {
    Session session(term_, dos_);
    Program program(session.ctx);
    {
      QuietStdout quiet(dir / "stdout.txt");
      ASSERT_TRUE(program.Start()) << term_.Dump();
      program.MainLoop();
    }
    ASSERT_TRUE(program.exitRequested() && term_.pollsAfterEnd() == 0)
        << "run " << runs << " did not end on the closing Ctrl-X\n"
        << term_.Dump();
    program.End();
    ASSERT_TRUE(term_.shown() == cleared) << term_.Dump();
  }
}

TEST_P(MonkeyTest, RandomEventsLeaveTheProgramAndItsFilesSound) {
  RunProgram();
  if (HasFatalFailure()) return;

  // Every seed of the list reaches the register's browse display and gets a result out of the
  // calculator (seeds chosen by hand need not).
  if (!std::getenv("QF_MONKEY_SEEDS")) {
    EXPECT_GT(term_.browseShown(), 0);
    EXPECT_GT(term_.calculations(), 0);
  }
  EXPECT_EQ(fs::file_size(dir / kConfigFileName), uintmax_t{kConfigRecordSize});
  ASSERT_TRUE(fs::exists(dir / "QF50BOOK.DEM"));
  for (const fs::path& d : {dir, dir / "drive_d"})
    for (const fs::directory_entry& e : fs::directory_iterator(d)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("QF50BOOK.")) {
        EXPECT_EQ(BookFault(e.path()), "") << name;
      }
      // Every book opens, undamaged, and agrees with its notes file.
      if (name.starts_with("QF50BOOK.") && name.size() == 12) {
        EXPECT_EQ(BookOnDiskFault(dos_, d == dir ? "C:" : "D:", name.substr(9)), "") << name;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::ValuesIn(Seeds()));

// The vicinity list, a float plan being printed and an old file being converted lie deeper than
// one command key: the seeds of the list between them get there.
TEST(MonkeyReach, TheSeedsReachTheVicinityListAPrintingFloatPlanAndAConversion) {
  bool list = false, plan = false, conversion = false;
  for (unsigned seed : kSeeds) {
    MonkeyRig rig(seed);
    rig.RunProgram();
    if (::testing::Test::HasFatalFailure()) return;
    list = list || rig.term_.vicinityLists() > 0;
    plan = plan || rig.term_.floatPlans() > 0;
    conversion = conversion || rig.term_.conversionShown() > 0;
    if (list && plan && conversion) break;
  }
  EXPECT_TRUE(list);
  EXPECT_TRUE(plan);
  EXPECT_TRUE(conversion);
}

}  // namespace
}  // namespace qf

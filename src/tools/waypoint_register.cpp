// Run: Waypoint Register. Every page of the book, sorted by name, TD1 or page, browsed on the
// screen or printed as the confidential register.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/report_output.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/paced_present.h"
#include "platform/printer.h"
#include "platform/printer_codes.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "tools/commands.h"
#include "tools/register.h"

namespace qf {
namespace {

constexpr int kSheetLines = 46;
constexpr int kLineWidth = 132;

constexpr char kIntroduction[] =
    "                       WAYPOINT REGISTER|"
    "   The waypoint register is a list of all the waypoints in a data file. "
    "You can direct this list to either the printer of the display screen. "
    "You will be given the choice of sequencing this list alphabetically by "
    "waypoint name, or numerically by time delay 1(TD1).";

constexpr const char* kFooter[] = {
    " ",
    " ",
    "\t30*=* NOTICE *=*  PROPRIETARY INFORMATION DO NOT DIVULGE   *=* NOTICE *=*",
    " ",
    "FLAGS:\t72TYPE:",
    "\t06F1:   A=Primary location          F2=  H=Home port of call                1=Depression"
    "             5=Pass/Inlet",
    "\t06      B=Secondary location             G=Grouper caught here              "
    "2=Dropoff/Ledge          6=Landmark",
    "\t06      C=Don't chart this number        C=Don't chart this number          "
    "3=Mound/Rocks            7=Manmade obstruction",
    "\t06      T=Tourist Attraction                                                "
    "4=Undercut/Cave          8=Navigation aid",
    "\t06                                                                                     "
    "              9=Wreck",
};

// A line of the layout tables: "\tNN" tabs to column NN.
void PrintLayoutLine(PrintChannel& out, std::string_view line) {
  for (size_t at = 0; at < line.size();) {
    if (line[at] == '\t') {
      out.Tab(std::stoi(std::string(line.substr(at + 1, 2))));
      at += 3;
      continue;
    }
    size_t next = std::min(line.find('\t', at), line.size());
    out.Print(line.substr(at, next - at));
    at = next;
  }
  out.EndLine();
}

void PrintHeader(PrintChannel& out, const ConfigRecord& c) {
  out.Print(printer_code::kCondensedOn + ("WAYPOINT REGISTER - Book: " + c.bookSuffix) +
            printer_code::kCondensedOff);
  out.Tab(56);
  out.Print("THE QUILLFIN Ver 5.0");
  out.Tab(124);
  out.Print(FitText(c.lastStartDate, 8));
  out.EndLine();
  out.Print("VESSEL: " + FitText(c.vesselName, 25));
  out.Tab(40);
  out.Print("NUMBER: " + FitText(c.vesselRegistration, 10));
  out.Tab(70);
  out.Print("CAPT: " + FitText(c.captain, 25));
  out.Tab(112);
  out.Print("VHF CALL: " + FitText(c.vhfCallLetters, 10));
  out.EndLine();
  const std::string rule(kLineWidth, '=');
  out.Print(rule);
  out.EndLine();
  PrintLayoutLine(out,
                  "*=*=*=*  STRICTLY CONFIDENTIAL  *=*=*=*           LATITUDE  LONGITUDE      "
                  "                  *=*=*=*  STRICTLY CONFIDENTIAL  *=*=*=*");
  out.Print("       NAME           PAGE");
  out.Tab(31);
  out.Print(c.gri + c.secondary1);
  out.Tab(42);
  out.Print(c.gri + c.secondary2);
  out.Tab(51);
  out.Print("DDMM.mm");
  out.Tab(61);
  out.Print("DDDMM.mm  DETAIL  TYPE   L/WP   FLAGS             COMMENTS");
  out.EndLine();
  out.Print(rule);
  out.EndLine();
}

void CloseSheet(PrintChannel& out) {
  for (const char* line : kFooter) PrintLayoutLine(out, line);
  out.Eject();
}

// Writes `text` over `line` from column `col` (1-based).
void Put(std::string& line, int col, std::string_view text) {
  line.replace(static_cast<size_t>(col - 1), text.size(), text);
}

std::string Fixed(double v) {
  return FormatFixed(v, 5, 2);
}

// The last digit of a stored small number: a damaged value still takes one column.
std::string Digit(int16_t v) {
  return FormatInteger(v, 1, 0);
}

// The sort selection: 1 to 3, or nothing when the user escapes.
std::optional<SortChoice> AskSortChoice(Context& ctx) {
  WindowSpec layout;
  layout.interior = {7, 23, 13, 56};
  layout.colours = WindowColoursOf(ctx.colours);
  Window w(ctx.ui, 1, layout);
  w.PrintCentred(1, "SORT SEQUENCE SELECTION");
  w.Separator(2);
  w.Separator(6);
  constexpr int kOk = 1, kChoiceArea = 2;  // buttons and areas share their numbers
  w.AddButton(kOk, 7, 15, "OK", true);
  w.AddArea(kChoiceArea, 3, 2, 5, 30);
  static constexpr const char* kChoices[] = {"1. Sort by waypoint name.    ",
                                             "2. Sort by Time Delay #1.    ",
                                             "3. Sort by page number.      "};
  int choice = 1;
  for (;;) {
    for (int i = 1; i <= 3; ++i) {
      if (i == choice)
        w.PrintHighlight(2 + i, 3, kChoices[i - 1]);
      else
        w.Print(2 + i, 3, kChoices[i - 1]);
    }
    DialogEvent d = w.NextEvent();
    if (d.kind == DialogEvent::kButton || d.IsKey(Key::kEnter))
      return static_cast<SortChoice>(choice);
    if (d.kind == DialogEvent::kArea) choice = d.row - 2;
    if (d.kind != DialogEvent::kKey) continue;
    switch (d.input.key) {
      case Key::kTab:
      case Key::kDown:
        choice = std::min(choice + 1, 3);
        break;
      case Key::kBackTab:
      case Key::kUp:
        choice = std::max(choice - 1, 1);
        break;
      case Key::kHome:
      case Key::kPageUp:
        choice = 1;
        break;
      case Key::kEnd:
      case Key::kPageDown:
        choice = 3;
        break;
      case Key::kEscape:
        return std::nullopt;
      default:
        break;
    }
  }
}

// A key or a click: what ends a printout early.
bool IsKeyPress(const Event& e) {
  return e.key != Key::kNone && e.key != Key::kResize && e.key != Key::kMouseDrag &&
         e.key != Key::kMouseUp;
}

// The printer part of the command: the device opened, the sheets printed, the device closed.
// Every failure is an alert naming the device and the reason.
void PrintToPrinter(Context& ctx, Book& book, std::span<const int16_t> records) {
  Screen& screen = ctx.ui.screen();
  const int fg = ctx.colours.reportFore, bg = ctx.colours.reportBack;
  screen.Print(13, 28, "PRINTING WAYPOINT REGISTER....", fg, bg);
  screen.Print(15, 25, "PRESS ANY KEY TO CANCEL PRINTING", fg, bg);
  ReportPrinter printer(ctx);
  if (!printer.isOpen()) return;
  PrintChannel& out = printer.channel();
  PacedPresent paced(ctx.ui);
  paced.Flush();
  BookError error = PrintRegister(out, ctx.config, book, records, [&] {
    if (out.failed()) return true;
    std::optional<Event> e = paced.Poll();
    return e && IsKeyPress(*e);
  });
  if (!printer.Close()) return;
  printer.SaySheetsSent();
  if (!error.ok()) ShowBookError(ctx.ui, error);
}

}  // namespace

int32_t Td1Key(double td1) {
  long double key = RoundHalfEven(static_cast<long double>(td1) * 100);
  if (!std::isfinite(key) || key < std::numeric_limits<int32_t>::min() ||
      key > std::numeric_limits<int32_t>::max())
    return 0;
  return static_cast<int32_t>(key);
}

RegisterEntry EntryOf(const WaypointRecord& page, int record) {
  RegisterEntry e;
  for (size_t i = 0; i < e.name.size(); ++i)
    e.name[i] = static_cast<uint8_t>(i < page.name.size() ? page.name[i] : ' ');
  e.td1 = Td1Key(page.td1);
  e.record = static_cast<int16_t>(record);
  return e;
}

void ExchangeSort(std::span<RegisterEntry> entries, SortChoice by,
                  const std::function<void(int)>& progress) {
  auto notAbove = [by](const RegisterEntry& a, const RegisterEntry& b) {
    return by == SortChoice::kByName ? a.name <= b.name : a.td1 <= b.td1;
  };
  // Positions 1 to N + 1 as the arrays count them; the last two rounds find nothing to do.
  const int n = static_cast<int>(entries.size());
  for (int i = 1; i <= n + 1; ++i) {
    for (int j = n; j >= i + 1; --j) {
      RegisterEntry& a = entries[static_cast<size_t>(i - 1)];
      RegisterEntry& b = entries[static_cast<size_t>(j - 1)];
      if (notAbove(b, a)) std::swap(a, b);
    }
    if (progress) progress(i - 1);
  }
}

void DrawFilledBox(Screen& screen, const Rect& r, int fg, int bg) {
  screen.Fill(r, ' ', fg, bg);
  screen.Fill({r.top, r.left, r.top, r.right}, 205, fg, bg);
  screen.Fill({r.bottom, r.left, r.bottom, r.right}, 205, fg, bg);
  screen.Fill({r.top, r.left, r.bottom, r.left}, 186, fg, bg);
  screen.Fill({r.top, r.right, r.bottom, r.right}, 186, fg, bg);
  screen.Put(r.top, r.left, 201, fg, bg);
  screen.Put(r.top, r.right, 187, fg, bg);
  screen.Put(r.bottom, r.left, 200, fg, bg);
  screen.Put(r.bottom, r.right, 188, fg, bg);
}

// A number right-aligned to end in column `last`, never cut to its last digits: a longer one
// takes the blanks before its field.
void PutWhole(std::string& line, int last, int value) {
  const std::string digits = std::to_string(value);
  Put(line, last + 1 - static_cast<int>(digits.size()), digits);
}

std::string RegisterLine(const WaypointRecord& p, int record) {
  std::string line(kLineWidth, ' ');
  Put(line, 1, FitText(p.name, 20));
  // The page ends in 26, the notes record in 74, the memory in 88.
  PutWhole(line, 26, record - 1);
  Put(line, 30, Fixed(p.td1));
  Put(line, 40, Fixed(p.td2));
  Put(line, 50, Fixed(p.latitudeDdmm));
  Put(line, 61, Fixed(p.longitudeDdmm));
  PutWhole(line, 74, p.notesRecord);
  Put(line, 81, Digit(p.structureType));
  PutWhole(line, 88, p.loranMemory);
  Put(line, 93, FitText(p.flags, 5));
  Put(line, 102, FitText(p.comments, 30));
  return line;
}

BookError PrintRegister(PrintChannel& out, const ConfigRecord& config, Book& book,
                        std::span<const int16_t> records, const std::function<bool()>& stop) {
  const int pages = book.pageCount();
  BookError error;
  int onSheet = 0;
  PrintHeader(out, config);
  for (int position = 1; position <= pages; ++position) {
    const bool last = stop() || position == pages;
    const int record = RecordAt(records, position);
    if (error = book.ReadPage(record); !error.ok()) break;
    out.Print(RegisterLine(book.page(), record));
    out.EndLine();
    ++onSheet;
    if (last) break;
    if (onSheet == kSheetLines) {
      CloseSheet(out);
      PrintHeader(out, config);
      onSheet = 0;
    }
  }
  // A short last sheet is padded with empty lines before its footer.
  if (onSheet < kSheetLines)
    for (int i = onSheet; i < kSheetLines + 1; ++i) out.EndLine();
  CloseSheet(out);
  return error;
}

void WaypointRegister(Context& ctx) {
  Ui& ui = ctx.ui;
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kRead); !e.ok()) {
    ShowBookError(ui, e);
    return;
  }
  const int lastRecord = book.lastRecord();
  const bool sorting = lastRecord <= ctx.config.registerSortLimit;
  if (ctx.config.expertMode == 1 &&
      Alert(ui, kIntroduction, AlertStyle::kWrap, {9, 8, 16, 72}, {"Continue", "Exit"}) == 2)
    return;
  if (lastRecord < 2) {
    Alert(ui, "This book is empty. Nothing to print!", AlertStyle::kCentred, {10, 20, 12, 60},
          {"Exit"});
    return;
  }
  // Escape here ends the register like Exit: without the paper check nothing may be printed.
  const int device = AskOutputDevice(ui, 10, 20);
  if (device != kOutputScreen && device != kOutputPrinter) return;
  if (device == kOutputPrinter && AskPrinterReady(ui) != kPrinterReady) return;
  SortChoice choice = SortChoice::kByPage;
  if (sorting) {
    std::optional<SortChoice> c = AskSortChoice(ctx);
    if (!c) return;
    choice = *c;
    ui.ShowMouse(false);
  }

  Screen& screen = ui.screen();
  const SavedCells saved = screen.Save({2, 1, 25, 80});
  std::vector<int16_t> records;
  bool collected = true;
  if (sorting) {
    const int fg = ctx.colours.reportFore, bg = ctx.colours.reportBack;
    DrawFilledBox(screen, {8, 10, 16, 70}, fg, bg);
    screen.Print(9, 32, "WAYPOINT REGISTER", fg, bg);
    PacedPresent paced(ui);
    paced.Flush();
    std::vector<RegisterEntry> entries;
    entries.reserve(static_cast<size_t>(lastRecord - 1));
    for (int rec = 2; rec <= lastRecord; ++rec) {
      screen.Print(11, 28, "PROCESSING RECORD #" + NumberText(rec - 1), fg, bg);
      paced.Tick();
      if (BookError e = book.ReadPage(rec); !e.ok()) {
        ShowBookError(ui, e);
        collected = false;
        break;
      }
      entries.push_back(EntryOf(book.page(), rec));
    }
    if (collected && choice != SortChoice::kByPage) {
      screen.Print(12, 28, "SORTING RECORD--- #", fg, bg);
      ExchangeSort(entries, choice, [&](int done) {
        screen.Print(12, 47, NumberText(done), fg, bg);
        paced.Tick();
      });
    }
    paced.Flush();
    for (const RegisterEntry& e : entries) records.push_back(e.record);
  }

  if (collected) {
    if (device == kOutputScreen)
      RegisterBrowse(ctx, book, records);
    else
      PrintToPrinter(ctx, book, records);
  }
  screen.Restore(saved);
  ui.ShowMouse(true);
}

}  // namespace qf

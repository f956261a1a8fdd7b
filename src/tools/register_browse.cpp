// The waypoint register on the screen: 15 lines of the list over a framed panel, a bar on the
// selected line, and a command window of buttons below.
#include <algorithm>
#include <string>

#include "loran/formats.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "tools/register.h"

namespace qf {
namespace {

constexpr int kListRows = 15;
constexpr int kFirstListRow = 5;

enum BrowseButton : int {
  kUp1 = 1,
  kUp15 = 2,
  kFirst = 4,
  kDown1 = 5,
  kDown15 = 6,
  kLast = 8,
  kEsc = 9
};

struct ButtonPlace {
  int id, row, col;
  const char* label;
};
constexpr ButtonPlace kButtons[] = {
    {kUp1, 1, 10, "UP 1"},   {kUp15, 1, 21, "UP 15"},   {kFirst, 1, 33, "First"},
    {kDown1, 1, 46, "Dn 1"}, {kDown15, 1, 57, "Dn 15"}, {kLast, 1, 69, "Last"},
};

// What a key does, as the button that does the same.
int ButtonOfKey(Key key) {
  switch (key) {
    case Key::kUp:
    case Key::kBackTab:
      return kUp1;
    case Key::kPageUp:
      return kUp15;
    case Key::kHome:
      return kFirst;
    case Key::kDown:
    case Key::kTab:
      return kDown1;
    case Key::kPageDown:
      return kDown15;
    case Key::kEnd:
      return kLast;
    case Key::kEscape:
      return kEsc;
    default:
      return 0;
  }
}

struct View {
  int sel = 1, top = 1, bottom = kListRows;

  void Adjust(int n) {
    if (sel < top) top = sel, bottom = sel + kListRows - 1;
    if (bottom < sel) top = sel - kListRows + 1, bottom = sel;
    if (top <= 0) top = 1, bottom = kListRows;
    if (n < bottom) bottom = n, top = n - kListRows + 1;
    if (top <= 0) top = 1;
  }
};

}  // namespace

std::string BrowseLine(const WaypointRecord& p, int record) {
  std::string line(78, ' ');
  auto put = [&line](int col, std::string_view text) {
    line.replace(static_cast<size_t>(col - 1), std::min(text.size(), line.size() - col + 1), text);
  };
  const std::string page = std::to_string(record - 1);
  put(6 - static_cast<int>(std::min<size_t>(page.size(), 5)), page);
  put(8, FitText(p.name, 20));
  if (p.loranMemory > 0) put(23, ("(" + std::to_string(p.loranMemory) + ")").substr(0, 4));
  put(30, FormatFixed(p.td1, 5, 2));
  put(39, FormatFixed(p.td2, 5, 2));
  put(48, FitText(p.flags, 5));
  put(55, FormatInteger(p.structureType, 1, 0));
  put(58, FitText(p.comments, 20));
  return line;
}

void RegisterBrowse(Context& ctx, Book& book, std::span<const int16_t> records) {
  Ui& ui = ctx.ui;
  Screen& screen = ui.screen();
  ConfigRecord& config = ctx.config;
  const ColourScheme& c = ctx.colours;
  config.resultCode = 0;
  const int n = book.lastRecord() - 1;
  const SavedCells saved = screen.Save({1, 1, kScreenRows, kScreenCols});
  View view;
  if (n <= 0) {
    config.resultCode = 8;
  } else {
    DrawFilledBox(screen, {1, 1, 20, 80}, c.browseFore, c.browseBack);
    screen.Print(2, 3, "QUILLFIN Ver 5.0", c.browseFore, c.browseBack);
    screen.Print(2, 65, config.dataDrive + "QF50BOOK." + config.bookSuffix, c.browseFore,
                 c.browseBack);
    screen.Print(3, 28, " WAYPOINT REGISTER DISPLAY ", c.reportFore, c.reportBack);
    screen.Print(4, 2,
                 " PAGE      NAME       (MEM)    " + config.gri + config.secondary1 + "    " +
                     config.gri + config.secondary2 + "  FLAG TYPE         COMMENTS     ",
                 c.reportFore, c.reportBack);

    WindowSpec layout;
    layout.interior = {22, 2, 24, 79};
    layout.frame = FrameStyle::kDouble;
    layout.title = "Browse Commands";
    layout.colours = WindowColoursOf(c);
    Window commands(ui, 1, layout);
    commands.Print(1, 1, " Mouse:");
    commands.Print(
        2, 1, " Keybd:      \x18        PgUp        Home          \x19         PgDn        End");
    for (const ButtonPlace& b : kButtons) commands.AddButton(b.id, b.row, b.col, b.label);
    commands.AddButton(kEsc, 3, 36, "Esc", true);

    for (;;) {
      view.Adjust(n);
      bool readFailed = false;
      for (int h = view.top; h <= view.bottom; ++h) {
        const int record = RecordAt(records, h);
        if (BookError e = book.ReadPage(record); !e.ok()) {
          ShowBookError(ui, e);
          readFailed = true;
          break;
        }
        const bool bar = h == view.sel;
        screen.Print(kFirstListRow + h - view.top, 2, BrowseLine(book.page(), record),
                     bar ? c.browseBarFore : c.browseFore, bar ? c.browseBarBack : c.browseBack);
      }
      if (readFailed) break;

      DialogEvent d = commands.NextEvent();
      int button = d.kind == DialogEvent::kButton ? d.id
                   : d.kind == DialogEvent::kKey  ? ButtonOfKey(d.input.key)
                                                  : 0;
      if (button == kEsc) break;
      switch (button) {
        case kUp1:
          if (view.sel == 1)
            ui.Beep();
          else
            --view.sel;
          break;
        case kUp15:
          view.sel = view.sel > kListRows ? view.sel - kListRows : 1;
          break;
        case kFirst:
          view.sel = 1;
          break;
        case kDown1:
          if (view.sel == n)
            ui.Beep();
          else
            ++view.sel;
          break;
        case kDown15:
          view.sel = view.sel < n - kListRows ? view.sel + kListRows : n;
          break;
        case kLast:
          view.sel = n;
          break;
        default:
          break;
      }
    }
    commands.Close();
  }
  config.currentPage = static_cast<int16_t>(n > 0 ? view.sel : 0);
  screen.Restore(saved);
  ui.ShowMouse(true);
}

}  // namespace qf

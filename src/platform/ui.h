// The windowing toolkit: windows with frames, text and controls, the dialog event loop, focus
// tables, and alert boxes. Rows and columns of a window are 1-based interior positions; row 0,
// column 0 and the row or column just past the interior are the frame.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace qf {

class MenuBar;
class Window;

inline constexpr int kMaxWindows = 10;
inline constexpr int kMaxButtons = 50;
inline constexpr int kMaxFields = 20;

struct WindowColours {
  int textFore = 0, textBack = 7;
  int frameFore = 0, frameBack = 7;
  int highlight = 15;
};

struct FieldColours {
  int fore = 15, back = 3;
};

enum class FrameStyle : uint8_t { kNone, kSingle, kDouble };

struct WindowSpec {
  Rect interior;  // screen rows and columns
  FrameStyle frame = FrameStyle::kSingle;
  std::string title{};  // code page 437, shown centred in the top frame line
  bool modal = true;
  std::optional<WindowColours> colours{};  // default: Ui::windowColours()
};

// A focusable control of a window: an edit field or a button, each numbered by the dialog.
struct Control {
  enum Kind : uint8_t { kNone, kField, kButton };
  Kind kind = kNone;
  int id = 0;
  friend constexpr bool operator==(const Control&, const Control&) = default;
};
constexpr Control Field(int id) {
  return {Control::kField, id};
}
constexpr Control Button(int id) {
  return {Control::kButton, id};
}
inline constexpr Control kNoControl{};

// What the dialog event loop reports.
struct DialogEvent {
  enum Kind : uint8_t {
    kKey,          // input: Enter, Escape, Tab, BackTab, Up, Down, PgUp, PgDn; and, when no edit
                   // field has the focus, Left, Right, Home, End, Space and other characters
    kButton,       // command button, check box or option button `id` pressed (click, or Enter /
                   // Space passed on by RunForm)
    kField,        // edit field `id` clicked; it now has the focus
    kArea,         // invisible area `id` clicked at window-relative row, col
    kScrollUp,     // scroll bar `id`: the up (left) arrow
    kScrollDown,   // scroll bar `id`: the down (right) arrow
    kScrollTrack,  // scroll bar `id`: the track at `position` (1..n); the thumb has moved there
    kMenu,         // a menu key (Alt+letter, Ctrl+letter, a function key): dialogs ignore it
  };
  Kind kind = kKey;
  int id = 0;
  Event input{};  // the input behind the event (for kKey: the key itself)
  int row = 0, col = 0;
  int position = 0;

  bool IsKey(Key k) const { return kind == kKey && input.key == k; }
  bool IsSpace() const { return kind == kKey && input.IsChar(' '); }
};

// The whole toolkit state of one run: the screen, the terminal behind it, the open windows and
// the menu bar. One instance, owned by main (or by a test around a HeadlessTerminal).
class Ui {
 public:
  explicit Ui(Terminal& terminal);
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Terminal& terminal() { return terminal_; }
  MenuBar& menu() { return *menu_; }

  // Sends the screen to the terminal.
  void Present();
  void Beep() { terminal_.Beep(); }
  // Presents the screen, then waits for the next event. Resize events are handled here (the
  // screen is shown again) and not returned. After the input has ended, every call returns
  // kHangup and hungUp() is true.
  Event WaitEvent();
  // An event if one is already waiting (keyboard polling during long work), else nothing.
  // `present`: the screen is sent to the terminal first.
  std::optional<Event> PollEvent(bool present = true);
  bool hungUp() const { return hungUp_; }
  std::chrono::steady_clock::time_point Now() { return terminal_.Now(); }

  // Colours of windows and edit fields that do not name their own.
  void SetWindowColours(const WindowColours& c) { windowColours_ = c; }
  const WindowColours& windowColours() const { return windowColours_; }
  void SetFieldColours(const FieldColours& c) { fieldColours_ = c; }
  const FieldColours& fieldColours() const { return fieldColours_; }
  // Alert boxes keep their own colours (black on white) whatever the window palette is.
  void SetAlertColours(const WindowColours& c) { alertColours_ = c; }
  const WindowColours& alertColours() const { return alertColours_; }

  // The window open under `handle`, if any; CloseWindow closes it (the owner's object stays
  // valid and reports open() false).
  Window* FindWindow(int handle);
  void CloseWindow(int handle);
  // A handle no window uses (the highest free one), or 0 when all ten are open.
  int FreeHandle() const;

  // Mouse cursor visibility: the terminal shows its own pointer, so this only records the state.
  void ShowMouse(bool shown) { mouseShown_ = shown; }
  bool mouseShown() const { return mouseShown_; }

 private:
  friend class Window;
  void Attach(Window* w);
  void Detach(Window* w);

  Terminal& terminal_;
  Screen screen_;
  std::unique_ptr<MenuBar> menu_;
  std::vector<Window*> stack_;  // open windows, bottom to top
  WindowColours windowColours_;
  WindowColours alertColours_;
  FieldColours fieldColours_;
  bool hungUp_ = false;
  bool mouseShown_ = false;
  int buttonsInUse_ = 0, fieldsInUse_ = 0;
};

// A window on the screen. Opening saves the cells under it (frame included) and draws it;
// closing (or destroying the object) puts them back, also when other windows overlap it.
// Opening a handle that is in use closes the window that had it first. Handles are 1 to
// kMaxWindows; with any other handle the window does not open. Drawing into a window that others
// cover goes under them and shows when they close.
class Window {
 public:
  Window(Ui& ui, int handle, WindowSpec layout);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Close();
  bool open() const { return open_; }
  int handle() const { return handle_; }
  Ui& ui() { return ui_; }
  const Rect& interior() const { return layout_.interior; }
  int rows() const { return layout_.interior.rows(); }
  int cols() const { return layout_.interior.cols(); }
  const WindowColours& colours() const { return colours_; }

  // --- Text. Everything is clipped to the interior.
  void Print(int row, int col, std::string_view text);
  void Print(int row, int col, std::string_view text, int fg, int bg);
  void PrintHighlight(int row, int col, std::string_view text);  // highlight on textBack
  void PrintCentred(int row, std::string_view text);
  void ClearRow(int row);
  void Clear();
  // Printing at the window's cursor. Locate moves it; Write prints and advances it;
  // WriteLine prints and moves to column 1 of the next row; WriteWrapped prints with line breaks
  // at blanks so that no word crosses the right edge, continuing at column 1; WriteCentred
  // prints centred on the cursor's row. The last three end on the next row.
  void Locate(int row, int col);
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void WriteWrapped(std::string_view text);
  void WriteCentred(std::string_view text);
  // A horizontal line across the interior at `row`, joined to the frame.
  void Separator(int row);
  // A single-line box with its corners at the given interior positions.
  void Box(int top, int left, int bottom, int right);

  // --- Controls. Ids are the dialog's own numbers; adding an id that exists replaces it.
  // Buttons of every kind count against kMaxButtons and fields against kMaxFields, over all
  // open windows; one past the limit is not added.
  // A command button shows its label in brackets; the default button is drawn distinctly.
  void AddButton(int id, int row, int col, std::string_view label, bool isDefault = false);
  void AddCheckBox(int id, int row, int col, std::string_view label, bool checked);
  // Option buttons of one group exclude each other.
  void AddOption(int id, int row, int col, std::string_view label, int group, bool selected);
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  // An invisible click area.
  void AddArea(int id, int top, int left, int bottom, int right);
  // Scroll bars: arrows at both ends, a track of `positions` cells between them, a thumb.
  void AddVScrollBar(int id, int col, int topRow, int bottomRow, int positions);
  void AddHScrollBar(int id, int row, int leftCol, int rightCol, int positions);
  void SetThumb(int id, int position);
  int Thumb(int id) const;
  void RemoveButton(int id);

  // Edit fields: `width` cells shown, at most `maxLength` characters; the text scrolls inside
  // the field; typing into a full field beeps. Insert mode is on until Insert toggles it (for
  // all fields of the window). The insertion point starts at the end of the text; the field
  // shows the text's beginning until it has the focus.
  void AddField(int id, int row, int col, int width, int maxLength, std::string_view text = "",
                std::optional<FieldColours> colours = std::nullopt);
  std::string FieldText(int id) const;  // exactly as typed
  void SetFieldText(int id, std::string_view text);
  void RemoveField(int id);

  void SetFocus(Control control);  // kNoControl: nothing has the focus
  Control focus() const { return focus_; }

  // --- The event loop: presents the screen and waits until something is to be reported. Typing,
  // Backspace, Delete, Insert, Left, Right, Home and End go to the edit field with the focus.
  // A click on a field focuses it; a click on a check box or option button toggles it, and so
  // does Space while it has the focus (both reported as kButton). A command button is pressed by
  // a press and a release on it; scroll bars and areas report the press. Outside a modal window
  // the mouse does nothing. The end of input is reported as Escape.
  DialogEvent NextEvent();

 private:
  friend class Ui;
  struct ButtonState;
  struct FieldState;
  Rect Outer() const;  // the interior with its frame, on the screen
  void DrawFrame();
  void DrawFrameCell(int row, int col);
  void DrawButton(const ButtonState& b);
  void EraseButton(const ButtonState& b);
  void DrawField(const FieldState& f);
  void DrawControls();
  void PutCell(int row, int col, uint8_t ch, int fg, int bg);  // window-relative, frame allowed
  void PutInside(int row, int col, uint8_t ch, int fg, int bg);
  Cell* CoveringCell(int screenRow, int screenCol);
  void Blank(int row, int col, int count);  // interior cells in the text colours
  static std::unique_ptr<ButtonState> LabelControl(int kind, int id, int row, int col,
                                                   std::string_view label);
  void AddControl(std::unique_ptr<ButtonState> b);
  ButtonState* FindButton(int id) const;
  FieldState* FocusedField() const;
  void ShowCursor();
  bool EditField(FieldState& f, const Event& e);
  void KeepInView(FieldState& f);
  std::optional<DialogEvent> MouseEvent(const Event& e);

  Ui& ui_;
  int handle_;
  WindowSpec layout_;
  WindowColours colours_;
  SavedCells under_;
  bool open_ = false;
  bool insert_ = true;
  int curRow_ = 1, curCol_ = 1;
  std::vector<int> separators_;  // rows whose frame sides are joins
  std::map<int, std::unique_ptr<ButtonState>> buttons_;
  std::map<int, std::unique_ptr<FieldState>> fields_;
  Control focus_{};
  Control pressed_{};  // the control a mouse press landed on, for the matching release
};

// --- Focus tables: a dialog's table of where each key takes the focus, as data.
struct Move {
  Control to{};    // where the focus goes; kNoControl with action 0: nothing happens
  int action = 0;  // non-zero: the form ends with this action
};
constexpr Move To(Control c) {
  return {c, 0};
}
constexpr Move Act(int action) {
  return {kNoControl, action};
}
inline constexpr Move kStay{};

// Moves left out of a row's braces stay put.
struct FocusRow {
  Control at{};
  Move enter{}, tab{}, backTab{}, up{}, down{}, left{}, right{};
};

struct FormRules {
  std::span<const FocusRow> rows{};
  int escapeAction = 0;       // what Escape (and the end of input) ends the form with
  bool spacePresses = false;  // Space on a button counts as Enter on it
  // Called after every event that moved the focus, with where it was before (a prompt that
  // follows the focus, for one).
  std::function<void(Control from, const DialogEvent& event)> moved{};
};

// Runs the window's event loop under a focus table until an action comes up, and returns it.
// The focus starts where the window has it. Left and Right move inside an edit field, so a
// field's left/right moves are never used. A click on a field focuses it; a click on a button
// takes that button's Enter move. Everything else is ignored.
int RunForm(Window& window, const FormRules& rules);

// --- Alert boxes. "|" breaks lines. Lines longer than the interior are broken at blanks in
// every style; kWrap also joins nothing and keeps the "|" breaks. Buttons sit on the last
// interior row; with none given there is one "OK". Tab, Shift+Tab, Left and Right move among
// the buttons, Enter or Space presses the focused one (the first when the box opens), a click
// presses one. Returns the chosen button's number (1-based); Escape returns the number of the
// button labelled "Cancel", or 0 when there is none. The box has a single frame, no title and
// Ui::alertColours(); it takes the highest free handle, and with none free it beeps and answers
// as Escape would.
enum class AlertStyle : uint8_t { kLeft, kWrap, kCentred };
int Alert(Ui& ui, std::string_view text, AlertStyle style, const Rect& interior,
          std::initializer_list<std::string_view> buttons = {});

// The lines an alert shows for `text` in a box `width` columns wide, before alignment.
std::vector<std::string> AlertLines(std::string_view text, int width);

}  // namespace qf

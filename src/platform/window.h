// Windows of the toolkit: frames, text and controls, and the dialog event loop. Rows and columns
// of a window are 1-based interior positions; row 0, column 0 and the row or column just past the
// interior are the frame.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui.h"

namespace qf {

enum class FrameStyle : uint8_t { kNone, kSingle, kDouble };

struct WindowSpec {
  Rect interior;  // screen rows and columns
  FrameStyle frame = FrameStyle::kSingle;
  std::string title{};  // code page 437, shown centred in the top frame line
  bool modal = true;
  std::optional<WindowColours> colours{};  // default: Ui::windowColours()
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

}  // namespace qf

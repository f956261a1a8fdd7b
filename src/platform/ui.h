// The windowing toolkit's state: the screen, the terminal behind it, the open windows and the
// menu bar, with the colours and the controls and events that every window shares. Windows are
// in platform/window.h, focus tables in platform/form.h, alert boxes in platform/alert.h.
#pragma once

#include <memory>
#include <optional>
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

}  // namespace qf

// Placeholder until the toolkit lands: windows open and close, nothing is drawn, every event
// loop ends at once as if Escape was pressed.
#include "platform/ui.h"

namespace qf {

struct Window::ButtonState {};
struct Window::FieldState {};

Window::Window(Ui& ui, int handle, WindowSpec spec)
    : ui_(ui), handle_(handle), spec_(std::move(spec)) {
  ui_.CloseWindow(handle_);
  colours_ = spec_.colours.value_or(ui_.windowColours());
  open_ = true;
  ui_.Attach(this);
}
Window::~Window() { Close(); }
void Window::Close() {
  if (!open_) return;
  open_ = false;
  ui_.Detach(this);
}
void Window::Print(int, int, std::string_view) {}
void Window::Print(int, int, std::string_view, int, int) {}
void Window::PrintHighlight(int, int, std::string_view) {}
void Window::PrintCentred(int, std::string_view) {}
void Window::ClearRow(int) {}
void Window::Clear() {}
void Window::Locate(int row, int col) { curRow_ = row, curCol_ = col; }
void Window::Write(std::string_view) {}
void Window::WriteLine(std::string_view) {}
void Window::WriteWrapped(std::string_view) {}
void Window::WriteCentred(std::string_view) {}
void Window::Separator(int) {}
void Window::Box(int, int, int, int) {}
void Window::AddButton(int, int, int, std::string_view, bool) {}
void Window::AddCheckBox(int, int, int, std::string_view, bool) {}
void Window::AddOption(int, int, int, std::string_view, int, bool) {}
bool Window::Checked(int) const { return false; }
void Window::SetChecked(int, bool) {}
void Window::AddArea(int, int, int, int, int) {}
void Window::AddVScrollBar(int, int, int, int, int) {}
void Window::AddHScrollBar(int, int, int, int, int) {}
void Window::SetThumb(int, int) {}
int Window::Thumb(int) const { return 1; }
void Window::RemoveButton(int) {}
void Window::AddField(int, int, int, int, int, std::string_view, std::optional<FieldColours>) {}
std::string Window::FieldText(int) const { return {}; }
void Window::SetFieldText(int, std::string_view) {}
void Window::RemoveField(int) {}
void Window::SetFocus(Control control) { focus_ = control; }
DialogEvent Window::NextEvent() {
  DialogEvent e;
  e.input = Event::Of(Key::kEscape);
  return e;
}

int RunForm(Window&, const FormRules& rules) { return rules.escapeAction; }
int Alert(Ui&, std::string_view, AlertStyle, const Rect&, std::initializer_list<std::string_view>) {
  return 0;
}
std::vector<std::string> AlertLines(std::string_view, int) { return {}; }

}  // namespace qf

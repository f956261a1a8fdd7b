#include "platform/ui.h"

#include <algorithm>

#include "platform/menu.h"
#include "platform/window.h"

namespace qf {

Ui::Ui(Terminal& terminal) : terminal_(terminal), menu_(std::make_unique<MenuBar>(*this)) {}

Ui::~Ui() {
  // Windows still open belong to their owners; forget them so their destructors do not touch
  // a Ui that is gone.
  for (Window* w : stack_) w->open_ = false;
}

void Ui::Present() {
  terminal_.Present(screen_);
}

Event Ui::WaitEvent() {
  if (hungUp_) return Event::Of(Key::kHangup);
  for (;;) {
    Present();
    std::optional<Event> e = terminal_.Poll(-1);
    if (!e) continue;
    if (e->key == Key::kResize) continue;  // the next Present shows the screen again
    if (e->key == Key::kHangup) hungUp_ = true;
    return *e;
  }
}

std::optional<Event> Ui::PollEvent(bool present) {
  if (hungUp_) return Event::Of(Key::kHangup);
  if (present) Present();
  for (;;) {
    std::optional<Event> e = terminal_.Poll(0);
    if (!e) return std::nullopt;
    if (e->key == Key::kResize) {
      Present();
      continue;
    }
    if (e->key == Key::kHangup) hungUp_ = true;
    return e;
  }
}

Window* Ui::FindWindow(int handle) {
  for (Window* w : stack_)
    if (w->handle() == handle) return w;
  return nullptr;
}

void Ui::CloseWindow(int handle) {
  if (Window* w = FindWindow(handle)) w->Close();
}

int Ui::FreeHandle() const {
  for (int h = kMaxWindows; h >= 1; --h) {
    bool used = std::any_of(stack_.begin(), stack_.end(),
                            [h](const Window* w) { return w->handle() == h; });
    if (!used) return h;
  }
  return 0;
}

void Ui::Attach(Window* w) {
  stack_.push_back(w);
}

void Ui::Detach(Window* w) {
  std::erase(stack_, w);
}

}  // namespace qf

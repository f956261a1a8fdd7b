// Focus tables: a dialog's table of where each key takes the focus, as data, and the loop that
// runs a window under one.
#pragma once

#include <functional>
#include <span>

#include "platform/window.h"

namespace qf {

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

}  // namespace qf

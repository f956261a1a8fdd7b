// Forms driven by a focus table.
#include "platform/form.h"

#include <algorithm>

namespace qf {

namespace {

const FocusRow* RowOf(std::span<const FocusRow> rows, Control at) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const FocusRow& r) { return r.at == at; });
  return it == rows.end() ? nullptr : &*it;
}

Move KeyMove(const FocusRow& row, const DialogEvent& e, const FormRules& rules) {
  switch (e.input.key) {
    case Key::kEnter:
      return row.enter;
    case Key::kTab:
      return row.tab;
    case Key::kBackTab:
      return row.backTab;
    case Key::kUp:
      return row.up;
    case Key::kDown:
      return row.down;
    case Key::kLeft:
      return row.left;  // only reported when no field has the focus
    case Key::kRight:
      return row.right;
    default:
      break;
  }
  if (e.IsSpace() && rules.spacePresses && row.at.kind == Control::kButton) return row.enter;
  return kStay;
}

}  // namespace

int RunForm(Window& window, const FormRules& rules) {
  for (;;) {
    const Control before = window.focus();
    DialogEvent e = window.NextEvent();
    Move move = kStay;
    if (e.kind == DialogEvent::kKey) {
      if (e.IsKey(Key::kEscape)) return rules.escapeAction;
      if (const FocusRow* row = RowOf(rules.rows, window.focus())) move = KeyMove(*row, e, rules);
    } else if (e.kind == DialogEvent::kButton) {
      window.SetFocus(Button(e.id));
      if (const FocusRow* row = RowOf(rules.rows, Button(e.id))) move = row->enter;
    } else if (e.kind != DialogEvent::kField) {
      continue;  // a clicked field already has the focus; the rest means nothing to a form
    }
    if (move.to != kNoControl) window.SetFocus(move.to);
    if (rules.moved && window.focus() != before) rules.moved(before, e);
    if (move.action != 0) return move.action;
  }
}

}  // namespace qf

// The layout pieces of the add and edit dialogs and the moving of page fields to and from the
// text of their edit fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_records.h"
#include "state/config_record.h"

namespace qf {

// The number value of a typed text, rounded to the nearest integer, kept within 16 bits; a text
// that is no number has been refused by NumbersTyped before.
inline int16_t IntegerValue(std::string_view text) {
  return RoundToInt16(NumberValue(text).value_or(0));
}

// An edit field that must hold a number, and its name in the refusal.
struct NumberField {
  int field;
  const char* name;
};
// True when every listed field holds a number (an empty one is 0). Otherwise the first that does
// not is named in an alert and takes the focus, every text kept for mending.
inline bool NumbersTyped(Ui& ui, Window& w, std::span<const NumberField> fields) {
  for (const NumberField& f : fields) {
    const std::string typed = w.FieldText(f.field);
    if (NumberValue(typed)) continue;
    Alert(ui,
          std::string(f.name) + " \"" + TrimText(typed) + "\" is not a number.|" +
              "Type digits, with a point or a comma before the decimals.",
          AlertStyle::kCentred, {10, 14, 13, 66});
    w.SetFocus(Field(f.field));
    return false;
  }
  return true;
}

struct Label {
  int row, col;
  const char* text;
};
inline void PrintLabels(Window& w, std::span<const Label> labels) {
  for (const Label& l : labels) w.Print(l.row, l.col, l.text);
}

// Where an edit field sits, how many characters it shows and how many it takes.
struct FieldSpec {
  int row, col, width, maxLength;
};

// Both dialogs have the name, structure type, LORAN memory, comments and five flag fields, in
// that order, from field `first` on. A flag is the first character typed, in upper case, or a
// blank.
inline void StoreTypedFields(const Window& w, int first, WaypointRecord& page) {
  page.name = w.FieldText(first);
  page.structureType = IntegerValue(w.FieldText(first + 1));
  page.loranMemory = IntegerValue(w.FieldText(first + 2));
  page.comments = w.FieldText(first + 3);
  page.flags.resize(5, ' ');
  for (int i = 0; i < 5; ++i) {
    const std::string typed = w.FieldText(first + 4 + i);
    page.flags[i] = typed.empty() ? ' ' : UpperCase(typed.substr(0, 1))[0];
  }
}

}  // namespace qf

// The layout pieces of the add and edit dialogs and the moving of page fields to and from the
// text of their edit fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "loran/formats.h"
#include "platform/window.h"
#include "state/book_records.h"
#include "state/config_record.h"

namespace qf {

// The number value of a typed text, rounded to the nearest integer, kept within 16 bits.
inline int16_t IntegerValue(std::string_view text) {
  return RoundToInt16(NumberValue(text));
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

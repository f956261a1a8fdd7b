// Moving page fields to and from the text of edit fields, shared by the add and edit dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "books/records.h"
#include "loran/formats.h"
#include "shell/config_record.h"

namespace qf {

// The number value of a typed text, rounded to the nearest integer, kept within 16 bits.
inline int16_t IntegerValue(std::string_view text) {
  return RoundToInt16(NumberValue(text));
}

// Flag i (0..4) is the first character typed, in upper case; nothing typed is a blank.
inline void SetFlag(WaypointRecord& page, int i, std::string_view typed) {
  page.flags.resize(5, ' ');
  page.flags[i] = typed.empty() ? ' ' : UpperCase(typed.substr(0, 1))[0];
}

}  // namespace qf

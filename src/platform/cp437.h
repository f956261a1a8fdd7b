// Code page 437, the character set of the screen and of every file and printer stream, and its
// Unicode forms for a terminal that speaks UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qf {

// The Unicode form a code is drawn as: 0 is a blank, 1..31 and 127 are their graphic forms
// (1 is a smiling face, 24 an arrow up), 255 is a no-break space.
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character, or nothing when code page 437 has no such character. Control
// characters have none: they are keys, not text.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// Appends the UTF-8 bytes of a character of the Basic Multilingual Plane (all that code page 437
// maps to).
void AppendUtf8(std::string& out, char32_t ch);

// Texts of files other programs read and write. A character code page 437 lacks, or a byte
// that is not UTF-8, becomes "?".
std::string Cp437ToUtf8(std::string_view text);
std::string Utf8ToCp437(std::string_view text);

}  // namespace qf

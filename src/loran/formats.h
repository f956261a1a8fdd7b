// Number forms of positions and the texts of shown and printed numbers. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// Rounds to the nearest integer, halves to even: the one rounding used for conversions.
long double RoundHalfEven(long double x);
// The same rounding, kept within the 16 bits of a stored integer.
int16_t RoundToInt16(long double x);

// The decimal number at the start of a text: leading blanks skipped, reading stops at the first
// character that cannot continue the number; 0 when there is none.
double NumberValue(std::string_view text);

// PackedDms (degrees + minutes/100 + seconds/10000) to decimal degrees, and back rounded to the
// whole second.
long double UnpackDms(long double packed);
double PackPosition(long double degrees);
// The same without the rounding: the seconds keep their fraction, so a position from outside
// (a GPS, a script) is taken as it was given.
double PackDegrees(double degrees);

// The page conversions between DDMM.mm and PackedDms; a latitude of 0 in the source form means
// "no position" and gives 0 for both coordinates of the other form.
void ToPackedDms(double latitudeDdmm, double longitudeDdmm, double& latitude, double& longitude);
void ToDegreesMinutes(double latitude, double longitude, double& latitudeDdmm,
                      double& longitudeDdmm);

// No real of a book reaches this magnitude; one that does is damaged.
inline constexpr double kDamagedMagnitude = 1e9;
// A damaged real gives a mark of "*" as wide as the field (intPlaces + 1 + decimals).
std::string FormatFixed(double value, int intPlaces, int decimals);
std::string FormatInteger(int16_t value, int width, int zeroFill);
// Splits `text` at each separator; `text` ends as the last piece.
std::vector<std::string> SplitText(std::string& text, char separator);

}  // namespace qf

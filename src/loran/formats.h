// Number forms of positions and the texts of shown and printed numbers. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// Rounds to the nearest integer, halves to even: the one rounding used for conversions.
long double RoundHalfEven(long double x);
// The same rounding, kept within the 16 bits of a stored integer.
int16_t RoundToInt16(long double x);

// The number a typed text holds, as plain digits with at most one point and a "-" for a minus
// ("25051.39"): blanks around it skipped, a sign, digits and one point; one comma and no point is
// the decimal mark ("25051,39"); thousands may be grouped by commas before a point ("25,051.39")
// or by points before one comma ("25.051,39"). Nothing for any other text, an empty one included:
// a text is never cut to its leading digits.
std::optional<std::string> PlainNumberText(std::string_view text);
// The value of such a text; a text of blanks only is 0, as an empty field always held.
std::optional<double> NumberValue(std::string_view text);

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
// FormatFixed with room for every digit of the integer part: `intPlaces` or as many as it needs.
std::string WholeFixed(double value, int intPlaces, int decimals);
// A stored TD or DDMM.mm position standing on its own: every integer digit and two decimals,
// cut as every screen and sheet shows it (14184.4399 is "14184.43"), no leading blank.
std::string TwoDecimals(double value);
std::string FormatInteger(int16_t value, int width, int zeroFill);
// Splits `text` at each separator; `text` ends as the last piece.
std::vector<std::string> SplitText(std::string& text, char separator);

}  // namespace qf

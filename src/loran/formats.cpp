// Position forms (PackedDms, DDMM.mm, decimal degrees) and the texts of shown numbers.
#include "loran/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qf {
namespace {

// Reals read back from a page or the chain table sit just below their decimal value (27.58 is
// 27.579999...); this nudge keeps whole minutes whole before they are cut off.
constexpr long double kMinuteNudge = 1e-9L;

// std::floor of a long double, to the bit, at a fraction of the x87 rounding's cost from 0 up to
// 2^52: double's floor is right there but where the rounding to double took x up to the next
// integer.
long double Floor(long double x) {
  if (!(x >= 0 && x < 0x1p52)) return std::floor(x);
  const long double f = std::floor(double(x));
  return f > x ? f - 1 : f;
}

long double Sign(long double x) {
  return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

// The value's decimal text with up to 15 significant digits (all a double holds faithfully;
// a 16th would be binary noise, 8312.30 reading as 8312.2999...): a blank or "-", the integer
// digits (none when |value| < 1), and a point with the fraction only when there is one. Always
// positional, never with an exponent. Written into `out` (room for 400 characters: the smallest
// double has 323 zeros after the point); returns the end.
char* DecimalText(double value, char* out) {
  char buf[40];
  const char* end =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14).ptr;
  char digits[20];
  size_t count = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  while (count > 1 && digits[count - 1] == '0') --count;

  *out++ = value < 0 ? '-' : ' ';
  if (count == 1 && digits[0] == '0') {
    *out++ = '0';
    return out;
  }
  if (exponent < 0) {
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy_n(digits, count, out);
  }
  const size_t whole = size_t(exponent) + 1;
  if (count <= whole) return std::fill_n(std::copy_n(digits, count, out), whole - count, '0');
  out = std::copy_n(digits, whole, out);
  *out++ = '.';
  return std::copy_n(digits + whole, count - whole, out);
}

// Digits in groups split by `mark`: one to three digits first, then three in each group.
bool Grouped(std::string_view digits, char mark) {
  size_t group = 0;
  bool first = true;
  for (char c : digits) {
    if (c == mark) {
      if (group == 0 || group > 3 || (!first && group != 3)) return false;
      first = false;
      group = 0;
    } else if (c >= '0' && c <= '9') {
      ++group;
    } else {
      return false;
    }
  }
  return first || group == 3;
}

}  // namespace

long double RoundHalfEven(long double x) {
  long double down = std::floor(x);
  long double rest = x - down;
  if (rest > 0.5L) return down + 1;
  if (rest < 0.5L) return down;
  return std::fmod(down, 2.0L) == 0 ? down : down + 1;
}

int16_t RoundToInt16(long double x) {
  if (std::isnan(x)) return 0;  // a damaged real in a file must not become any number at all
  return static_cast<int16_t>(std::clamp<long double>(RoundHalfEven(x), INT16_MIN, INT16_MAX));
}

std::optional<std::string> PlainNumberText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string sign;
  if (text[0] == '+' || text[0] == '-') {
    if (text[0] == '-') sign = "-";
    text.remove_prefix(1);
  }
  std::string s(text);
  const auto commas = std::count(s.begin(), s.end(), ',');
  const auto points = std::count(s.begin(), s.end(), '.');
  const size_t lastComma = s.rfind(','), lastPoint = s.rfind('.');
  if (commas == 1 && points == 0) {
    s[lastComma] = '.';
  } else if (commas > 0 && points == 1 && lastComma < lastPoint) {
    if (!Grouped(std::string_view(s).substr(0, lastPoint), ',')) return std::nullopt;
    std::erase(s, ',');
  } else if (commas == 1 && points > 0 && lastPoint < lastComma) {
    if (!Grouped(std::string_view(s).substr(0, lastComma), '.')) return std::nullopt;
    std::erase(s, '.');
    s[s.find(',')] = '.';
  } else if (commas > 0) {
    return std::nullopt;
  }
  // Digits with at most one point, and at least one digit: no exponent, "inf" or second sign.
  int digits = 0, pointsLeft = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++pointsLeft;
    else
      return std::nullopt;
  }
  if (digits == 0 || pointsLeft > 1) return std::nullopt;
  return sign + s;
}

std::optional<double> NumberValue(std::string_view text) {
  if (text.find_first_not_of(" \t") == std::string_view::npos) return 0.0;
  const std::optional<std::string> plain = PlainNumberText(text);
  if (!plain) return std::nullopt;
  const bool negative = (*plain)[0] == '-';
  const char* begin = plain->data() + negative;
  const char* end = plain->data() + plain->size();
  double value = 0;
  if (std::from_chars(begin, end, value, std::chars_format::fixed).ec != std::errc{})
    return std::nullopt;  // beyond any real
  return negative ? -value : value;
}

long double UnpackDms(long double packed) {
  long double s = Sign(packed);
  long double x = std::fabs(packed);
  long double d = Floor(x);
  x = (x - d) * 100 + kMinuteNudge;
  long double m = Floor(x);
  long double sec = (x - m) * 100;
  return ((sec / 60 + m) / 60 + d) * s;
}

double PackPosition(long double degrees) {
  long double s = degrees < 0 ? -1 : 1;
  long double v = std::fabs(degrees) + 1.0L / 7200;  // half a second: the cuts below round
  long double d = Floor(v);
  long double mm = (v - d) * 60;
  long double m = Floor(mm);
  long double sec = Floor((mm - m) * 60);
  return double(s * (d + m / 100 + sec / 10000));
}

double PackDegrees(double degrees) {
  double sign = degrees < 0 ? -1 : 1, v = std::fabs(degrees);
  double d = std::floor(v), minutes = (v - d) * 60, m = std::floor(minutes);
  return sign * (d + m / 100 + (minutes - m) * 60 / 10000);
}

void ToPackedDms(double latitudeDdmm, double longitudeDdmm, double& latitude, double& longitude) {
  if (latitudeDdmm == 0) {
    latitude = longitude = 0;
    return;
  }
  auto convert = [](long double x) {
    long double n = std::floor(std::fabs(x));  // degrees * 100 + whole minutes
    long double fraction = std::fabs(x) - n;   // decimal minutes
    return double(Sign(x) * (n + fraction * 60 / 100) / 100);
  };
  latitude = convert(latitudeDdmm);
  longitude = convert(longitudeDdmm);
}

void ToDegreesMinutes(double latitude, double longitude, double& latitudeDdmm,
                      double& longitudeDdmm) {
  if (latitude == 0) {
    latitudeDdmm = longitudeDdmm = 0;
    return;
  }
  auto convert = [](long double x) {
    long double y = std::fabs(x) * 100 + kMinuteNudge;
    long double n = std::floor(y);
    long double sec = (y - n) * 100;
    return double(Sign(x) * (n + sec * 100 / 60 / 100));
  };
  latitudeDdmm = convert(latitude);
  longitudeDdmm = convert(longitude);
}

std::string FormatFixed(double value, int intPlaces, int decimals) {
  // A damaged real (NaN, infinity, or far beyond any TD, position or distance) must not pass for
  // a number: it shows as a mark the width of the field.
  if (!std::isfinite(value) || std::fabs(value) >= kDamagedMagnitude)
    return std::string(static_cast<size_t>(std::max(intPlaces, 0) + 1 + std::max(decimals, 0)),
                       '*');
  // Three blanks, the decimal text and three zeros (with a point first when it has none).
  char t[416];
  t[0] = t[1] = t[2] = ' ';
  char* end = DecimalText(value, t + 3);
  char* point = std::find(t + 3, end, '.');
  if (point == end) *end++ = '.';
  end = std::fill_n(end, 3, '0');
  // The integer part is right-aligned in intPlaces characters; a field wider than what stands
  // before the point gives "0.00".
  if (intPlaces < 0) intPlaces = 0;
  if (decimals < 0) decimals = 0;
  if (intPlaces > point - t) return "0.00";
  std::string text(point - intPlaces, point);
  text += '.';
  text.append(point + 1, point + 1 + std::min<ptrdiff_t>(decimals, end - point - 1));
  return text;
}

std::string WholeFixed(double value, int intPlaces, int decimals) {
  if (!std::isfinite(value) || std::fabs(value) >= kDamagedMagnitude)
    return FormatFixed(value, intPlaces, decimals);
  // Below kDamagedMagnitude, so the whole part fits a long.
  int needed = value < 0;
  for (long whole = long(std::fabs(value)); whole > 0; whole /= 10) ++needed;
  return FormatFixed(value, std::max(intPlaces, needed), decimals);
}

std::string TwoDecimals(double value) {
  std::string t = WholeFixed(value, 1, 2);
  t.erase(0, t.find_first_not_of(' '));
  return t;
}

std::string FormatInteger(int16_t value, int width, int zeroFill) {
  std::string s = std::to_string(value);
  if (width == 0 && zeroFill == 0) return s;
  // Zeros go between the minus and the digits: -3 in three places is "-03", never "0-3".
  if (zeroFill > 0 && value < 0 && width > 0)
    return "-" + FormatInteger(static_cast<int16_t>(-int(value)), width - 1, zeroFill);
  std::string t = std::string(8, zeroFill > 0 ? '0' : ' ') + s;
  if (width < 0) width = 0;
  return size_t(width) >= t.size() ? t : t.substr(t.size() - width);
}

std::vector<std::string> SplitText(std::string& text, char separator) {
  std::vector<std::string> list;
  for (size_t at; (at = text.find(separator)) != std::string::npos;) {
    list.push_back(text.substr(0, at));
    text.erase(0, at + 1);
  }
  list.push_back(text);
  return list;
}

}  // namespace qf

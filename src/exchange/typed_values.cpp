#include "exchange/typed_values.h"

#include <cmath>

#include "loran/formats.h"
#include "platform/text.h"

namespace qf {

std::string TypedTripletCode(std::string_view typed) {
  std::string code;
  for (char c : typed)
    if (c != ' ' && c != '-' && c != '/') code += UpperAscii(c);
  return code;
}

Expected<double> ReadCoordinate(std::string_view typed, bool latitude) {
  const std::string what = latitude ? "latitude" : "longitude";
  std::string t(typed);
  int sign = 1;
  char hemisphere = 0;
  if (!t.empty() && std::string_view("NSEWnsew").find(t.back()) != std::string_view::npos) {
    hemisphere = UpperAscii(t.back());
    t.pop_back();
  } else if (!t.empty() && std::string_view("NSEWnsew").find(t.front()) != std::string::npos) {
    hemisphere = UpperAscii(t.front());
    t.erase(0, 1);
  }
  const bool fits = latitude ? hemisphere == 0 || hemisphere == 'N' || hemisphere == 'S'
                             : hemisphere == 0 || hemisphere == 'E' || hemisphere == 'W';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    sign = t[0] == '-' ? -1 : 1;
    t.erase(0, 1);
  }
  const bool plain = !t.empty() && t.find_first_not_of("0123456789.") == std::string::npos &&
                     t.find('.') == t.rfind('.') && t != ".";
  if (!fits || !plain || (hemisphere != 0 && typed.find_first_of("+-") != std::string::npos))
    return Fail("\"" + std::string(typed) + "\" is no " + what);
  if (hemisphere == 'S' || hemisphere == 'W') sign = -1;
  const double v = NumberValue(t).value_or(0);  // digits and one point, checked above
  const size_t whole = std::min(t.find('.'), t.size());
  long double degrees = v;
  if (whole >= 4) {  // DDMM.mm
    const long double minutes = std::fmod((long double)v, 100.0L);
    if (minutes >= 60) return Fail("\"" + std::string(typed) + "\" has more than 59 minutes");
    degrees = std::floor(v / 100) + minutes / 60;
  }
  if (degrees > (latitude ? 90 : 180))
    return Fail("\"" + std::string(typed) + "\" is beyond " + (latitude ? "90" : "180") +
                " degrees");
  // Stored west positive, typed east positive.
  return double(latitude ? sign * degrees : -sign * degrees);
}

}  // namespace qf

// Typed numbers: any text reads as a number or is refused, the plain text of a number reads back
// as the same number, and the texts shown for it stay within their widths.
#include <cmath>
#include <cstdint>
#include <string>

#include "dialogs/requests.h"
#include "fuzz/fuzz_input.h"
#include "loran/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<double> read = NumberValue(text);
  if (!read) return 0;
  const double value = *read;
  fuzz::Require(!std::isnan(value));
  if (std::optional<std::string> plain = PlainNumberText(text))
    fuzz::Require(NumberValue(*plain) == read);
  for (int places : {0, 3, 5})
    for (int decimals : {1, 2, 5}) {
      const std::string shown = FormatFixed(value, places, decimals);
      fuzz::Require(shown == "0.00" || shown.size() <= size_t(places + 1 + decimals));
    }
  if (std::optional<int16_t> h = CorrectionHundredths(text))
    fuzz::Require(*h >= -18000 && *h <= 18000);
  return 0;
}

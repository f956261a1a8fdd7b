// Typed numbers: any text reads as a number or as 0, and the texts shown for it stay within
// their widths.
#include <cmath>
#include <cstdint>
#include <string>

#include "dialogs/requests.h"
#include "fuzz/fuzz_input.h"
#include "loran/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qf;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = NumberValue(text);
  fuzz::Require(!std::isnan(value));
  for (int places : {0, 3, 5})
    for (int decimals : {1, 2, 5}) {
      const std::string shown = FormatFixed(value, places, decimals);
      fuzz::Require(shown == "0.00" || shown.size() <= size_t(places + 1 + decimals));
    }
  if (std::optional<int16_t> h = CorrectionHundredths(text))
    fuzz::Require(*h >= -18000 && *h <= 18000);
  return 0;
}

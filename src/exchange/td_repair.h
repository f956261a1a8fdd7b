// A TD typed in shorthand made whole against the range the book's triplet can give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "loran/coverage.h"

namespace qf {

// One typed TD made whole: blanks inside dropped, a lone decimal comma read as a point,
// thousands commas dropped, and lost leading digits supplied when exactly one completion lies
// in `range`. `reason` says why it could not be.
struct TdRepair {
  std::string text;  // also when refused: the typed number cleaned
  bool repaired = false;
  std::string reason;
  std::vector<std::string> completions;  // when more than one lies in range: the first few
  bool ok() const { return reason.empty(); }
};
TdRepair RepairTd(std::string_view typed, const TdRange& range);

}  // namespace qf

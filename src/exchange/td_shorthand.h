// Shorthand TDs completed from the rest of their column. A notebook keeps only the digits that
// change across a fishing ground: the digits it leaves out are those of the column's full
// values, or the leading digits the user gives.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/td_list.h"
#include "exchange/td_repair.h"
#include "loran/coverage.h"
#include "platform/expected.h"
#include "state/config_record.h"

namespace qf {

// Leading digits typed as "9960W=14,9960X=25" (or "W=14,X=25") into `options`, for the book's
// secondaries in `config`; the reason when the text cannot be read so.
Expected<void> ReadLeadingDigits(std::string_view text, const ConfigRecord& config,
                                 TdListOptions& options);

class ShorthandColumn {
 public:
  // `leading`: the first digits of every TD of the column, or "".
  ShorthandColumn(const TdRange& coverage, std::string leading);

  // The first look at a typed value: repaired against the leading digits when given, else
  // against the triplet's range. What it settles becomes part of the column's band.
  TdRepair First(std::string_view typed);
  // A value that First left open between several completions, decided by the band the
  // column's settled values lie in; `first` as it was when nothing decides.
  TdRepair Second(std::string_view typed, const TdRepair& first) const;

 private:
  // How far apart the column's values lie once the digits above `step` are dropped: the
  // shortest arc of a circle of `step` microseconds that holds them all.
  double Spread(double step) const;

  TdRange coverage_;
  std::string leading_;
  int wholeDigits_ = 0;                         // of a full TD of the column
  std::vector<double> settled_;                 // sorted before Second
  std::map<double, std::vector<double>> open_;  // values left open, by their step
};

}  // namespace qf

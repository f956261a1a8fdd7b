#include "exchange/td_repair.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "exchange/td_cells.h"

namespace qf {
namespace {

using td_list::CellNumber;
using td_list::CellValue;
using td_list::kMaxListed;
using td_list::Quoted;
using td_list::TrimBlanks;

std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

TdRepair RepairTd(std::string_view typed, const TdRange& range) {
  const std::string shown = TrimBlanks(typed);
  TdRepair r;
  std::optional<std::string> clean = CellNumber(shown);
  if (!clean) {
    r.reason = shown.empty() ? "is empty" : Quoted(shown) + " is not a number";
    return r;
  }
  r.text = *clean;
  r.repaired = r.text != shown;
  const std::string span = OneDecimal(range.low) + " to " + OneDecimal(range.high);
  if (range.Contains(CellValue(r.text))) return r;

  // The lost digits go in front of the ones written: P * 10^d + value, d the digits before the
  // point. Compared through the text, so that a completion is exactly the typed number.
  const size_t point = r.text.find('.');
  const size_t whole = point == std::string::npos ? r.text.size() : point;
  const double scale = std::pow(10.0, static_cast<double>(whole));
  const double value = CellValue(r.text);
  // The completions in range are one run of P (P * 10^d + value grows with P): its ends are
  // computed, then settled through the text, rather than every P tried (a one-digit TD would
  // try thousands).
  auto fits_range = [&](long long p) {
    return range.Contains(CellValue(std::to_string(p) + r.text));
  };
  long long first = std::max(1LL, static_cast<long long>(std::ceil((range.low - value) / scale)));
  long long last = static_cast<long long>(std::floor((range.high - value) / scale));
  if (first > 1 && fits_range(first - 1)) --first;
  while (first <= last && !fits_range(first)) ++first;
  if (last >= first && fits_range(last + 1)) ++last;
  while (last >= first && !fits_range(last)) --last;
  const size_t count = last >= first ? static_cast<size_t>(last - first + 1) : 0;
  std::vector<std::string> fits;
  for (long long p = first; p <= last && fits.size() < kMaxListed; ++p)
    fits.push_back(std::to_string(p) + r.text);
  if (count == 1) {
    r.text = fits.front();
    r.repaired = true;
    return r;
  }
  if (count > 1) r.completions = fits;
  if (count == 0) {
    r.reason = Quoted(shown) + " lies outside " + span + " and no leading digits bring it there";
  } else if (count <= kMaxListed) {
    r.reason = Quoted(shown) + " could be ";
    for (size_t i = 0; i < fits.size(); ++i)
      r.reason += fits[i] + (i + 2 < count ? ", " : i + 1 < count ? " or " : "");
  } else {
    r.reason = Quoted(shown) + " could be any of " + std::to_string(count) + " values from " +
               fits.front() + " on";
  }
  return r;
}

}  // namespace qf

#include "exchange/td_shorthand.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "exchange/td_repair.h"
#include "loran/formats.h"
#include "platform/text.h"

namespace qf {
namespace {

size_t WholeDigits(const std::string& clean) {
  return std::min(clean.find('.'), clean.size());
}

double Step(const std::string& clean) {
  return std::pow(10.0, static_cast<double>(WholeDigits(clean)));
}

double Value(const std::string& clean) {
  return NumberValue(clean).value_or(0);
}

std::string Listed(const std::vector<std::string>& texts) {
  std::string s;
  for (size_t i = 0; i < texts.size(); ++i)
    s += texts[i] + (i + 2 < texts.size() ? ", " : i + 1 < texts.size() ? " or " : "");
  return s;
}

}  // namespace

Expected<void> ReadLeadingDigits(std::string_view text, const ConfigRecord& config,
                                 TdListOptions& options) {
  const std::string book = config.TripletCode();
  for (size_t from = 0; from <= text.size();) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view item = text.substr(from, comma - from);
    from = comma + 1;
    const std::string entry = UpperCase(TrimText(item));
    if (entry.empty()) continue;
    const size_t equals = entry.find('=');
    const std::string key = TrimText(entry.substr(0, std::min(equals, entry.size())));
    const std::string digits =
        equals == std::string::npos ? "" : TrimText(entry.substr(equals + 1));
    const bool chain = key.size() == 5 && key.compare(0, 4, config.gri) == 0;
    const std::string letter = key.size() == 1 || chain ? key.substr(key.size() - 1) : "";
    const int k = letter.empty()                ? -1
                  : letter == config.secondary1 ? 0
                  : letter == config.secondary2 ? 1
                                                : -1;
    if (k < 0)
      return Fail("\"" + TrimText(item) + "\" names no secondary of the book's triplet " + book +
                  " (as in " + config.gri + config.secondary1 + "=14)");
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return Fail("\"" + TrimText(item) +
                  "\" gives no leading digits (one to four digits after =)");
    options.leading[k] = digits;
  }
  return {};
}

ShorthandColumn::ShorthandColumn(const TdRange& coverage, std::string leading)
    : coverage_(coverage), leading_(std::move(leading)) {
  wholeDigits_ = static_cast<int>(std::to_string(static_cast<long long>(coverage.high)).size());
}

TdRepair ShorthandColumn::First(std::string_view typed) {
  TdRepair r = RepairTd(typed, coverage_);
  const int missing = wholeDigits_ - static_cast<int>(WholeDigits(r.text));
  if (!leading_.empty() && !r.text.empty() && missing > 0 &&
      static_cast<int>(leading_.size()) < wholeDigits_) {
    // The given digits win: the completion must begin with them.
    const double unit = std::pow(10.0, wholeDigits_ - static_cast<int>(leading_.size()));
    const double first = Value(leading_) * unit;
    r = RepairTd(typed, {first, first + unit - 0.001});
  }
  if (r.ok())
    settled_.push_back(Value(r.text));
  else if (r.completions.size() > 1)
    open_[Step(r.text)].push_back(Value(r.text));
  return r;
}

double ShorthandColumn::Spread(double step) const {
  std::vector<double> at;
  for (double v : settled_) at.push_back(std::fmod(v, step));
  if (auto it = open_.find(step); it != open_.end())
    for (double v : it->second) at.push_back(std::fmod(v, step));
  std::sort(at.begin(), at.end());
  double gap = at.front() + step - at.back();  // across the wrap
  for (size_t i = 1; i < at.size(); ++i) gap = std::max(gap, at[i] - at[i - 1]);
  return step - gap;
}

TdRepair ShorthandColumn::Second(std::string_view typed, const TdRepair& first) const {
  if (settled_.empty() || first.completions.size() < 2) return first;
  const double step = Step(first.text);
  const double spread = Spread(step);
  // A fishing ground's values lie close together: a column spread over more than a quarter of
  // the step is no one band, and a completion near one value could be far from the next.
  if (4 * spread > step) return first;
  std::vector<double> sorted = settled_;
  std::sort(sorted.begin(), sorted.end());
  // The completions that lie as near a settled value as the column's values lie to each other.
  std::vector<std::string> near;
  for (size_t i = 0; i < sorted.size();) {
    TdRange band{sorted[i] - spread, sorted[i] + spread};
    for (++i; i < sorted.size() && sorted[i] - spread <= band.high; ++i)
      band.high = sorted[i] + spread;
    band = {std::max(band.low, coverage_.low), std::min(band.high, coverage_.high)};
    if (band.low > band.high) continue;
    const TdRepair r = RepairTd(typed, band);
    for (const std::string& c : r.ok() ? std::vector<std::string>{r.text} : r.completions)
      if (std::find(near.begin(), near.end(), c) == near.end()) near.push_back(c);
  }
  if (near.empty()) return first;
  TdRepair r = first;
  if (near.size() == 1) {
    r.text = near.front();
    r.repaired = true;
    r.reason.clear();
    r.completions.clear();
  } else {
    r.reason = "\"" + TrimText(typed) + "\" could be " + Listed(near) +
               ": the other values of its column lie near each";
    r.completions = near;
  }
  return r;
}

}  // namespace qf

/*
 * Reads a distribution from text such as uniform(2,4), and turns a number u between 0 and 1 into
 * the value that distribution has there. The parser checks the count, order and range of the
 * numbers once, and quantile then indexes them without checking again, so a Distribution built in
 * another way must keep the same rules. The normal and lognormal forms share one inverse normal
 * function, and a grid's quantiles are picked from its evenly spaced values.
 */
#include "ensemble/distribution.h"

#include <cmath>
#include <algorithm>
#include <optional>
#include <string>

#include "model/std_fallbacks.h"

namespace quorlan::ensemble {

namespace {

struct Form {
  std::string_view name;
  DistributionKind kind;
  int arguments;  // 0: one or more
};
// The numbers are stored in the order they are written, and quantile reads them by position: a
// triangular form holds LO, MODE, HI.
constexpr Form kForms[] = {
    {"normal", DistributionKind::normal, 2},         {"lognormal", DistributionKind::lognormal, 2},
    {"uniform", DistributionKind::uniform, 2},       {"triangular", DistributionKind::triangular, 3},
    {"values", DistributionKind::values, 0},         {"grid", DistributionKind::grid, 3},
};

// Strips spaces only, not tabs or line ends, and returns a view into the caller's characters.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<double> number(std::string_view text) {
  text = trimmed(text);
  // The grammar of std::from_chars has no leading plus, so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = fallback::fromChars(text.data(), text.data() + text.size(), value);
  // The whole part must be used up, so "3x" is refused. NaN and infinities are refused too, which
  // lets the range checks in parseDistribution use plain comparisons.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string shown(double value) {
  return fallback::toCharsShortest(value);
}

const char* kExpected =
    "expected normal(MEAN,SD), lognormal(MEDIAN,SIGMA_LN), uniform(LO,HI), triangular(LO,MODE,HI) or "
    "values(A,B,...), or the sweep grid(LO,HI,N)";

}  // namespace

std::variant<Distribution, std::string> parseDistribution(std::string_view text) {
  const size_t open = text.find('(');
  // The closing bracket must be the very last character, so a space after it is refused, while
  // spaces round the name are trimmed.
  if (open == std::string_view::npos || text.empty() || text.back() != ')')
    return std::string(kExpected) + ", got '" + std::string(text) + "'";
  const std::string_view name = trimmed(text.substr(0, open));
  const Form* form = nullptr;
  for (const Form& candidate : kForms)
    if (candidate.name == name) form = &candidate;
  if (form == nullptr) return std::string(kExpected) + ", got '" + std::string(text) + "'";

  Distribution distribution{form->kind, {}};
  // The text ends in ')' and '(' comes before it, so its size is at least open + 2 and the
  // subtraction cannot wrap.
  std::string_view list = text.substr(open + 1, text.size() - open - 2);
  // "1, 2" gives "1", then " 2", where no comma is left and the loop stops. An empty list or a
  // trailing comma leaves an empty part, which number refuses, so a parsed distribution holds at
  // least one number.
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view part = list.substr(0, comma);
    const std::optional<double> value = number(part);
    if (!value)
      return std::string(name) + ": '" + std::string(trimmed(part)) + "' is not a finite number";
    distribution.numbers.push_back(*value);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  const std::vector<double>& n = distribution.numbers;
  // Must come before the switch, which reads n[1] and n[2] unchecked.
  if (form->arguments != 0 && static_cast<int>(n.size()) != form->arguments)
    return std::string(name) + ": expected " + std::to_string(form->arguments) + " numbers, got " +
           std::to_string(n.size());
  switch (form->kind) {
    case DistributionKind::normal:
      if (n[1] < 0.0) return "normal: SD must be at least 0, got " + shown(n[1]);
      break;
    case DistributionKind::lognormal:
      if (!(n[0] > 0.0)) return "lognormal: MEDIAN must be above 0, got " + shown(n[0]);
      if (n[1] < 0.0) return "lognormal: SIGMA_LN must be at least 0, got " + shown(n[1]);
      break;
    case DistributionKind::uniform:
      if (n[0] > n[1]) return "uniform: LO must not be above HI, got " + shown(n[0]) + " and " + shown(n[1]);
      break;
    case DistributionKind::triangular:
      if (n[0] > n[1] || n[1] > n[2])
        return "triangular: expected LO <= MODE <= HI, got " + shown(n[0]) + ", " + shown(n[1]) + ", " +
               shown(n[2]);
      break;
    case DistributionKind::values:
      break;
    case DistributionKind::grid:
      // A whole N within these bounds makes the cast in gridSize exact. LO and HI need not be in
      // order: grid(4,0,3) runs 4, 2, 0.
      if (!(n[2] >= 1.0 && n[2] <= static_cast<double>(kMostGridValues) && n[2] == std::floor(n[2])))
        return "grid: N must be a whole number from 1 to " + std::to_string(kMostGridValues) + ", got " +
               shown(n[2]);
      break;
  }
  return distribution;
}

// u must lie strictly between 0 and 1: at either end the logarithm is infinite and the quotient
// becomes NaN.
double inverseNormal(double u) {
  // Acklam (2003): a rational function in the central region, another in
  // sqrt(-2 log u) in the tails.
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01, -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  constexpr double low = 0.02425;
  if (u < low) {
    const double q = std::sqrt(-2.0 * std::log(u));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  }
  // The upper tail mirrors the lower one: u = 0.99 gives the value for 0.01 with its sign turned.
  if (u > 1.0 - low) {
    const double q = std::sqrt(-2.0 * std::log(1.0 - u));
    return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  }
  // The central form is odd in q, so u = 0.5 gives exactly 0.
  const double q = u - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

double quantile(const Distribution& distribution, double u) {
  const std::vector<double>& n = distribution.numbers;
  switch (distribution.kind) {
    case DistributionKind::normal:
      // An SD of 0 skips inverseNormal, so the mean comes back for any u, even 0 or 1.
      return n[1] == 0.0 ? n[0] : n[0] + n[1] * inverseNormal(u);
    case DistributionKind::lognormal:
      // At u = 0.5 the exponent is 0, which leaves the median n[0].
      return n[1] == 0.0 ? n[0] : n[0] * std::exp(n[1] * inverseNormal(u));
    case DistributionKind::uniform:
      return n[0] + (n[1] - n[0]) * u;
    case DistributionKind::triangular: {
      // The inverse of the triangular CDF, F(x) = (x-a)^2 / ((b-a)(c-a)) below
      // the mode c and 1 - (b-x)^2 / ((b-a)(b-c)) above it.
      const double lo = n[0], mode = n[1], hi = n[2];
      // With no width the division below would be 0 / 0.
      if (hi == lo) return lo;
      // The share of probability below the mode. For triangular(0,1,4) it is 0.25: u = 0.0625
      // gives sqrt(0.0625 * 4 * 1) = 0.5, and u = 0.52 gives 4 - sqrt(0.48 * 4 * 3) = 1.6.
      const double below = (mode - lo) / (hi - lo);
      if (u < below) return lo + std::sqrt(u * (hi - lo) * (mode - lo));
      return hi - std::sqrt((1.0 - u) * (hi - lo) * (hi - mode));
    }
    case DistributionKind::values: {
      const auto count = static_cast<double>(n.size());
      // Each listed value gets an equal share of u, so one listed twice is twice as likely. With
      // values(5,7,9), u = 0.5 gives index 1, the value 7; u = 1 would give index 3 and is held to
      // the last.
      auto index = static_cast<size_t>(u * count);
      if (index >= n.size()) index = n.size() - 1;
      return n[index];
    }
    case DistributionKind::grid: {
      // For grid(0,10,5), u = 0.5 gives index 2 and the value 5; the minimum keeps u = 1 on the
      // last value.
      auto index = static_cast<int64_t>(u * n[2]);
      return gridValue(distribution, std::min(index, gridSize(distribution) - 1));
    }
  }
  return n.front();
}

int64_t gridSize(const Distribution& grid) { return static_cast<int64_t>(grid.numbers[2]); }

// k runs from 0 to N - 1 and is not checked. grid(2,8,4) gives 2, 4, 6, 8; a single value is LO,
// returned early because N - 1 would divide by 0.
double gridValue(const Distribution& grid, int64_t k) {
  const double lo = grid.numbers[0], hi = grid.numbers[1];
  const int64_t n = gridSize(grid);
  if (n <= 1) return lo;
  // The ends exactly, and between them lo + (hi - lo) k / (n - 1).
  if (k == n - 1) return hi;
  return lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n - 1);
}

}  // namespace quorlan::ensemble

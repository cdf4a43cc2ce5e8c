/*
 * Gathers rows of scalars, one row per realisation, and reduces each column to its statistics. add
 * and merge append to two parallel arrays in order of arrival, and nothing is sorted until it is
 * read. The readers go through order(), so statistics() sums a column by ascending realisation
 * number. It then passes the column to statisticsOf, which sorts a copy by value because
 * quantileOf needs ascending input.
 */
#include "ensemble/scalar_statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace quorlan::ensemble {

QuantileEstimate quantileOf(std::span<const double> sorted, double p) {
  QuantileEstimate q{p, 0.0, 0.0};
  const size_t n = sorted.size();
  if (n == 0) return q;
  // With 5 values and p = 0.95 the centre rank is 4 * 0.95 = 3.8, so the result lies 0.8 of the
  // way from sorted[3] to sorted[4].
  const auto at = [&](double rank) {  // rank from 0 to n - 1, interpolated
    rank = std::clamp(rank, 0.0, static_cast<double>(n - 1));
    const auto below = static_cast<size_t>(std::floor(rank));
    const size_t above = std::min(below + 1, n - 1);
    const double t = rank - static_cast<double>(below);
    // Both tests keep infinities from turning into NaN: 0 * inf and inf - inf are never computed.
    if (t == 0.0 || sorted[above] == sorted[below]) return sorted[below];
    return sorted[below] + t * (sorted[above] - sorted[below]);
  };
  const double centre = static_cast<double>(n - 1) * p;
  q.value = at(centre);
  const double spread = std::sqrt(static_cast<double>(n) * p * (1.0 - p));
  // Near the ends the clamp in `at` shortens one side: for 5 values and p = 0.95 the spread is
  // about 0.49, and the upper rank 4.29 becomes 4.
  const double low = at(centre - spread), high = at(centre + spread);
  // Two equal infinities count as no spread; if only `high` is infinite the error is infinite too.
  q.standardError = high == low ? 0.0 : 0.5 * (high - low);
  return q;
}

ScalarStatistics statisticsOf(std::span<const double> values, std::span<const double> probabilities) {
  ScalarStatistics s;
  s.count = static_cast<int64_t>(values.size());
  // Without values the quantiles stay empty, so their number need not match the probabilities
  // asked for.
  if (values.empty()) return s;
  double sum = 0.0;
  for (const double v : values)
    if (std::isfinite(v)) sum += v, ++s.finite;
  const double n = static_cast<double>(s.count), f = static_cast<double>(s.finite);
  s.finiteShare = f / n;
  s.finiteShareError = std::sqrt(s.finiteShare * (1.0 - s.finiteShare) / n);
  if (s.finite == 0) s.mean = s.meanError = s.sd = s.sdError = NAN;  // no value to take them of
  if (s.finite > 0) {
    s.mean = sum / f;
    double squares = 0.0;  // about the mean: no cancellation
    for (const double v : values)
      if (std::isfinite(v)) squares += (v - s.mean) * (v - s.mean);
    // A single finite value has no spread to measure, and f - 1 would be a division by zero.
    s.sd = s.finite > 1 ? std::sqrt(squares / (f - 1.0)) : 0.0;
    s.meanError = s.sd / std::sqrt(f);
    s.sdError = s.finite > 1 ? s.sd / std::sqrt(2.0 * (f - 1.0)) : 0.0;
  }
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  s.min = sorted.front();
  s.max = sorted.back();
  for (const double p : probabilities) s.quantiles.push_back(quantileOf(sorted, p));
  return s;
}

void ScalarSamples::add(int64_t realisation, std::span<const double> values) {
  // Tested before either array grows, so that values_ always holds names_.size() entries per entry
  // of numbers_.
  if (values.size() != names_.size()) throw std::invalid_argument("scalars of another kind of realisation");
  numbers_.push_back(realisation);
  values_.insert(values_.end(), values.begin(), values.end());
}

// The names must agree in order as well, since a value is known only by its place in the row. A
// realisation present on both sides is kept twice.
void ScalarSamples::merge(const ScalarSamples& other) {
  if (other.names_ != names_) throw std::invalid_argument("scalars of other names cannot be merged");
  numbers_.insert(numbers_.end(), other.numbers_.begin(), other.numbers_.end());
  values_.insert(values_.end(), other.values_.begin(), other.values_.end());
}

std::vector<size_t> ScalarSamples::order() const {
  std::vector<size_t> order(numbers_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indices rather than rows; rows with the same number stay in order of arrival.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers_[a] < numbers_[b]; });
  return order;
}

std::vector<int64_t> ScalarSamples::numbers() const {
  std::vector<int64_t> sorted;
  for (const size_t k : order()) sorted.push_back(numbers_[k]);
  return sorted;
}

std::vector<double> ScalarSamples::values() const {
  std::vector<double> sorted;
  const size_t width = names_.size();
  for (const size_t k : order())
    sorted.insert(sorted.end(), values_.begin() + static_cast<std::ptrdiff_t>(k * width),
                  values_.begin() + static_cast<std::ptrdiff_t>((k + 1) * width));
  return sorted;
}

std::vector<ScalarStatistics> ScalarSamples::statistics(std::span<const double> probabilities) const {
  const std::vector<double> all = values();
  const size_t width = names_.size(), n = numbers_.size();
  std::vector<ScalarStatistics> result;
  std::vector<double> column(n);
  for (size_t s = 0; s < width; ++s) {
    // Picks scalar s out of the row-by-row array; the one buffer is refilled for each scalar.
    for (size_t k = 0; k < n; ++k) column[k] = all[k * width + s];
    result.push_back(statisticsOf(column, probabilities));
  }
  return result;
}

// Compares the sorted views, so two gatherings of the same realisations in a different order are
// equal. A NaN value makes the result false, even against itself.
bool ScalarSamples::operator==(const ScalarSamples& other) const {
  return names_ == other.names_ && numbers() == other.numbers() && values() == other.values();
}

}  // namespace quorlan::ensemble

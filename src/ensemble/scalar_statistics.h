// The scalars of many realisations (travel times, budget totals, zone areas)
// and their statistics, each with its Monte Carlo standard error.
//
// Every value is kept with its realisation's number and the statistics are
// reduced in the order of those numbers, so realisations added in any order, on
// any thread or worker, or gathered in parts and merged give the same bits.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorlan::ensemble {

// The quantiles every summary reports.
inline constexpr double kSummaryQuantiles[] = {0.05, 0.5, 0.95};

struct QuantileEstimate {
  double probability = 0.0;
  double value = 0.0;
  double standardError = 0.0;
};

// Of one scalar. Infinite values (water that never reaches a well) take part in
// the quantiles and the share `finite`; the mean and SD are those of the finite
// values (NaN without any).
struct ScalarStatistics {
  int64_t count = 0;
  int64_t finite = 0;
  double finiteShare = 0.0, finiteShareError = 0.0;  // binomial: sqrt(p (1 - p) / N)
  double mean = 0.0, meanError = 0.0;                // SD / sqrt(finite)
  double sd = 0.0;                                   // with N - 1
  double sdError = 0.0;                              // SD / sqrt(2 (finite - 1)), the normal's
  double min = 0.0, max = 0.0;
  std::vector<QuantileEstimate> quantiles;
};

// The p-quantile of sorted values by linear interpolation between order
// statistics (Hyndman and Fan 1996, definition 7), and its standard error
// from the distribution-free interval of order statistics (Conover 1999,
// 3.2): the number of values below the quantile is binomial, so the ranks
// sqrt(N p (1 - p)) either side of the quantile's span about one standard error
// each way, and half the distance between their values is the error.
QuantileEstimate quantileOf(std::span<const double> sorted, double p);

ScalarStatistics statisticsOf(std::span<const double> values, std::span<const double> probabilities);

class ScalarSamples {
 public:
  ScalarSamples() = default;
  explicit ScalarSamples(std::vector<std::string> names) : names_(std::move(names)) {}

  // One realisation's scalars, one per name.
  void add(int64_t realisation, std::span<const double> values);
  void merge(const ScalarSamples& other);

  const std::vector<std::string>& names() const { return names_; }
  int64_t realisations() const { return static_cast<int64_t>(numbers_.size()); }
  // By realisation number (the reduction's order); value s of realisation k at k * names + s.
  std::vector<int64_t> numbers() const;
  std::vector<double> values() const;
  // Each scalar's statistics, in the order of the names.
  std::vector<ScalarStatistics> statistics(std::span<const double> probabilities = kSummaryQuantiles) const;

  bool operator==(const ScalarSamples& other) const;

 private:
  std::vector<size_t> order() const;
  std::vector<std::string> names_;
  std::vector<int64_t> numbers_;
  std::vector<double> values_;
};

}  // namespace quorlan::ensemble

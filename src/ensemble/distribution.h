// The distributions a varied parameter is drawn from, as the batch command
// spells them: normal(MEAN,SD), lognormal(MEDIAN,SIGMA_LN), uniform(LO,HI),
// triangular(LO,MODE,HI) and values(A,B,...); and the sweep grid(LO,HI,N), N
// values from LO to HI evenly spaced, which realisations take in turn
// (sampler.h) rather than draw. A draw maps a uniform number of
// (0, 1) through the distribution's inverse CDF, in double and without the C++
// library's distributions, so every machine draws the same values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorlan::ensemble {

enum class DistributionKind { normal, lognormal, uniform, triangular, values, grid };

struct Distribution {
  DistributionKind kind = DistributionKind::values;
  std::vector<double> numbers;  // the arguments as written
  bool operator==(const Distribution&) const = default;
};

// Reads one distribution; on failure the words that say what is wrong
// ("normal: SD must be at least 0, got -1").
std::variant<Distribution, std::string> parseDistribution(std::string_view text);

// The value of quantile u, 0 < u < 1. values(...) takes each value with equal
// probability, in the order given; a grid likewise each of its values.
double quantile(const Distribution& distribution, double u);

// A grid's size, and its value k (0 to size - 1).
int64_t gridSize(const Distribution& grid);
double gridValue(const Distribution& grid, int64_t k);

inline constexpr int64_t kMostGridValues = 1000000;

// The inverse of the standard normal CDF, by Acklam's rational approximations
// (P. J. Acklam, "An algorithm for computing the inverse normal cumulative
// distribution function", 2003): relative error below 1.15e-9 over (0, 1).
double inverseNormal(double u);

}  // namespace quorlan::ensemble

// The values of every realisation: each varied parameter drawn from its own
// stream (random_stream.h), swept over a grid, or drawn jointly with others
// whose ranks are correlated.
//
// Rank correlation: a Gaussian copula per realisation (the NORTA method, Cario
// and Nelson 1997). The correlated parameters' independent standard normals
// (each the inverse normal of its own stream's uniform) are mixed by the
// Cholesky factor of the normals' correlation matrix, each mixed normal is taken
// back to a uniform by the normal CDF and through its parameter's quantile. For
// a target Spearman rank correlation r the normals' correlation is
// 2 sin(pi r / 6) (Pearson 1907), which the copula's ranks keep for any
// continuous distributions. Iman and Conover's (1982) reordering of a whole
// sample would tie every realisation's values to the run's size and to every
// other realisation; per realisation, a value is the same whichever other
// realisations run, on any thread, worker or split of the run.
//
// Sweeps: the grid parameters' values run through every combination, the first
// grid given changing fastest: realisation r takes value (r / s) mod n of a grid
// of n values, s the product of the sizes of the grids before it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ensemble/varied_parameters.h"

namespace quorlan::ensemble {

struct RankCorrelation {
  std::string first, second;
  double rank = 0.0;  // Spearman's, -1 < rank < 1
  bool operator==(const RankCorrelation&) const = default;
};

// Reads "NAME,NAME=R"; on failure the words that say what is wrong.
std::variant<RankCorrelation, std::string> parseRankCorrelation(std::string_view text);

// The standard normal CDF, by Marsaglia's series (G. Marsaglia, "Evaluating the
// normal distribution", 2004): absolute error near 1e-15, in double with no
// library function but exp, so every machine gives the same bits.
double normalCdf(double z);

class Sampler {
 public:
  Sampler() = default;
  // Refused with words that say why: a correlation of a parameter not varied,
  // of one with itself, twice the same pair, of a sweep (a grid) or of a list
  // of values, or correlations that no joint distribution has (a matrix that is
  // not positive definite).
  static std::variant<Sampler, std::string> make(std::vector<VariedParameter> varied,
                                                 std::vector<RankCorrelation> correlations);

  // The values of realisation `realisation`, one per varied parameter in order.
  std::vector<double> values(uint64_t seed, uint64_t realisation) const;

  const std::vector<VariedParameter>& varied() const { return varied_; }
  // The combinations of the sweep's grids (1 without grids).
  int64_t sweepSize() const { return sweepSize_; }

 private:
  std::vector<VariedParameter> varied_;
  std::vector<size_t> correlated_;  // indices into varied_
  std::vector<double> factor_;      // lower Cholesky factor, correlated_.size() squared, row by row
  std::vector<int64_t> strides_;    // per varied parameter; 0 for those not swept
  int64_t sweepSize_ = 1;
};

}  // namespace quorlan::ensemble

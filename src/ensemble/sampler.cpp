/*
 * Draws a realisation's parameter values and gives chosen pairs a rank correlation through
 * correlated normals. Sampler::make checks the correlations against the varied parameters and
 * factors their matrix once; values then starts from the draws for all parameters and replaces
 * those of the correlated ones. Rows of factor_ follow correlated_, whose entries index varied_,
 * so the three must stay in step.
 */
#include "ensemble/sampler.h"

#include <algorithm>
#include <cmath>

#include "ensemble/random_stream.h"
#include "model/std_fallbacks.h"

namespace quorlan::ensemble {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string shown(double value) {
  return fallback::toCharsShortest(value);
}

}  // namespace

std::variant<RankCorrelation, std::string> parseRankCorrelation(std::string_view text) {
  // The first comma and the first equals sign split the text, and the comma must come first.
  const size_t comma = text.find(','), equals = text.find('=');
  if (comma == std::string_view::npos || equals == std::string_view::npos || comma > equals)
    return "expected NAME,NAME=R, got '" + std::string(text) + "'";
  RankCorrelation c;
  c.first = std::string(trimmed(text.substr(0, comma)));
  c.second = std::string(trimmed(text.substr(comma + 1, equals - comma - 1)));
  std::string_view number = trimmed(text.substr(equals + 1));
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  const auto [end, error] = fallback::fromChars(number.data(), number.data() + number.size(), c.rank);
  if (c.first.empty() || c.second.empty()) return "expected NAME,NAME=R, got '" + std::string(text) + "'";
  // The number must be used up to its last character, so "0.5x" is refused rather than read as
  // 0.5.
  if (number.empty() || error != std::errc() || end != number.data() + number.size())
    return "'" + std::string(number) + "' is not a number";
  // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
  if (!(c.rank > -1.0 && c.rank < 1.0))
    return c.first + "," + c.second + ": the rank correlation must lie between -1 and 1 (not at them), got " +
           shown(c.rank);
  return c;
}

double normalCdf(double z) {
  // Marsaglia (2004): Phi(z) = 1/2 + phi(z) (z + z^3/3 + z^5/(3*5) + ...),
  // summed until the sum no longer changes; beyond |z| = 8.5 Phi is 0 or 1 to
  // within the double's resolution of 1/2 + s phi.
  if (z < -8.5) return 0.0;
  if (z > 8.5) return 1.0;
  double sum = z, term = z, before = 0.0;
  const double q = z * z;
  // Multiplying by q / i builds each term from the last: i = 3 gives z^3/3, i = 5 gives z^5/15.
  // For z = 0 the loop does not run and the result is 0.5.
  for (int i = 3; sum != before; i += 2) {
    before = sum;
    term *= q / i;
    sum = before + term;
  }
  return 0.5 + sum * std::exp(-0.5 * q - 0.91893853320467274178);  // log sqrt(2 pi)
}

std::variant<Sampler, std::string> Sampler::make(std::vector<VariedParameter> varied,
                                                 std::vector<RankCorrelation> correlations) {
  Sampler sampler;
  sampler.varied_ = std::move(varied);
  const std::vector<VariedParameter>& v = sampler.varied_;
  for (const VariedParameter& parameter : v)
    if (parameter.distribution.kind == DistributionKind::grid) {
      const int64_t size = gridSize(parameter.distribution);
      // The size of the sweep is the product of the grids' sizes: a grid of 10 adds a factor 10.
      // The division tests for overflow before multiplying, and a product too large stays at
      // INT64_MAX. It needs a size of at least 1.
      sampler.sweepSize_ = sampler.sweepSize_ > INT64_MAX / size ? INT64_MAX : sampler.sweepSize_ * size;
    }

  const auto indexOf = [&](const std::string& name) {
    for (size_t k = 0; k < v.size(); ++k)
      if (v[k].name == name) return k;
    // The list's size means that the name is not varied.
    return v.size();
  };
  std::vector<std::pair<size_t, size_t>> pairs;
  for (const RankCorrelation& c : correlations) {
    const std::string pair = c.first + "," + c.second;
    const size_t a = indexOf(c.first), b = indexOf(c.second);
    if (a == v.size()) return pair + ": " + c.first + " is not varied";
    if (b == v.size()) return pair + ": " + c.second + " is not varied";
    if (a == b) return pair + ": a parameter cannot be correlated with itself";
    for (size_t k : {a, b}) {
      if (v[k].distribution.kind == DistributionKind::grid)
        return pair + ": " + v[k].name + " is swept over a grid, which has no ranks to correlate";
      if (v[k].distribution.kind == DistributionKind::values)
        return pair + ": " + v[k].name + " takes a list of values, which has no ranks to correlate";
    }
    for (const auto& [p, q] : pairs)
      if ((p == a && q == b) || (p == b && q == a)) return pair + ": that pair is correlated twice";
    // Every correlation adds exactly one pair, so pairs[c] belongs to correlations[c] when the
    // matrix is filled.
    pairs.push_back({a, b});
    for (size_t k : {a, b}) {
      bool known = false;
      for (size_t seen : sampler.correlated_) known = known || seen == k;
      if (!known) sampler.correlated_.push_back(k);
    }
  }
  // The factor depends on the order of its rows, so sorting makes the values follow the order of
  // the varied parameters and not that in which the correlations were given.
  std::sort(sampler.correlated_.begin(), sampler.correlated_.end());
  const size_t n = sampler.correlated_.size();
  if (n == 0) return sampler;

  // The normals' correlations, then their Cholesky factor (Golub and Van Loan, 4.2).
  std::vector<double> matrix(n * n, 0.0);
  for (size_t k = 0; k < n; ++k) matrix[k * n + k] = 1.0;
  const auto place = [&](size_t k) {
    for (size_t m = 0; m < n; ++m)
      if (sampler.correlated_[m] == k) return m;
    return n;
  };
  for (size_t c = 0; c < correlations.size(); ++c) {
    const size_t a = place(pairs[c].first), b = place(pairs[c].second);
    // Converts a rank correlation to the one the normals need: 0.5 becomes 2 sin(pi / 12), about
    // 0.518. Pairs not given keep 0.
    matrix[a * n + b] = matrix[b * n + a] = 2.0 * std::sin(kPi * correlations[c].rank / 6.0);
  }
  std::vector<double>& l = sampler.factor_;
  l.assign(n * n, 0.0);
  for (size_t j = 0; j < n; ++j) {
    double diagonal = matrix[j * n + j];
    for (size_t k = 0; k < j; ++k) diagonal -= l[j * n + k] * l[j * n + k];
    // What is left of the diagonal must be clearly positive before its root is taken and divided
    // by. Ranks of 0.9 for A,B and B,C with -0.9 for A,C fail here, as no three variables can
    // behave so.
    if (!(diagonal > 1e-12))
      return std::string(
          "the rank correlations cannot hold together: their matrix is not positive definite (lower some of "
          "them)");
    l[j * n + j] = std::sqrt(diagonal);
    for (size_t i = j + 1; i < n; ++i) {
      double sum = matrix[i * n + j];
      for (size_t k = 0; k < j; ++k) sum -= l[i * n + k] * l[j * n + k];
      l[i * n + j] = sum / l[j * n + j];
    }
  }
  return sampler;
}

std::vector<double> Sampler::values(uint64_t seed, uint64_t realisation) const {
  std::vector<double> values = drawnValues(seed, realisation, varied_);
  const size_t n = correlated_.size();
  if (n == 0) return values;
  std::vector<double> normals(n);
  // Each parameter's normal comes from the stream of its own name, so the normals are independent
  // before the factor mixes them.
  for (size_t m = 0; m < n; ++m)
    normals[m] = inverseNormal(uniformDraw(seed, realisation, streamOfName(varied_[correlated_[m]].name)));
  for (size_t i = 0; i < n; ++i) {
    double z = 0.0;
    // Only the lower triangle is used. For two parameters with rank correlation 0.5, the first z
    // is its own normal and the second is about 0.518 times the first normal plus 0.856 times its
    // own, which keeps its variance at 1.
    for (size_t k = 0; k <= i; ++k) z += factor_[i * n + k] * normals[k];
    // Back to a uniform strictly within (0, 1), as a stream's draws are.
    const double u = std::clamp(normalCdf(z), 0x1.0p-54, 1.0 - 0x1.0p-53);
    values[correlated_[i]] = quantile(varied_[correlated_[i]].distribution, u);
  }
  return values;
}

}  // namespace quorlan::ensemble

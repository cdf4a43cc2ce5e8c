// The scalars of realisations and their statistics: travel times against the
// closed form of each realisation's flow, standard errors that fall as 1/sqrt(N),
// and the same bits whatever order or split the realisations come in.
#include "ensemble/scalar_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstring>
#include <array>

#include "ensemble/capture_ensemble.h"

namespace quorlan::ensemble {
namespace {

constexpr double kStatisticsPi = 3.14159265358979323846;
constexpr double kWellRate = 100, kThickness = 10, kN = 0.25, kDistance = 200, kFlowVelocity = 0.02, kSigma = 0.3;

// Water on the axis a distance d upstream of a well in a uniform flow U moves at
// (U + a / r) / n towards it, a = Q / (2 pi b), so its travel time is
// n / U (d - a / U ln(1 + U d / a)) (the integral of n r / (U r + a)).
double travelTime(double u) {
  const double a = kWellRate / (2 * kStatisticsPi * kThickness);
  return kN / u * (kDistance - a / u * std::log1p(u * kDistance / a));
}

CaptureEnsembleRequest travelRequest(int64_t count) {
  CaptureEnsembleRequest r;
  r.varied.push_back(std::get<VariedParameter>(parseVariedParameter("uniformVelocity=lognormal(0.02,0.3)")));
  r.seed = 11;
  r.count = count;
  r.maps = false;
  r.starts = {{500.0 - kDistance, 500.0, analysis::Direction::forward}};
  return r;
}

ProblemState oneWellState() {
  ProblemState state;
  state.problem.problemType = 3;
  state.problem.wells = {{500.0f, 500.0f, static_cast<float>(-kWellRate)}};
  return state;
}

ScalarStatistics travelStatistics(int64_t count) {
  auto result = runEnsemble(oneWellState(), travelRequest(count));
  if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  const ScalarSamples& samples = std::get<EnsembleResult>(result).scalars;
  EXPECT_EQ(samples.names(), std::vector<std::string>{"travelTime start 0"});
  return samples.statistics()[0];
}

// The travel time falls as U grows, so its p-quantile is that of U's (1 - p)
// quantile; its mean is the quadrature over U's normal exponent.
TEST(ScalarStatistics, TravelTimesFollowTheClosedFormOfEachFlow) {
  constexpr int64_t kCount = 800;
  const ScalarStatistics s = travelStatistics(kCount);
  EXPECT_EQ(s.count, kCount);
  EXPECT_EQ(s.finite, kCount);
  double mean = 0.0, square = 0.0;
  constexpr int kSteps = 4000;
  for (int k = 0; k < kSteps; ++k) {
    const double z = -8.0 + (k + 0.5) * 16.0 / kSteps;
    const double weight = std::exp(-0.5 * z * z) / std::sqrt(2 * kStatisticsPi) * 16.0 / kSteps;
    const double t = travelTime(kFlowVelocity * std::exp(kSigma * z));
    mean += weight * t;
    square += weight * t * t;
  }
  const double sd = std::sqrt(square - mean * mean);
  EXPECT_NEAR(s.mean, mean, 3.0 * sd / std::sqrt(kCount));
  EXPECT_NEAR(s.meanError, sd / std::sqrt(kCount), 0.15 * sd / std::sqrt(kCount));
  EXPECT_NEAR(s.sd, sd, 4.0 * s.sdError);
  const double z[] = {-1.6448536270, 0.0, 1.6448536270};  // of 0.05, 0.5, 0.95
  ASSERT_EQ(s.quantiles.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    const QuantileEstimate& q = s.quantiles[k];
    const double expected = travelTime(kFlowVelocity * std::exp(-kSigma * z[k]));
    EXPECT_NEAR(q.value, expected, 3.5 * q.standardError) << q.probability;
    // The order statistics' error against the asymptotic sqrt(p (1 - p) / N) / f(t_p),
    // f the travel time's density there (by the change of variables from z). The
    // estimate spans some 2 sqrt(N p (1 - p)) ranks, 12 in the tails here, so it is
    // itself uncertain by a third or so.
    const double dz = 1e-4;
    const double slope = std::fabs(travelTime(kFlowVelocity * std::exp(-kSigma * (z[k] + dz))) -
                                   travelTime(kFlowVelocity * std::exp(-kSigma * (z[k] - dz)))) / (2 * dz);
    const double density = std::exp(-0.5 * z[k] * z[k]) / std::sqrt(2 * kStatisticsPi) / slope;
    const double asymptotic = std::sqrt(q.probability * (1 - q.probability) / kCount) / density;
    EXPECT_NEAR(q.standardError, asymptotic, 0.6 * asymptotic) << q.probability;
  }
  EXPECT_LE(s.min, s.quantiles[0].value);
  EXPECT_GE(s.max, s.quantiles[2].value);
}

TEST(ScalarStatistics, StandardErrorsFallAsOneOverTheRootOfN) {
  const ScalarStatistics few = travelStatistics(200), many = travelStatistics(3200);
  EXPECT_NEAR(many.meanError / few.meanError, 0.25, 0.06);
  EXPECT_NEAR(many.quantiles[1].standardError / few.quantiles[1].standardError, 0.25, 0.1);
}

TEST(ScalarSamples, ReduceToTheSameBitsInAnyOrderAndSplit) {
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal(3.0, 2.0);
  std::vector<std::array<double, 2>> rows(301);
  for (auto& row : rows) row = {normal(random), normal(random)};
  rows[7][1] = INFINITY;
  const std::vector<std::string> names = {"a", "b"};
  ScalarSamples ordered(names), shuffled(names), first(names), second(names);
  for (size_t k = 0; k < rows.size(); ++k) ordered.add(static_cast<int64_t>(k), rows[k]);
  std::vector<size_t> order(rows.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), random);
  for (const size_t k : order) {
    shuffled.add(static_cast<int64_t>(k), rows[k]);
    (k % 3 == 0 ? first : second).add(static_cast<int64_t>(k), rows[k]);
  }
  second.merge(first);
  const auto same = [](const std::vector<ScalarStatistics>& x, const std::vector<ScalarStatistics>& y) {
    ASSERT_EQ(x.size(), y.size());
    for (size_t k = 0; k < x.size(); ++k) {
      EXPECT_EQ(std::memcmp(&x[k].mean, &y[k].mean, sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(&x[k].sd, &y[k].sd, sizeof(double)), 0);
      for (size_t q = 0; q < x[k].quantiles.size(); ++q) {
        EXPECT_EQ(x[k].quantiles[q].value, y[k].quantiles[q].value);
        EXPECT_EQ(x[k].quantiles[q].standardError, y[k].quantiles[q].standardError);
      }
    }
  };
  same(ordered.statistics(), shuffled.statistics());
  same(ordered.statistics(), second.statistics());
  EXPECT_EQ(shuffled, second);
  // The water that never arrives: out of the mean, in the share and the quantiles.
  const ScalarStatistics b = ordered.statistics()[1];
  EXPECT_EQ(b.finite, 300);
  EXPECT_NEAR(b.finiteShare, 300.0 / 301.0, 1e-15);
  EXPECT_TRUE(std::isfinite(b.mean));
  EXPECT_EQ(b.max, INFINITY);
  EXPECT_THROW(ordered.merge(ScalarSamples({"c"})), std::invalid_argument);
}

TEST(QuantileOf, InterpolatesBetweenOrderStatistics) {
  const std::vector<double> sorted = {1, 2, 4, 8, 16};
  const struct {
    double p, value;
  } cases[] = {{0.0, 1}, {0.5, 4}, {0.25, 2}, {0.375, 3}, {1.0, 16}, {0.9, 12.8}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(quantileOf(sorted, c.p).value, c.value) << c.p;
  EXPECT_EQ(quantileOf(std::vector<double>{5.0}, 0.5).standardError, 0.0);
}

}  // namespace
}  // namespace quorlan::ensemble

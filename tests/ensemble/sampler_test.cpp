// The sampler: rank correlations reached through the copula, sweeps through
// every combination of their grids, and the refusals of what cannot hold.
#include "ensemble/sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorlan::ensemble {
namespace {

VariedParameter varied(const std::string& text) {
  auto parsed = parseVariedParameter(text);
  EXPECT_TRUE(std::holds_alternative<VariedParameter>(parsed)) << text;
  return std::get<VariedParameter>(parsed);
}

RankCorrelation correlation(const std::string& text) {
  auto parsed = parseRankCorrelation(text);
  EXPECT_TRUE(std::holds_alternative<RankCorrelation>(parsed)) << text;
  return std::get<RankCorrelation>(parsed);
}

// For tests that expect a sampler: an error of Sampler::make is reported, and std::get then
// throws. The refusals further down call Sampler::make themselves to read the error.
Sampler sampler(const std::vector<std::string>& vary, const std::vector<std::string>& correlate) {
  std::vector<VariedParameter> v;
  for (const std::string& text : vary) v.push_back(varied(text));
  std::vector<RankCorrelation> c;
  for (const std::string& text : correlate) c.push_back(correlation(text));
  auto made = Sampler::make(v, c);
  if (auto* error = std::get_if<std::string>(&made)) ADD_FAILURE() << *error;
  return std::get<Sampler>(made);
}

// Ranks 1..n, ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& values) {
  // Indices are sorted rather than values, so each rank can be written back to the place its value
  // came from.
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> r(values.size());
  for (size_t k = 0; k < order.size();) {
    size_t end = k;
    while (end < order.size() && values[order[end]] == values[order[k]]) ++end;
    // The tied run from k up to end covers ranks k + 1 to end, whose mean is (k + end + 1) / 2:
    // for 3, 1, 3 the 1 gets rank 1 and both 3s, with k = 1 and end = 3, get 2.5. The values must
    // hold no NaN, which does not equal itself and would leave end at k.
    for (size_t m = k; m < end; ++m) r[order[m]] = 0.5 * static_cast<double>(k + end + 1);
    k = end;
  }
  return r;
}

// Spearman's rank correlation: Pearson's of the ranks.
double spearman(const std::vector<double>& a, const std::vector<double>& b) {
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  const double n = static_cast<double>(a.size()), mean = 0.5 * (n + 1);
  double sab = 0, saa = 0, sbb = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    sab += (ra[k] - mean) * (rb[k] - mean);
    saa += (ra[k] - mean) * (ra[k] - mean);
    sbb += (rb[k] - mean) * (rb[k] - mean);
  }
  return sab / std::sqrt(saa * sbb);
}

// Standard normal CDF values (Abramowitz and Stegun 1964, table 26.1).
TEST(NormalCdf, MatchesTabulatedValues) {
  const struct {
    double z, p;
  } cases[] = {{0.0, 0.5},
               {1.0, 0.841344746068542948},
               {-1.0, 0.158655253931457052},
               {1.96, 0.975002104851780},
               {-3.0, 0.00134989803163009452},
               {-6.0, 9.86587645037698e-10},
               {-9.0, 0.0}};
  // In the far tail the absolute 1e-14 decides: at z = -9 the true value, about 1e-19, passes as
  // the table's 0.
  for (const auto& c : cases) EXPECT_NEAR(normalCdf(c.z), c.p, 1e-14 + 1e-12 * c.p) << c.z;
  // The inverse normal and the CDF undo each other.
  for (const double u : {1e-6, 0.01, 0.3, 0.7, 0.99}) EXPECT_NEAR(normalCdf(inverseNormal(u)), u, 1e-7 * u);
}

// Pairs of any continuous distributions take the asked rank correlation (within
// three standard errors of a sample's, (1 - r^2) / sqrt(N) about), pairs not
// named none, each keeps its own distribution, and the parameters outside every
// pair are drawn as alone.
TEST(Sampler, CorrelatesTheRanksOfEachPair) {
  constexpr int kDraws = 4000;
  const Sampler s = sampler({"hydraulicConductivity=lognormal(10,1)", "porosity=uniform(0.1,0.3)",
                             "uniformVelocity=triangular(0.01,0.02,0.04)", "flowAngle=normal(0,10)"},
                            {"hydraulicConductivity,porosity=0.7", "porosity,uniformVelocity=-0.4"});
  std::vector<std::vector<double>> columns(4);
  for (int r = 0; r < kDraws; ++r) {
    const std::vector<double> v = s.values(3, static_cast<uint64_t>(r));
    for (size_t k = 0; k < 4; ++k) columns[k].push_back(v[k]);
    // Equality is exact: flowAngle is in no pair, so its draw must be the one it gets alone,
    // although it stands fourth here and first in the span of one.
    EXPECT_EQ(v[3], drawnValues(3, static_cast<uint64_t>(r), std::span(s.varied()).subspan(3, 1))[0]);
  }
  // Conductivity and velocity are each paired with porosity but not with each other, so 0 is
  // expected for them and not the product 0.7 x -0.4 = -0.28.
  const struct {
    size_t a, b;
    double rank;
  } pairs[] = {{0, 1, 0.7}, {1, 2, -0.4}, {0, 2, 0.0}, {0, 3, 0.0}, {1, 3, 0.0}};
  for (const auto& p : pairs) {
    // With 4000 draws a pair of rank 0.7 may miss by 3 x 0.51 / 63.2 + 0.005 = 0.029, and one of
    // rank 0 by 0.052.
    const double error = 3.0 * (1.0 - p.rank * p.rank) / std::sqrt(kDraws) + 0.005;
    EXPECT_NEAR(spearman(columns[p.a], columns[p.b]), p.rank, error) << p.a << "," << p.b;
  }
  // The porosity is still uniform on (0.1, 0.3): its mean and its SD.
  const double mean = std::accumulate(columns[1].begin(), columns[1].end(), 0.0) / kDraws;
  double squares = 0;
  for (const double v : columns[1]) squares += (v - mean) * (v - mean);
  // 0.0577 is the SD of a uniform of width 0.2, that is 0.2 / sqrt(12), so the mean may be off by
  // about 0.0027.
  EXPECT_NEAR(mean, 0.2, 3 * 0.0577 / std::sqrt(kDraws));
  EXPECT_NEAR(std::sqrt(squares / (kDraws - 1)), 0.2 / std::sqrt(12.0), 0.003);
  EXPECT_GE(*std::min_element(columns[1].begin(), columns[1].end()), 0.1);
  EXPECT_LE(*std::max_element(columns[1].begin(), columns[1].end()), 0.3);
}

// The grids' values run through every combination, the first grid fastest, ends
// exact; a sweep repeats after its size.
TEST(Sampler, SweepsEveryCombinationOfItsGrids) {
  const Sampler s = sampler({"uniformVelocity=grid(0.01,0.03,3)", "porosity=uniform(0.1,0.3)",
                             "aquiferThickness=grid(5,20,2)"},
                            {});
  EXPECT_EQ(s.sweepSize(), 6);
  const double expected[][2] = {{0.01, 5}, {0.02, 5}, {0.03, 5}, {0.01, 20}, {0.02, 20}, {0.03, 20}};
  // Twelve realisations make two passes over the 3 x 2 = 6 combinations. For r = 4 the velocity is
  // at step 4 mod 3 = 1, so 0.02, and the thickness at 4 / 3 = 1, so 20; the uniform porosity
  // between the two grids takes no part in the count.
  for (uint64_t r = 0; r < 12; ++r) {
    const std::vector<double> v = s.values(1, r);
    EXPECT_DOUBLE_EQ(v[0], expected[r % 6][0]) << r;
    EXPECT_EQ(v[2], expected[r % 6][1]) << r;
  }
  EXPECT_NE(s.values(1, 0)[1], s.values(1, 6)[1]);  // the drawn one is drawn anew
  // A grid of one value has no step to take and gives its lower end, 0.2 and not 0.4, here for
  // realisation 5.
  EXPECT_EQ(sampler({"porosity=grid(0.2,0.4,1)"}, {}).values(0, 5)[0], 0.2);
}

TEST(Sampler, RefusesCorrelationsThatCannotHold) {
  const std::vector<std::string> vary = {"hydraulicConductivity=lognormal(10,1)", "porosity=uniform(0.1,0.3)",
                                         "uniformVelocity=normal(0.02,0.002)", "flowAngle=grid(0,90,4)",
                                         "aquiferThickness=values(5,10)"};
  // The order of the names does not matter, so the swapped pair counts as the same one. In the
  // last case each correlation is allowed alone, but two of 0.9 through porosity leave no room for
  // -0.9: taken as they stand, their matrix has the determinant 1 - 3 x 0.81 - 2 x 0.729 = -2.888.
  const struct {
    std::vector<std::string> correlate;
    const char* words;
  } cases[] = {
      {{"hydraulicConductivity,recharge=0.5"}, "recharge is not varied"},
      {{"porosity,porosity=0.5"}, "cannot be correlated with itself"},
      {{"porosity,uniformVelocity=0.5", "uniformVelocity,porosity=0.2"}, "correlated twice"},
      {{"porosity,flowAngle=0.5"}, "swept over a grid"},
      {{"aquiferThickness,porosity=0.5"}, "list of values"},
      {{"hydraulicConductivity,porosity=0.9", "porosity,uniformVelocity=0.9",
        "hydraulicConductivity,uniformVelocity=-0.9"},
       "not positive definite"},
  };
  std::vector<VariedParameter> v;
  for (const std::string& text : vary) v.push_back(varied(text));
  for (const auto& c : cases) {
    std::vector<RankCorrelation> correlations;
    for (const std::string& text : c.correlate) correlations.push_back(correlation(text));
    auto made = Sampler::make(v, correlations);
    ASSERT_TRUE(std::holds_alternative<std::string>(made)) << c.words;
    EXPECT_NE(std::get<std::string>(made).find(c.words), std::string::npos) << std::get<std::string>(made);
  }
  // These fail in the parser, before any sampler is made. The bounds of R are themselves excluded,
  // as 1 is refused.
  const struct {
    const char* text;
    const char* words;
  } spellings[] = {{"porosity=0.5", "expected NAME,NAME=R"},
                   {"a,b=1", "between -1 and 1"},
                   {"a,b=x", "'x' is not a number"},
                   {",b=0.5", "expected NAME,NAME=R"}};
  for (const auto& c : spellings) {
    auto parsed = parseRankCorrelation(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
    EXPECT_NE(std::get<std::string>(parsed).find(c.words), std::string::npos) << std::get<std::string>(parsed);
  }
  // A grid needs three arguments and a whole count of at least 1: these have a count of 0, one of
  // 2.5 and none.
  for (const char* grid : {"grid(0,1,0)", "grid(0,1,2.5)", "grid(0,1)"})
    EXPECT_TRUE(std::holds_alternative<std::string>(parseDistribution(grid))) << grid;
}

}  // namespace
}  // namespace quorlan::ensemble

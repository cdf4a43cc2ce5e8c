// The distributions: their quantiles against closed forms, the moments of many
// draws against the closed-form moments, and the refusals of bad spellings.
#include "ensemble/distribution.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ensemble/random_stream.h"
#include "ensemble/varied_parameters.h"

namespace quorlan::ensemble {
namespace {

// On a bad spelling the expectation names the text, and std::get then throws, which ends the test.
Distribution parsed(const std::string& text) {
  auto result = parseDistribution(text);
  EXPECT_TRUE(std::holds_alternative<Distribution>(result)) << text;
  return std::get<Distribution>(result);
}

// Standard normal quantiles (Abramowitz and Stegun 1964, 26.2; the last at the
// seam of the approximation's regions, from an independent inversion).
TEST(InverseNormal, MatchesTabulatedQuantiles) {
  const struct {
    double u, z;
  } cases[] = {{0.5, 0.0},          {0.975, 1.959963985},    {0.025, -1.959963985}, {0.8413447461, 1.0},
               {0.001, -3.090232306}, {0.999, 3.090232306}, {1e-9, -5.997807015}, {0.02425, -1.972961051}};
  // The tolerance grows with the quantile: about 1e-6 at the median, about 7e-6 at u = 1e-9.
  for (const auto& c : cases) EXPECT_NEAR(inverseNormal(c.u), c.z, 1e-6 * (1.0 + std::fabs(c.z))) << c.u;
}

// The cases reach every branch of each shape. The mode of triangular(1,2,5) sits at F = 1/4, so u
// = 0.1 falls below it and 0.5 above. Zero spread, as in normal(5,0) and triangular(2,2,2), must
// give the one possible value. For values(7,8,9) each entry takes a third of the interval.
TEST(Quantile, MatchesClosedForms) {
  const struct {
    const char* text;
    double u, expected;
  } cases[] = {
      {"normal(10,2)", 0.975, 10 + 2 * 1.959963985},
      {"normal(5,0)", 0.1, 5.0},
      {"lognormal(3,0.5)", 0.5, 3.0},
      {"lognormal(3,0.5)", 0.8413447461, 3.0 * std::exp(0.5)},
      {"uniform(-1,3)", 0.25, 0.0},
      // F = (x - a)^2 / ((b - a)(c - a)) below the mode: x = 1 + sqrt(0.1 * 4 * 1).
      {"triangular(1,2,5)", 0.1, 1.0 + std::sqrt(0.4)},
      // Above it, 1 - F = (b - x)^2 / ((b - a)(b - c)): x = 5 - sqrt(0.5 * 4 * 3).
      {"triangular(1,2,5)", 0.5, 5.0 - std::sqrt(6.0)},
      {"triangular(2,2,2)", 0.7, 2.0},
      {"values(7,8,9)", 0.01, 7.0},
      {"values(7,8,9)", 0.5, 8.0},
      {"values(7,8,9)", 0.999, 9.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(quantile(parsed(c.text), c.u), c.expected, 1e-8) << c.text;
}

// The mean and variance of 40000 draws of the counter stream lie within five
// standard errors of the closed-form moments.
TEST(Draws, HaveTheClosedFormMoments) {
  // Has to match the 0.4 spelled out in the lognormal case below, whose moments are computed from
  // it: the median 2 gives a mean of 2 exp(0.08), about 2.17.
  const double s = 0.4;
  const struct {
    const char* text;
    double mean, variance;
  } cases[] = {
      {"normal(10,2)", 10.0, 4.0},
      {"lognormal(2,0.4)", 2.0 * std::exp(s * s / 2), 4.0 * (std::exp(s * s) - 1) * std::exp(s * s)},
      {"uniform(1,4)", 2.5, 9.0 / 12},
      {"triangular(0,1,4)", 5.0 / 3, (0 + 1 + 16 - 0 - 0 - 4) / 18.0},
      {"values(1,2,6)", 3.0, (1 + 4 + 36) / 3.0 - 9.0},
  };
  constexpr int kDraws = 40000;
  for (const auto& c : cases) {
    const VariedParameter varied{"porosity", parsed(c.text)};
    double sum = 0.0, squares = 0.0;
    for (int r = 0; r < kDraws; ++r) {
      // The fixed seed 17 and the index r determine each draw, so the sample, and with it the
      // outcome of the test, is the same in every run.
      const double v = drawnValues(17, static_cast<uint64_t>(r), std::span(&varied, 1))[0];
      sum += v;
      squares += v * v;
    }
    const double mean = sum / kDraws;
    // The mean of the squares less the square of the mean.
    const double variance = squares / kDraws - mean * mean;
    // For normal(10,2) the band is 5 * sqrt(4 / 40000) = 0.05.
    EXPECT_NEAR(mean, c.mean, 5 * std::sqrt(c.variance / kDraws)) << c.text;
    // The variance is held to a flat five percent of its expected value, 0.2 for normal(10,2).
    EXPECT_NEAR(variance, c.variance, 0.05 * c.variance) << c.text;
  }
}

// Changes one key at a time against the same base. The ends 0 and 1 must stay out because the
// normal quantile is infinite there. The last line repeats the first call, so a draw cannot depend
// on the calls made before it.
TEST(UniformDraw, LiesInTheOpenIntervalAndDependsOnEveryKey) {
  const double base = uniformDraw(1, 2, 3);
  EXPECT_GT(base, 0.0);
  EXPECT_LT(base, 1.0);
  EXPECT_NE(uniformDraw(2, 2, 3), base);
  EXPECT_NE(uniformDraw(1, 3, 3), base);
  EXPECT_NE(uniformDraw(1, 2, 4), base);
  EXPECT_EQ(uniformDraw(1, 2, 3), base);
}

// Each message is searched for the given words, so it may say more around them. A missing closing
// bracket gets the same answer as an unknown name, the list of expected forms.
TEST(ParseDistribution, RefusesBadSpellingsWithTheReason) {
  const struct {
    const char* text;
    const char* words;
  } cases[] = {
      {"gauss(1,2)", "expected normal(MEAN,SD)"},
      {"normal(1,2", "expected normal(MEAN,SD)"},
      {"normal(1)", "normal: expected 2 numbers, got 1"},
      {"normal(1,x)", "normal: 'x' is not a finite number"},
      {"normal(1,inf)", "normal: 'inf' is not a finite number"},
      {"normal(1,-2)", "normal: SD must be at least 0, got -2"},
      {"lognormal(0,1)", "lognormal: MEDIAN must be above 0, got 0"},
      {"lognormal(1,-1)", "lognormal: SIGMA_LN must be at least 0"},
      {"uniform(3,1)", "uniform: LO must not be above HI, got 3 and 1"},
      {"triangular(1,5,3)", "triangular: expected LO <= MODE <= HI"},
      {"triangular(1,2)", "triangular: expected 3 numbers, got 2"},
      {"values()", "values: '' is not a finite number"},
      {"values(1,,2)", "values: '' is not a finite number"},
  };
  for (const auto& c : cases) {
    auto result = parseDistribution(c.text);
    // Stops here if the text was accepted, since reading the message from a distribution would
    // throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.text;
    EXPECT_NE(std::get<std::string>(result).find(c.words), std::string::npos)
        << c.text << ": " << std::get<std::string>(result);
  }
}

}  // namespace
}  // namespace quorlan::ensemble

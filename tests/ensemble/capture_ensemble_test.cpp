// Realisations of capture zones: without variance they give the deterministic
// zone, their maps are the same bits for any thread count and any split of the
// run, and with a lognormal uniform flow the map follows the closed-form zone
// edge of each flow.
#include "ensemble/capture_ensemble.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/wells_field.h"

namespace quorlan::ensemble {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kQ = 100, kB = 10, kU = 0.02;
constexpr double kWellX = 500, kWellY = 500;

// One extracting well of rate -100 at (500, 500) in the start flow (b = 10).
ProblemState oneWell() {
  ProblemState state;
  state.problem.problemType = 3;
  state.problem.wells = {{500.0f, 500.0f, -100.0f}};
  return state;
}

CaptureEnsembleRequest request(const std::string& vary, int64_t count) {
  CaptureEnsembleRequest r;
  if (!vary.empty()) r.varied.push_back(std::get<VariedParameter>(parseVariedParameter(vary)));
  r.seed = 7;
  r.count = count;
  r.mapNx = 21;
  r.mapNy = 21;
  return r;
}

CaptureCounts run(const ProblemState& state, const CaptureEnsembleRequest& r) {
  auto result = captureEnsemble(state, r);
  if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  return std::get<CaptureCounts>(result);
}

// The steady zone's edge of one well in a uniform flow U along x (Bear and
// Jacobs 1965): u = w / tan(2 pi b U w / Q) in well-centred coordinates, the
// zone's half-width far upstream Q / (2 b U). The signed distance along u from
// the edge, positive inside.
double insideByClosedForm(double x, double y, double u) {
  const double du = x - kWellX, w = std::fabs(y - kWellY);
  if (w >= kQ / (2 * kB * u)) return -1e9;
  if (w == 0.0) return kQ / (2 * kPi * kB * u) - du;
  return w / std::tan(2 * kPi * kB * u * w / kQ) - du;
}

TEST(CaptureEnsemble, WithoutVarianceGivesTheDeterministicZone) {
  const ProblemState state = oneWell();
  const CaptureCounts counts = run(state, request("uniformVelocity=normal(0.02,0)", 3));
  ASSERT_EQ(counts.keys().size(), 1u);
  EXPECT_EQ(counts.realisations(), 3);
  const MapGrid& grid = counts.grid();
  int inside = 0, compared = 0;
  for (int j = 0; j < grid.ny; ++j)
    for (int i = 0; i < grid.nx; ++i) {
      const double edge = insideByClosedForm(grid.x(i), grid.y(j), kU);
      const double p = counts.probability(0, static_cast<size_t>(j) * grid.nx + i);
      // Nodes on the plan's edge lie on the zone's outline there.
      const bool onPlanEdge = i == 0 || j == 0 || i == grid.nx - 1 || j == grid.ny - 1;
      if (onPlanEdge || std::fabs(edge) < 25.0 || std::hypot(grid.x(i) - kWellX, grid.y(j) - kWellY) < 25.0)
        continue;
      ++compared;
      inside += edge > 0 ? 1 : 0;
      EXPECT_EQ(p, edge > 0 ? 1.0 : 0.0) << grid.x(i) << "," << grid.y(j);
    }
  EXPECT_GT(inside, 20);
  EXPECT_GT(compared - inside, 100);
}

TEST(CaptureEnsemble, IsTheSameBitsForAnyThreadCountAndSplit) {
  const ProblemState state = oneWell();
  CaptureEnsembleRequest whole = request("uniformVelocity=lognormal(0.02,0.5)", 8);
  whole.isochrones = {2000.0};
  whole.varied.push_back(std::get<VariedParameter>(parseVariedParameter("porosity=uniform(0.1,0.3)")));
  whole.varied.push_back(std::get<VariedParameter>(parseVariedParameter("flowAngle=grid(-10,10,3)")));
  whole.correlations.push_back(std::get<RankCorrelation>(parseRankCorrelation("uniformVelocity,porosity=0.5")));
  whole.starts = {{300.0, 520.0, analysis::Direction::forward}, {100.0, 900.0, analysis::Direction::forward}};
  whole.fluxLines = {{700.0, 0.0, 700.0, 1000.0}};
  whole.threads = 1;
  const auto run = [&](const CaptureEnsembleRequest& r) {
    auto result = runEnsemble(state, r);
    if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
    return std::get<EnsembleResult>(result);
  };
  const EnsembleResult one = run(whole);
  whole.threads = 4;
  EXPECT_EQ(run(whole), one);

  CaptureEnsembleRequest half = whole;
  half.count = 4;
  EnsembleResult second = run((half.first = 4, half));
  const EnsembleResult first = run((half.first = 0, half));
  second.merge(first);
  EXPECT_EQ(second, one);
  ASSERT_TRUE(one.maps.has_value());
  const CaptureCounts& maps = *one.maps;
  ASSERT_EQ(maps.keys().size(), 2u);
  EXPECT_EQ(maps.keys()[1].time, 2000.0f);
  EXPECT_EQ(one.scalars.names(), (std::vector<std::string>{"area well 0", "area well 0 time 2000",
                                                           "travelTime start 0", "travelTime start 1",
                                                           "lineFlux 0"}));
  EXPECT_EQ(one.scalars.realisations(), 8);
  // The varied flow makes some nodes uncertain.
  int uncertain = 0;
  for (size_t n = 0; n < maps.grid().nodes(); ++n) uncertain += maps.count(0, n) % 8 != 0 ? 1 : 0;
  EXPECT_GT(uncertain, 0);
}

// A section's recharge and discharge through the water table balance in every
// realisation and, the heads being K-free, grow as the conductivity.
TEST(CaptureEnsemble, GivesEachSectionsBudgetTotals) {
  ProblemState section;
  section.problem.problemType = 1;
  CaptureEnsembleRequest r;
  r.varied.push_back(std::get<VariedParameter>(parseVariedParameter("hydraulicConductivity=lognormal(5,0.5)")));
  r.seed = 3;
  r.count = 6;
  r.maps = false;
  r.budget = true;
  auto result = runEnsemble(section, r);
  ASSERT_TRUE(std::holds_alternative<EnsembleResult>(result)) << std::get<std::string>(result);
  const ScalarSamples& samples = std::get<EnsembleResult>(result).scalars;
  ASSERT_EQ(samples.names(), (std::vector<std::string>{"recharge", "discharge"}));
  const std::vector<double> values = samples.values();
  const Sampler sampler = std::get<Sampler>(Sampler::make(r.varied, {}));
  double perConductivity = 0.0;
  for (int64_t k = 0; k < 6; ++k) {
    const double recharge = values[static_cast<size_t>(2 * k)], discharge = values[static_cast<size_t>(2 * k + 1)];
    EXPECT_GT(recharge, 0.0);
    EXPECT_NEAR(discharge, recharge, 1e-4 * recharge);
    const double conductivity = static_cast<float>(sampler.values(3, static_cast<uint64_t>(k))[0]);
    if (k == 0) perConductivity = recharge / conductivity;
    EXPECT_NEAR(recharge / conductivity, perConductivity, 1e-5 * perConductivity);
  }
}

// With U lognormal, a node is captured when U is below the flow whose edge passes
// through it; the probability of that, by quadrature over the normal density,
// against the map of 200 realisations: within the binomial 99 % band (and the
// nodes' fates' error, a couple of metres of edge) at every node clear of the well.
TEST(CaptureEnsemble, FollowsTheClosedFormEdgeOfEachFlow) {
  const ProblemState state = oneWell();
  constexpr double kSigma = 0.3;
  constexpr int64_t kRealisations = 200;
  const CaptureCounts counts = run(state, request("uniformVelocity=lognormal(0.02,0.3)", kRealisations));
  const MapGrid& grid = counts.grid();
  int uncertain = 0;
  for (int j = 1; j + 1 < grid.ny; ++j)
    for (int i = 1; i + 1 < grid.nx; ++i) {
      const double x = grid.x(i), y = grid.y(j);
      if (std::hypot(x - kWellX, y - kWellY) < 25.0) continue;
      // P(inside) and the probability that the edge lies within 2 m of the node.
      double p = 0.0, nearEdge = 0.0;
      constexpr int kSteps = 4000;
      const double h = 16.0 / kSteps;
      for (int k = 0; k < kSteps; ++k) {
        const double z = -8.0 + (k + 0.5) * h;
        const double weight = std::exp(-0.5 * z * z) / std::sqrt(2 * kPi) * h;
        const double edge = insideByClosedForm(x, y, kU * std::exp(kSigma * z));
        if (edge > 0) p += weight;
        if (std::fabs(edge) < 2.0) nearEdge += weight;
      }
      const double estimated = counts.probability(0, static_cast<size_t>(j) * grid.nx + i);
      const double band = 2.576 * std::sqrt(p * (1 - p) / kRealisations) + nearEdge + 1.0 / kRealisations;
      EXPECT_NEAR(estimated, p, band) << x << "," << y;
      uncertain += p > 0.05 && p < 0.95 ? 1 : 0;
    }
  EXPECT_GT(uncertain, 10);
}

TEST(CaptureEnsemble, RefusesWhatCannotMakeMaps) {
  ProblemState section;
  section.problem.problemType = 1;
  ProblemState injecting = oneWell();
  injecting.problem.wells[0].rate = 100.0f;
  const struct {
    ProblemState state;
    std::string vary;
    const char* words;
  } cases[] = {
      {section, "", "capture maps need a wells problem"},
      {injecting, "", "capture maps need an extracting well"},
      {oneWell(), "porosity=normal(0.25,1)", "porosity must be above 0 and at most 1"},
  };
  for (const auto& c : cases) {
    auto result = captureEnsemble(c.state, request(c.vary, 50));
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.words;
    EXPECT_NE(std::get<std::string>(result).find(c.words), std::string::npos) << std::get<std::string>(result);
  }
  auto broken = captureEnsemble(oneWell(), request("porosity=normal(0.25,1)", 50));
  EXPECT_EQ(std::get<std::string>(broken).rfind("realisation ", 0), 0u);
}

TEST(CaptureEnsemble, StopsWhenCancelled) {
  const std::atomic<bool> cancel{true};
  CaptureEnsembleRequest r = request("", 4);
  r.cancel = &cancel;
  auto result = captureEnsemble(oneWell(), r);
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result), kEnsembleCancelled);
}

}  // namespace
}  // namespace quorlan::ensemble

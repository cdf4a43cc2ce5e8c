// Speed of the plan's walls and inhomogeneities: 10 wells in a uniform flow with 5
// polygonal inhomogeneities (8 sides each) and 2 walls, solved, and the solved
// model's head and psi over 201^2 and 1001^2 nodes (all cores: run under
// `taskset -c 0,1` for two).
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <variant>
#include <vector>

#include "kinds/wells/solvers/plan_elements_solution.h"
#include "kinds/wells/solvers/plan_model.h"

namespace {

using namespace quorlan;

// The parts are laid out in bands that do not touch: wells at y 150 to 270, walls at 300 to 520,
// inhomogeneities at 605 to 695. Keep them apart when changing numbers, or the benchmark times a
// different problem.
ProblemDefinition doubletPlan() {
  ProblemDefinition p;
  // A default problem already holds wells, which would add to the ten below.
  p.wells.clear();
  p.uniformVelocity = 0.05f;
  p.flowAngle = 20.0f;
  p.hydraulicConductivity = 5.0f;
  p.aquiferThickness = 20.0f;
  p.elements.aquifer.base = -30.0f;
  p.elements.reference = {true, -500.0f, 500.0f, 10.0f};
  for (int w = 0; w < 10; ++w) p.wells.push_back({100.0f + 80.0f * w, 150.0f + 60.0f * (w % 3), -100.0f});
  for (int a = 0; a < 5; ++a) {
    AreaElement area;
    area.kind = AreaElementKind::inhomogeneity;
    // Alternates between a fifth and five times the surrounding conductivity of 5.
    area.conductivity = a % 2 == 0 ? 1.0f : 25.0f;
    const float cx = 100.0f + 180.0f * a, cy = 650.0f;
    for (int k = 0; k < 8; ++k) {
      // Steps of 45 degrees round an ellipse; the first corner of area 0 is (160, 650). The ring
      // is left open, with no repeat of the first vertex.
      const double t = 2.0 * 3.141592653589793 * k / 8;
      area.vertices.push_back({cx + 60.0f * static_cast<float>(std::cos(t)), cy + 45.0f * static_cast<float>(std::sin(t)), 0.0f});
    }
    p.elements.areas.push_back(area);
  }
  for (const float x : {300.0f, 700.0f}) {
    LineElement wall;
    wall.kind = LineElementKind::wall;
    wall.vertices = {{x, 300.0f, 0.0f}, {x + 40.0f, 420.0f, 0.0f}, {x, 520.0f, 0.0f}};
    p.elements.lines.push_back(wall);
  }
  return p;
}

// Turns a refusal, which arrives as a string in the variant, into an exception, so callers get a
// solved model or none.
PlanModel solvedPlan(const ProblemDefinition& p) {
  auto outcome = PlanModel::solve(p);
  if (auto* refusal = std::get_if<std::string>(&outcome)) throw std::runtime_error(*refusal);
  return std::get<PlanModel>(std::move(outcome));
}

void BM_PlanDoubletsSolve(benchmark::State& st) {
  const ProblemDefinition p = doubletPlan();
  for (auto _ : st) benchmark::DoNotOptimize(solvedPlan(p).unknownCount());
}
BENCHMARK(BM_PlanDoubletsSolve)->Unit(benchmark::kMillisecond);

// The model is solved once outside the loop, so only its evaluation over the nodes is timed.
void BM_PlanDoubletsGrid(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const PlanModel model = solvedPlan(doubletPlan());
  std::vector<float> xs(static_cast<size_t>(size)), ys(static_cast<size_t>(size));
  // Spreads the nodes over 0 to 1000 with both ends included: 201 nodes lie 5 apart, 1001 nodes
  // lie 1 apart. The division needs a size of at least 2.
  for (int i = 0; i < size; ++i) xs[static_cast<size_t>(i)] = ys[static_cast<size_t>(i)] = 1000.0f * i / (size - 1);
  std::vector<float> head(xs.size() * ys.size()), psi(head.size());
  for (auto _ : st)
    evaluatePlanModelGrid(model, GridCoordinates{xs, ys, {}}, FieldGridView{head.data(), psi.data(), size}, {});
  // The inverted rate gives time per node, with 201 x 201 = 40401 nodes counted for each pass.
  st.counters["ns/node"] = benchmark::Counter(static_cast<double>(size) * size,
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlanDoubletsGrid)->Arg(201)->Arg(1001)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The values of plan elements as varied parameters: named by their report labels
// or their own names, refused where no element or field answers, stored only
// when the elements' rules hold; and as the ensemble varies them, a river's bed
// resistance without variance gives the deterministic zone, and swept, moves
// the zone one way.
#include "ensemble/element_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/capture_zones.h"
#include "analysis/flow_field.h"
#include "ensemble/capture_ensemble.h"
#include "ensemble/varied_parameters.h"

namespace quorlan::ensemble {
namespace {

// A well at (500, 500) taking 400 m3/day from a uniform flow along x towards a
// river at x = 850 with a bed resistance (confined, K 10, b 20); for the names,
// a wall and a circular lens too.
ProblemState wellByRiver(bool withOthers = true) {
  ProblemState state;
  ProblemDefinition& p = state.problem;
  p.problemType = 3;
  p.wells = {{500.0f, 500.0f, -400.0f}};
  p.hydraulicConductivity = 10.0f;
  p.aquiferThickness = 20.0f;
  p.porosity = 0.25f;
  p.uniformVelocity = 0.02f;
  LineElement river;
  river.kind = LineElementKind::river;
  river.name = "Aare";
  for (float y = -1500.0f; y <= 2500.0f; y += 200.0f) river.vertices.push_back({850.0f, y, 10.0f});
  river.resistance = 20.0f;
  river.width = 10.0f;
  LineElement wall;
  wall.kind = LineElementKind::wall;
  wall.vertices = {{100.0f, 900.0f, 0.0f}, {200.0f, 950.0f, 0.0f}};
  AreaElement lens;
  lens.kind = AreaElementKind::inhomogeneity;
  lens.vertices = {{200.0f, 100.0f, 0.0f}};
  lens.radius = 50.0f;
  lens.conductivity = 20.0f;
  lens.name = "lens";
  // Labels number a line by its place in this list, whatever its kind, so the river is river1 and
  // the wall behind it wall2.
  p.elements.lines = {river};
  if (withOthers) {
    p.elements.lines.push_back(wall);
    p.elements.areas = {lens};
  }
  p.elements.reference = {true, 5000.0f, 500.0f, 10.0f};
  return state;
}

// A text that does not parse is reported with its error; std::get then throws and ends the test,
// so no caller goes on without a parameter.
VariedParameter elementVaried(const std::string& text) {
  auto parsed = parseVariedParameter(text);
  if (auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << text << ": " << *error;
  return std::get<VariedParameter>(parsed);
}

TEST(ElementValues, ReachTheValueTheLabelOrTheNameGives) {
  ProblemState state = wellByRiver();
  ProblemDefinition& p = state.problem;
  const struct {
    const char* name;
    float* value;
  } cases[] = {
      {"well1.rate", &p.wells[0].rate},
      {"river1.resistance", &p.elements.lines[0].resistance},
      {"Aare.width", &p.elements.lines[0].width},
      {"inhomogeneity1.conductivity", &p.elements.areas[0].conductivity},
      {"lens.porosity", &p.elements.areas[0].porosity},
      {"recharge.rate", &p.elements.uniformRecharge},
      {"reference.head", &p.elements.reference.head},
      {"aquifer.base", &p.elements.aquifer.base},
  };
  for (const auto& c : cases) {
    auto reached = elementValue(p, c.name);
    // gtest evaluates the streamed message only when the assertion fails. The variant then holds
    // the error string, so the std::get in it does not throw.
    ASSERT_TRUE(std::holds_alternative<float*>(reached)) << c.name << ": " << std::get<std::string>(reached);
    // Pointers are compared, not numbers: the river's resistance and the lens's conductivity are
    // both 20, so a lookup that mixed them up would pass a comparison of values.
    EXPECT_EQ(std::get<float*>(reached), c.value) << c.name;
  }
  // The list gives labels, not own names. The wall adds none, having no value that can vary, and
  // aquifer.base is reached above without being listed here.
  EXPECT_EQ(elementValueNames(p),
            (std::vector<std::string>{"well1.rate", "river1.resistance", "river1.width",
                                      "inhomogeneity1.conductivity", "inhomogeneity1.thickness",
                                      "inhomogeneity1.base", "inhomogeneity1.porosity", "recharge.rate",
                                      "reference.head"}));
}

TEST(ElementValues, RefuseWhatNoElementOrFieldAnswers) {
  ProblemState state = wellByRiver();
  state.problem.elements.lines.push_back(state.problem.elements.lines[0]);  // a second "Aare"
  const struct {
    const char* name;
    const char* words;
  } cases[] = {
      // the form alone
      {"river1.k", "river1.k: 'k' is not a field, a river's values are resistance and width"},
      {"wall2.resistance", "wall2.resistance: a wall has no value that can vary"},
      {"lens.colour", "lens.colour: no element has a field 'colour'"},
      {"river1.", "expected ELEMENT.FIELD"},
      // against the problem
      {"river4.resistance", "river4.resistance: the plan has 3 lines (rivers, drains, line sinks and walls), no river 4"},
      {"river2.resistance", "river2.resistance: line 2 is a wall (wall2)"},
      {"well2.rate", "the plan has 1 wells"},
      {"lens1.conductivity", "lens1.conductivity: no element is named 'lens1'"},
      {"Aare.resistance", "2 elements are named 'Aare' (river1 and river3): name one by its label"},
      {"lens.rate", "lens.rate: lens is inhomogeneity1, and an inhomogeneity's values are conductivity, thickness, base and porosity"},
      {"boundary1.head", "the plan has 0 boundaries"},
  };
  for (const auto& c : cases) {
    auto reached = elementValue(state.problem, c.name);
    ASSERT_TRUE(std::holds_alternative<std::string>(reached)) << c.name;
    EXPECT_NE(std::get<std::string>(reached).find(c.words), std::string::npos)
        << c.name << ": " << std::get<std::string>(reached);
  }
  state.problem.elements.reference.present = false;
  auto reference = elementValue(state.problem, "reference.head");
  ASSERT_TRUE(std::holds_alternative<std::string>(reference));
  EXPECT_EQ(std::get<std::string>(reference), "reference.head: the plan has no reference point");

  ProblemDefinition section;
  section.problemType = 1;
  auto inSection = elementValue(section, "well1.rate");
  ASSERT_TRUE(std::holds_alternative<std::string>(inSection));
  EXPECT_EQ(std::get<std::string>(inSection), "well1.rate: a section has no plan elements");
}

TEST(ElementValues, AreStoredOnlyWhenTheElementsRulesHold) {
  // storeValues pairs parameters and values by index, so the rows of values below keep this order:
  // a label, an own name, a field of the problem itself.
  const std::vector<VariedParameter> v{elementVaried("river1.resistance=uniform(0,50)"),
                                       elementVaried("lens.conductivity=lognormal(20,0.5)"),
                                       elementVaried("porosity=uniform(0.2,0.3)")};
  ProblemState state = wellByRiver();
  // The result is the error, if there is one, so an empty result means the values were stored.
  // They arrive as doubles and are kept as floats, hence the comparison with 0.22f.
  EXPECT_FALSE(storeValues(v, std::vector<double>{35.0, 12.5, 0.22}, state));
  EXPECT_EQ(state.problem.elements.lines[0].resistance, 35.0f);
  EXPECT_EQ(state.problem.elements.areas[0].conductivity, 12.5f);
  EXPECT_EQ(state.problem.porosity, 0.22f);

  const ProblemState before = wellByRiver();
  // The limits are the fields' own, not the distributions': 1.5 lies outside uniform(0.2,0.3), yet
  // the reply speaks of above 0 and at most 1. 1e40 is a finite double but above the largest
  // float, about 3.4e38.
  const struct {
    std::vector<double> values;
    const char* words;
  } cases[] = {
      {{-1.0, 12.5, 0.22}, "river1.resistance: must be a finite number of days, 0 or above, got -1"},
      {{35.0, 0.0, 0.22}, "lens.conductivity: must be a finite number of m/day above 0, got 0"},
      {{35.0, 1e40, 0.22}, "lens.conductivity drew 1e+40, beyond single precision"},
      {{35.0, 12.5, 1.5}, "porosity must be above 0 and at most 1, got 1.5"},
  };
  for (const auto& c : cases) {
    ProblemState untouched = before;
    const auto broken = storeValues(v, c.values, untouched);
    ASSERT_TRUE(broken) << c.words;
    EXPECT_EQ(*broken, c.words);
    // A refusal leaves the whole state as it was. In the last case 35 and 12.5 are acceptable and
    // just the porosity fails, so a store that stopped halfway would show as a changed resistance.
    EXPECT_EQ(untouched, before) << c.words;
  }
  // A rule across values: a bed resistance needs a width.
  ProblemState narrow = before;
  // A width of 0 is refused because the river already in the state has a resistance of 20, though
  // that is not among the varied values.
  const auto width = storeValues(std::vector<VariedParameter>{elementVaried("river1.width=uniform(0,5)")},
                                 std::vector<double>{0.0}, narrow);
  ASSERT_TRUE(width);
  EXPECT_EQ(*width, "river1.width: a bed resistance needs the bed's width (above 0), got 0");
  EXPECT_EQ(narrow, before);
}

CaptureEnsembleRequest riverRequest(const std::string& vary, int64_t count) {
  CaptureEnsembleRequest r;
  r.varied.push_back(elementVaried(vary));
  r.count = count;
  r.mapNx = 21;
  r.mapNy = 21;
  return r;
}

// The distance from a point to the nearest edge of the zone's rings.
double distanceToOutline(const analysis::CaptureZone& zone, double x, double y) {
  double nearest = INFINITY;
  for (const auto& ring : zone.polygons)
    for (size_t k = 0; k < ring.size(); ++k) {
      const auto& a = ring[k];
      const auto& b = ring[(k + 1) % ring.size()];
      const double dx = b.x - a.x, dy = b.z - a.z, length2 = dx * dx + dy * dy;
      // t is the nearest point as a share of the edge, held to its ends: for the edge (0, 0) to
      // (10, 0) and the point (13, 4) it is 1.3, clamped to 1, and the distance is hypot(3, 4) =
      // 5. Two equal vertices give length 0, where t = 0 avoids dividing by it.
      const double t = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.z) * dy) / length2, 0.0, 1.0) : 0.0;
      nearest = std::min(nearest, std::hypot(x - a.x - t * dx, y - a.z - t * dy));
    }
  return nearest;
}

TEST(ElementEnsemble, WithoutVarianceGivesTheDeterministicZone) {
  const ProblemState state = wellByRiver(false);
  // An SD of 0 makes each draw 20, the resistance wellByRiver already has, so both realisations
  // repeat the deterministic problem and a probability can be just 0 or 1.
  auto result = captureEnsemble(state, riverRequest("river1.resistance=normal(20,0)", 2));
  ASSERT_TRUE(std::holds_alternative<CaptureCounts>(result)) << std::get<std::string>(result);
  const CaptureCounts& counts = std::get<CaptureCounts>(result);

  const auto field = analysis::prepareFlowField(state.problem);
  ASSERT_NE(field, nullptr);
  const analysis::PathlineTracer tracer(*field);
  analysis::ZoneRequest coarse;
  coarse.cells = 40;
  const auto zones = analysis::captureZones(*field, tracer, coarse);
  ASSERT_EQ(zones.size(), 1u);
  const MapGrid& grid = counts.grid();
  int inside = 0, compared = 0;
  for (int j = 0; j < grid.ny; ++j)
    for (int i = 0; i < grid.nx; ++i) {
      const double x = grid.x(i), y = grid.y(j);
      // Near the outline or the well, a small difference between the outline and a node's own fate
      // could flip the answer, so nodes within 20 m of either are left out.
      if (distanceToOutline(zones[0], x, y) < 20.0 || std::hypot(x - 500.0, y - 500.0) < 20.0) continue;
      const bool in = insideZone(zones[0], x, y);
      ++compared;
      inside += in ? 1 : 0;
      EXPECT_EQ(counts.probability(0, static_cast<size_t>(j) * grid.nx + i), in ? 1.0 : 0.0) << x << "," << y;
    }
  // These two keep the loop from passing with hardly a node compared on one side of the outline.
  EXPECT_GT(inside, 10);
  EXPECT_GT(compared - inside, 100);
}

TEST(ElementEnsemble, ASweepOfTheBedResistanceGrowsTheZone) {
  // The more the bed resists, the less the well draws from the river, and the
  // more land its water comes from: each zone holds the one of less resistance.
  const ProblemState state = wellByRiver(false);
  // The four resistances are 0, 133.3, 266.7 and 400, in the order of the realisations.
  const CaptureEnsembleRequest r = riverRequest("river1.resistance=grid(0,400,4)", 4);
  std::vector<double> areas;
  std::vector<std::vector<bool>> maps;
  for (int k = 0; k < 4; ++k) {  // realisation by realisation
    // With a single realisation each count is 0 or 1, so the map is that realisation's zone.
    // Moving first leaves the sweep itself unchanged, and realisation k takes its k-th resistance.
    CaptureEnsembleRequest one = r;
    one.first = k;
    one.count = 1;
    auto result = runEnsemble(state, one);
    ASSERT_TRUE(std::holds_alternative<EnsembleResult>(result)) << std::get<std::string>(result);
    const EnsembleResult& ensemble = std::get<EnsembleResult>(result);
    ASSERT_EQ(ensemble.scalars.names().front(), "area well 0");
    areas.push_back(ensemble.scalars.values().front());
    std::vector<bool> map;
    for (size_t n = 0; n < ensemble.maps->grid().nodes(); ++n) map.push_back(ensemble.maps->count(0, n) == 1);
    maps.push_back(std::move(map));
  }
  for (size_t k = 1; k < areas.size(); ++k) {
    EXPECT_GT(areas[k], areas[k - 1]) << k;
    // Reads as an implication: a node taken at the lower resistance must be taken at the higher
    // one. A larger area alone would not show this, as a zone can grow and still give up ground.
    for (size_t n = 0; n < maps[k].size(); ++n) EXPECT_TRUE(!maps[k - 1][n] || maps[k][n]) << k << " node " << n;
  }
}

TEST(ElementEnsemble, RefusesAnElementTheProblemLacksBeforeAnyWork) {
  const ProblemState state = wellByRiver(false);
  auto result = runEnsemble(state, riverRequest("river3.resistance=uniform(0,10)", 10));
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result),
            "river3.resistance: the plan has 1 lines (rivers, drains, line sinks and walls), no river 3");
  // The text parses; it is the draws that break the rule. About 31% of normal(5,10) lies below 0
  // (z < -0.5), so the chance that 50 draws hold no negative one is near 1e-8.
  auto broken = runEnsemble(state, riverRequest("river1.resistance=normal(5,10)", 50));
  ASSERT_TRUE(std::holds_alternative<std::string>(broken));
  EXPECT_NE(std::get<std::string>(broken).find("river1.resistance: must be a finite number of days, 0 or above"),
            std::string::npos)
      << std::get<std::string>(broken);
}

}  // namespace
}  // namespace quorlan::ensemble

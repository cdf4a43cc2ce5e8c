// The general section's transformed section: each layer drawn sqrt(Kx / Kz)
// times as thick, where an anisotropic flow net's lines cross at right angles.
// The angles are measured where the traced equipotentials and streamlines the
// picture draws cross; the true drawing of the same section is the control, and
// pictures without the option stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/problem_kind.h"
#include "model/result_fingerprint.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "plot/section_stretch.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

ProblemState anisotropicSection(std::vector<GeneralLayer> layers, bool transformed) {
  return testing::calculated(storedType(ProblemKind::general), [&](ProblemState& s) {
    s.problem.domainLength = 200.0f;
    s.problem.general.layers = std::move(layers);
    s.problem.general.sines = {{1.0f, 2.0f}};
    s.problem.general.slope = 0.02f;
    s.problem.general.transformed = transformed;
    s.problem.nx = 201;
    s.problem.nz = 121;
    resizeGrids(s, 201, 121);
    s.display.zDisplayScale = 1.0f;
  });
}

// The pieces the picture draws, by field, in the picture's world coordinates.
class LinesOfTheDrawing : public ContourSink {
 public:
  std::vector<std::vector<WorldPoint>> head, psi;
  void piece(const ContourPiece& p) override {
    (std::string_view(p.field) == "head" ? head : psi).emplace_back(p.points.begin(), p.points.end());
  }
};

// The angles (degrees, 0 to 90) at which the segments of `a` cross those of `b`,
// away from the section's sides and top, where the lines end on the boundary.
std::vector<double> crossingAngles(const LinesOfTheDrawing& lines, double width, double height) {
  struct Segment {
    WorldPoint p, q;
  };
  // Buckets of the psi segments, so each head segment meets only its neighbours.
  const int cells = 64;
  std::vector<std::vector<Segment>> buckets(cells * cells);
  const auto cellOf = [&](double x, double z) {
    const int i = std::clamp(static_cast<int>(x / width * cells), 0, cells - 1);
    const int j = std::clamp(static_cast<int>(z / height * cells), 0, cells - 1);
    return j * cells + i;
  };
  for (const auto& line : lines.psi)
    for (size_t k = 1; k < line.size(); ++k) {
      const Segment s{line[k - 1], line[k]};
      const int a = cellOf(s.p.x, s.p.z), b = cellOf(s.q.x, s.q.z);
      buckets[a].push_back(s);
      if (b != a) buckets[b].push_back(s);
    }
  std::vector<double> angles;
  for (const auto& line : lines.head)
    for (size_t k = 1; k < line.size(); ++k) {
      const WorldPoint p = line[k - 1], q = line[k];
      for (const Segment& s : buckets[cellOf(p.x, p.z)]) {
        const double rx = q.x - p.x, rz = q.z - p.z, sx = s.q.x - s.p.x, sz = s.q.z - s.p.z;
        const double cross = rx * sz - rz * sx;
        if (cross == 0.0) continue;
        const double t = ((s.p.x - p.x) * sz - (s.p.z - p.z) * sx) / cross;
        const double u = ((s.p.x - p.x) * rz - (s.p.z - p.z) * rx) / cross;
        if (t < 0 || t > 1 || u < 0 || u > 1) continue;
        const double x = p.x + t * rx, z = p.z + t * rz;
        if (x < 0.05 * width || x > 0.95 * width || z > 0.9 * height) continue;
        const double cosine = std::fabs(rx * sx + rz * sz) / (std::hypot(rx, rz) * std::hypot(sx, sz));
        angles.push_back(std::acos(std::min(cosine, 1.0)) * 180 / std::numbers::pi);
      }
    }
  return angles;
}

struct AngleSummary {
  size_t count = 0;
  double meanOff = 0.0;  // mean of |90 - angle|
  double mostOff = 0.0;
};

AngleSummary anglesOf(const ProblemState& state, double drawnHeight) {
  LinesOfTheDrawing lines;
  RecordingSurface surface;
  DrawOptions options;
  options.observer = &lines;
  drawFlowNet(state, surface, options);
  const std::vector<double> angles = crossingAngles(lines, state.problem.domainLength, drawnHeight);
  AngleSummary summary;
  summary.count = angles.size();
  for (double a : angles) {
    summary.meanOff += (90 - a) / static_cast<double>(angles.size());
    summary.mostOff = std::max(summary.mostOff, 90 - a);
  }
  return summary;
}

TEST(TransformedSection, AnAnisotropicSectionsLinesCrossAtRightAnglesThereAndObliquelyAsItIs) {
  struct Case {
    const char* name;
    std::vector<GeneralLayer> layers;
    double drawnDepth;  // the sum of each thickness times sqrt(Kx / Kz)
  };
  const Case cases[] = {
      {"one layer, Kx/Kz = 10", {{20.0f, 10.0f, 1.0f, 0.0f, 0.0f}}, 20.0 * std::sqrt(10.0)},
      {"one decaying layer, Kx/Kz = 16", {{15.0f, 8.0f, 0.5f, 0.05f, 0.0f}}, 60.0},
  };
  for (const Case& c : cases) {
    const AngleSummary transformed = anglesOf(anisotropicSection(c.layers, true), c.drawnDepth);
    const AngleSummary true_ = anglesOf(anisotropicSection(c.layers, false), c.layers[0].thickness);
    ASSERT_GT(transformed.count, 100u) << c.name;
    ASSERT_GT(true_.count, 100u) << c.name;
    // Within what the traced lines' linear pieces resolve (about 1 degree on
    // average on this grid, half that on one twice as fine).
    EXPECT_LT(transformed.meanOff, 1.5) << c.name;
    EXPECT_LT(transformed.mostOff, 6.0) << c.name;
    // As it is, the anisotropic net is far from orthogonal (about 40 degrees off).
    EXPECT_GT(true_.meanOff, 20.0) << c.name;
    EXPECT_GT(true_.mostOff, 45.0) << c.name;
  }
}

TEST(TransformedSection, EachLayerIsDrawnItsFactorThickAndTheFrameTakesTheDrawnDepth) {
  // Top layer 10 m with Kx / Kz = 100, bottom one 5 m isotropic: the interface at
  // 5 m stays, the top at 15 m is drawn at 5 + 10 * 10.
  ProblemDefinition p;
  p.problemType = storedType(ProblemKind::general);
  p.general.layers = {{10.0f, 100.0f, 1.0f, 0.0f, 0.0f}, {5.0f, 2.0f, 2.0f, 0.0f, 0.0f}};
  EXPECT_FALSE(sectionStretch(p).has_value());
  p.general.transformed = true;
  const std::optional<SectionStretch> stretch = sectionStretch(p);
  ASSERT_TRUE(stretch.has_value());
  const struct {
    double z, drawn;
  } table[] = {{0.0, 0.0}, {2.5, 2.5}, {5.0, 5.0}, {6.0, 15.0}, {15.0, 105.0}};
  for (const auto& row : table) {
    EXPECT_DOUBLE_EQ(stretch->drawnAt(row.z), row.drawn) << row.z;
    EXPECT_DOUBLE_EQ(stretch->heightAt(row.drawn), row.z) << row.z;
  }
  // The flag means nothing for the other kinds.
  p.problemType = storedType(ProblemKind::layered);
  EXPECT_FALSE(sectionStretch(p).has_value());

  // The picture's frame follows the drawn depth: 200 m across, 105 m up.
  const ProblemState state = anisotropicSection({{10.0f, 100.0f, 1.0f, 0.0f, 0.0f}, {5.0f, 2.0f, 2.0f, 0.0f, 0.0f}}, true);
  // How it is drawn is no part of what was calculated: the results belong to the
  // problem with the flag on or off.
  ProblemState off = state;
  off.problem.general.transformed = false;
  EXPECT_TRUE(resultsMatchFingerprint(state));
  EXPECT_TRUE(resultsMatchFingerprint(off));
  const std::optional<PlotTransform> drawn = plotTransform(stretchedState(state, *stretch));
  ASSERT_TRUE(drawn.has_value());
  EXPECT_NEAR(static_cast<double>(drawn->plotFrame.height()) / drawn->plotFrame.width(), 105.0 / 200.0, 0.01);
  // An overlay point at the top layer's middle is drawn at its drawn height, 55 m.
  FlowNetOverlay overlay;
  overlay.points = {{100.0f, 10.0f}};
  RecordingSurface surface;
  DrawOptions options;
  options.overlay = &overlay;
  drawFlowNet(state, surface, options);
  const DrawOp markStart{DrawOpKind::moveTo, drawn->mapX(100.0f) - kOverlayMarkHalfSize, drawn->mapZ(55.0f)};
  EXPECT_NE(std::find(surface.ops().begin(), surface.ops().end(), markStart), surface.ops().end());
}

TEST(TransformedSection, PicturesWithoutItAndOfOtherKindsAreDrawnAsBefore) {
  // An isotropic section drawn transformed is its true picture, line for line.
  const std::vector<GeneralLayer> isotropic{{8.0f, 3.0f, 3.0f, 0.0f, 0.0f}, {12.0f, 0.5f, 0.5f, 0.0f, 0.0f}};
  RecordingSurface asIs, transformed;
  drawFlowNet(anisotropicSection(isotropic, false), asIs);
  drawFlowNet(anisotropicSection(isotropic, true), transformed);
  EXPECT_EQ(transformed.lineOps(), asIs.lineOps());
  // The flag set on a specified kind's problem changes nothing.
  for (const ProblemKind kind : {ProblemKind::single, ProblemKind::layered}) {
    ProblemState state = testing::calculated(storedType(kind));
    RecordingSurface before, after;
    drawFlowNet(state, before);
    state.problem.general.transformed = true;
    drawFlowNet(state, after);
    EXPECT_EQ(after.toText(), before.toText());
  }
}

}  // namespace
}  // namespace quorlan

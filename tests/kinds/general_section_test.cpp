// The general section against independent solutions: the specified sections'
// converged series, the isotropic section with its depth scaled, the decay's
// closed form, a finite-difference solution of random layerings, quadratures of
// the water table, and the budget's balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <vector>

#include "analysis/flow_field.h"
#include "analysis/layered_series.h"
#include "analysis/section_budget.h"
#include "analysis/section_field.h"
#include "analysis/section_series.h"
#include "kinds/general/model/general_water_table.h"
#include "kinds/general/solvers/general_flow.h"
#include "model/document_file.h"
#include "model/problem_kind.h"
#include "solvers/calculate.h"
#include "solvers/solution_kinds.h"

namespace quorlan {
namespace {

constexpr double kPi = std::numbers::pi;

// Layers are listed from the top of the section down. The values of a layer are its thickness, Kx,
// Kz, decay and porosity, in that order.
ProblemDefinition generalProblem(std::vector<GeneralLayer> layers, double length = 200.0) {
  ProblemDefinition p;
  p.problemType = storedType(ProblemKind::general);
  p.domainLength = static_cast<float>(length);
  p.general.layers = std::move(layers);
  return p;
}

// A refusal is recorded with its reason as a test failure, using EXPECT because ASSERT works only
// in functions returning void. The pointer is returned either way.
std::unique_ptr<analysis::FlowField> field(const ProblemDefinition& p) {
  auto f = analysis::prepareFlowField(p);
  EXPECT_NE(f, nullptr) << analysis::analysisRefusal(p).value_or("");
  return f;
}

// The grid solution at the given nodes, column by column.
struct Grid {
  // Both value arrays hold one column of heights after another, so the height index runs fastest
  // and zs.size() is the stride.
  std::vector<float> xs, zs, head, psi;
  float at(const std::vector<float>& v, size_t i, size_t j) const { return v[nodeIndex(i, j, zs.size())]; }
};
// The coordinates are moved into the result first, so the evaluation reads them from there. Both
// arrays must have their full size before their data pointers are handed over, with the number of
// heights as the stride between columns.
Grid solve(const ProblemDefinition& p, std::vector<float> xs, std::vector<float> zs) {
  Grid g{std::move(xs), std::move(zs), {}, {}};
  g.head.assign(g.xs.size() * g.zs.size(), 0.0f);
  g.psi.assign(g.head.size(), 0.0f);
  GeneralFlowSolution solution(p);
  solution.evaluateGrid({g.xs, g.zs, {}}, {g.head.data(), g.psi.data(), static_cast<int64_t>(g.zs.size())});
  return g;
}

// Both ends are included, so n must be at least 2: evenly(0, 20, 21) gives 0, 1, ... 20. The sum
// is made in double and rounded to float once, which keeps rounding from building up along the
// row.
std::vector<float> evenly(double from, double to, int n) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) v.push_back(static_cast<float>(from + (to - from) * k / (n - 1)));
  return v;
}

TEST(GeneralSection, OneIsotropicLayerWithTothsProfileIsTheMultipleFlowSystemsConvergedSeries) {
  ProblemDefinition p = generalProblem({{20.0f, 1.0f, 1.0f, 0.0f, 0.0f}});
  p.general.waterTable = WaterTableForm::multiple;
  p.rightHead = 8.0f;
  p.slopeOrAmplitude = 1.5f;
  p.sineWaveCount = 3.3f;
  ProblemDefinition multiple = p;
  multiple.problemType = storedType(ProblemKind::multiple);
  // The general kind takes its depth from the layer, the multiple kind from domainDepth, so the 20
  // has to be given again here.
  multiple.domainDepth = 20.0f;
  const analysis::HomogeneousSeries reference = analysis::multipleFlowFluxSeries(multiple);
  const auto general = field(p);
  // The regional rise of 8 plus the amplitude of 1.5 above and below it gives 11, the scale that
  // makes the tolerances relative.
  const double headRange = 8.0 + 2 * 1.5;
  // The analysis takes the grid's terms: within a few of the last one's
  // wavelengths of the top it is that truncation's, checked with the grid below.
  for (double x : {3.0, 47.0, 100.0, 161.0, 199.0})
    for (double z : {0.0, 5.0, 12.0, 15.0}) {
      const analysis::SeriesPoint a = general->section()->seriesAt(x, z);
      const analysis::SeriesPoint b = reference.evaluate(x, z);
      EXPECT_NEAR(a.head, b.head, 1e-6 * headRange) << x << ", " << z;
      EXPECT_NEAR(a.stream, b.stream, 1e-6 * headRange) << x << ", " << z;
      // With K = 1 the flux is simply minus the head's gradient, so the reference's derivatives
      // serve without a factor. Dividing the head range by the depth of 20 turns the tolerance
      // into one for gradients.
      const analysis::Vector2 q = general->flux(x, z);
      EXPECT_NEAR(q.x, -b.dhdx, 1e-5 * headRange / 20) << x << ", " << z;
      EXPECT_NEAR(q.z, -b.dhdz, 1e-5 * headRange / 20) << x << ", " << z;
    }
  // The grid's stop rule: within 0.2 % of the head's range and 0.5 % of psi's.
  const Grid g = solve(p, evenly(0, 200, 41), evenly(0, 20, 21));
  // Both extremes start at 0, so the span used for the tolerance always takes in psi = 0, even if
  // every value has the same sign.
  double psiLow = 0, psiHigh = 0;
  for (float v : g.psi) psiLow = std::min<double>(psiLow, v), psiHigh = std::max<double>(psiHigh, v);
  for (size_t i = 0; i < g.xs.size(); ++i)
    for (size_t j = 0; j < g.zs.size(); ++j) {
      const analysis::SeriesPoint b = reference.evaluate(g.xs[i], g.zs[j]);
      EXPECT_NEAR(g.at(g.head, i, j), b.head, 2e-3 * headRange);
      EXPECT_NEAR(g.at(g.psi, i, j), b.stream, 5e-3 * (psiHigh - psiLow));
    }
}

// The same section is given to both kinds, once as three thicknesses and conductivities and once
// as general layers with Kx = Kz, no decay and the same segments. The two series must then agree
// inside each layer.
TEST(GeneralSection, ThreeIsotropicLayersWithSegmentsAreTheLayeredKind) {
  ProblemDefinition layered;
  layered.problemType = storedType(ProblemKind::layered);
  layered.layerThickness = {6.0f, 9.0f, 15.0f};
  layered.layerConductivity = {1.0f, 30.0f, 0.5f};
  layered.segments = {{60.0f, 0.05f}, {130.0f, -0.02f}, {200.0f, 0.04f}};
  ProblemDefinition p = generalProblem({{6.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                        {9.0f, 30.0f, 30.0f, 0.0f, 0.0f},
                                        {15.0f, 0.5f, 0.5f, 0.0f, 0.0f}});
  p.general.waterTable = WaterTableForm::layered;
  p.segments = layered.segments;
  const analysis::LayeredSeries reference = analysis::layeredFluxSeries(layered);
  const auto general = field(p);
  // The table climbs 0.05 over the first 60, which is 3, then falls 0.02 over the next 70, which
  // is 1.4. Their sum of 4.4 is also the level at the far end, 3 - 1.4 + 0.04 * 70.
  const double range = 0.05 * 60 + 0.02 * 70;
  for (double x : {10.0, 60.0, 95.0, 180.0})
    for (double z : {1.0, 14.0, 15.5, 23.0, 27.0}) {
      const analysis::SeriesPoint a = general->section()->seriesAt(x, z);
      const analysis::SeriesPoint b = reference.evaluate(x, z);
      // layerAt counts from 1 while the array counts from 0. At z = 15.5 this picks the middle
      // layer's 30, at z = 14 the bottom layer's 0.5.
      const double k = layered.layerConductivity[static_cast<size_t>(reference.layerAt(z) - 1)];
      EXPECT_NEAR(a.head, b.head, 1e-4 * range) << x << ", " << z;
      // Our psi is the discharge, K times the layered kind's.
      EXPECT_NEAR(a.stream, k * b.stream, 1e-4 * range * 30) << x << ", " << z;
    }
}

TEST(GeneralSection, AnisotropyIsTheIsotropicSectionWithItsDepthScaled) {
  // Kx / Kz = r^2: h(x, z) equals the isotropic section's at z r, its depths r
  // times as large and K = sqrt(Kx Kz); psi, the discharge, is the same there.
  struct Case {
    std::vector<GeneralLayer> anisotropic;
    std::vector<GeneralLayer> isotropic;
  };
  // In the second case Kx / Kz is 4 in both layers, so r = 2: the thicknesses 8 and 12 become 16
  // and 24, and K becomes sqrt(40 * 10) = 20 and sqrt(4 * 1) = 2. Every layer of a case must share
  // one ratio, because r is taken from the first layer alone.
  const Case cases[] = {
      {{{20.0f, 10.0f, 0.1f, 0, 0}}, {{200.0f, 1.0f, 1.0f, 0, 0}}},
      {{{8.0f, 40.0f, 10.0f, 0, 0}, {12.0f, 4.0f, 1.0f, 0, 0}}, {{16.0f, 20.0f, 20.0f, 0, 0}, {24.0f, 2.0f, 2.0f, 0, 0}}},
  };
  for (const Case& c : cases) {
    ProblemDefinition a = generalProblem(c.anisotropic, 600.0);
    ProblemDefinition b = generalProblem(c.isotropic, 600.0);
    b.general.sines = a.general.sines = {{2.0f, 2.5f}};
    // The sines' water table starts at the top: shift the isotropic one's to match.
    b.general.waterTable = a.general.waterTable = WaterTableForm::points;
    // The 31 points, 20 apart, cover the whole length of 600. Both sections get the same absolute
    // levels, so their heads compare without an offset although their tops lie at different
    // heights.
    std::vector<WaterTablePoint> points;
    for (int k = 0; k <= 30; ++k)
      points.push_back({20.0f * k, static_cast<float>(3 * std::sin(k * 0.7) + 0.01 * k * 20)});
    a.general.points = b.general.points = points;
    const double r = std::sqrt(c.anisotropic[0].kx / c.anisotropic[0].kz);
    const auto fa = field(a);
    const auto fb = field(b);
    for (double x : {25.0, 290.0, 555.0})
      for (double z : {0.5, 7.0, 11.0, 19.0}) {
        const analysis::SeriesPoint pa = fa->section()->seriesAt(x, z);
        // The same place in the scaled section is r times as high: with r = 2, z = 11 is compared
        // with 22, just below the face that moved from 12 to 24.
        const analysis::SeriesPoint pb = fb->section()->seriesAt(x, z * r);
        EXPECT_NEAR(pa.head, pb.head, 1e-7) << x << ", " << z;
        EXPECT_NEAR(pa.stream, pb.stream, 1e-6) << x << ", " << z;
        const analysis::Vector2 qa = fa->flux(x, z), qb = fb->flux(x, z * r);
        // qx = -dpsi/dz gains the factor r, qz = dpsi/dx stays.
        EXPECT_NEAR(qa.x, qb.x * r, 1e-6 * (1 + std::fabs(qa.x))) << x << ", " << z;
        EXPECT_NEAR(qa.z, qb.z, 1e-6 * (1 + std::fabs(qa.z))) << x << ", " << z;
      }
  }
}

TEST(GeneralSection, DecayFollowsItsClosedFormAndVanishesWithA) {
  // One layer, K = K_top e^(-A (D - z)): each term's depth function is
  //   F(z) / F(D) = e^(A (D - z) / 2) (cosh(w z) + a sinh(w z)) / (cosh(w D) + a sinh(w D)),
  // w = sqrt(A^2 / 4 + (Kx / Kz) k^2), a = A / (2 w) (Jiang et al., 2009).
  const double depth = 30.0, decay = 0.08f, kx = 5.0, kz = 0.5;  // the values as stored
  const ProblemDefinition p = generalProblem({{30.0f, 5.0f, 0.5f, 0.08f, 0.0f}});
  const GeneralGeometry g = generalGeometry(p);
  for (int l : {1, 3, 10}) {
    // The term's head factor is compared with a closed form that equals 1 at the top, so the water
    // table's own coefficients play no part in this check.
    const GeneralTerm term = generalTerm(g, 1.0, l);
    const double k = l * kPi / 200.0;
    // For l = 1, k is 0.0157, so w = sqrt(0.0016 + 10 * 0.000247) = 0.0638 and a = 0.08 / 0.1276 =
    // 0.627.
    const double w = std::sqrt(decay * decay / 4 + kx / kz * k * k), a = decay / (2 * w);
    const auto closed = [&](double z) {
      return std::exp(decay * (depth - z) / 2) * (std::cosh(w * z) + a * std::sinh(w * z)) /
             (std::cosh(w * depth) + a * std::sinh(w * depth));
    };
    for (double z : {0.0, 4.0, 15.0, 29.0, 30.0}) {
      const GeneralDepthFactors d = generalDepthFactors(term, g, z, 0);
      EXPECT_NEAR(d.head, closed(z), 1e-12) << l << ", " << z;
      // G = Kz(z) F' / k, F' by central differences.
      const double kzAt = kz * std::exp(-decay * (depth - z));
      // The difference quotient needs a point on either side, so at the base and the top zc is
      // moved inward by h. There zc no longer equals z and the psi check is left out; the head is
      // still checked at both ends.
      const double h = 1e-4, zc = std::clamp(z, h, depth - h);
      const double slope = (closed(zc + h) - closed(zc - h)) / (2 * h);
      if (z == zc) EXPECT_NEAR(d.psi, kzAt * slope / k, 1e-6 * (1 + std::fabs(d.psi))) << l << ", " << z;
    }
  }
  // A -> 0 gives the homogeneous solution.
  ProblemDefinition small = generalProblem({{30.0f, 5.0f, 0.5f, 1e-9f, 0.0f}});
  ProblemDefinition none = generalProblem({{30.0f, 5.0f, 0.5f, 0.0f, 0.0f}});
  const auto fs = field(small), fn = field(none);
  for (double x : {10.0, 120.0})
    for (double z : {2.0, 25.0}) {
      EXPECT_NEAR(fs->section()->seriesAt(x, z).head, fn->section()->seriesAt(x, z).head, 1e-6);
      EXPECT_NEAR(fs->flux(x, z).z, fn->flux(x, z).z, 1e-7);
    }
}

// A decay of 6 over 500 means a factor e^-3000, and 3 over 800 means e^-2400, both far below the
// smallest double, while the inverses would overflow. The layers also differ by up to 10^7 in Kx,
// with one only 0.01 thick between two thick ones.
TEST(GeneralSection, NothingOverflowsInDeepDecayingOrContrastedLayers) {
  ProblemState s;
  s.problem = generalProblem({{500.0f, 1.0f, 1e-4f, 6.0f, 0.0f},
                              {3000.0f, 1e4f, 1.0f, 0.0f, 0.0f},
                              {0.01f, 1e-3f, 1e-3f, 0.0f, 0.0f},
                              {800.0f, 2.0f, 2.0f, 3.0f, 0.0f}},
                             1000.0);
  s.problem.nx = 21;
  s.problem.nz = 31;
  // The result grids get the same 21 by 31 nodes as nx and nz set just above.
  resizeGrids(s, 21, 31);
  ASSERT_EQ(calculate(s), std::nullopt);
  for (float v : s.result.headGrid) ASSERT_TRUE(std::isfinite(v));
  for (float v : s.result.psiGrid) ASSERT_TRUE(std::isfinite(v));
  const auto f = field(s.problem);
  // The heights fall in the bottom layer, the thick second layer, and twice in the top layer, the
  // last about 1 below the surface.
  for (double z : {10.0, 1000.0, 3900.0, 4299.0}) {
    const analysis::Vector2 q = f->flux(400.0, z);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.z)) << z;
  }
}

// ---------------------------------------------------------------- finite differences

// A small deterministic generator, the same on every machine.
struct Lcg {
  // The state depends on every earlier draw, so adding, dropping or reordering a draw changes all
  // the layerings that follow.
  uint64_t state;
  double uniform() {
    // Unsigned arithmetic wraps modulo 2^64 by definition, which is what makes the sequence the
    // same everywhere.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper 53 bits, as many as a double holds exactly, are divided by 2^53, so the result can
    // be 0 but never 1.
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
  double between(double a, double b) { return a + (b - a) * uniform(); }
};

// Cell-centred finite volumes of div(K grad h) = 0 (second order; the vertical
// spacing sets the error, 0.3 % of the head's range at 12 cells a layer) with the layers' faces on
// cell faces, exact layer integrals of Kx and 1/Kz, the head given on the top
// face, no flow elsewhere; solved by banded Cholesky.
std::vector<double> finiteDifferenceHeads(const ProblemDefinition& p, int columns, int cellsPerLayer,
                                          std::vector<double>& xc, std::vector<double>& zc) {
  const GeneralGeometry g = generalGeometry(p);
  const TopProfile profile = topProfile(p);
  const double length = p.domainLength, dx = length / columns;
  struct Cell {
    // The resistance is kept in two halves, below and above the cell's centre. Neighbouring
    // centres are joined by one cell's upper half and the next one's lower half, and the top cell
    // reaches the surface through its upper half alone.
    double z0, z1, transmissivity, lowerResistance, upperResistance;
  };
  std::vector<Cell> cells;  // bottom up
  // The layers are stored top down, so walking them backwards stacks the cells from the base up.
  // The test before the decrement lets the unsigned index stop after 0.
  for (size_t j = g.layers.size(); j-- > 0;) {
    const GeneralLayerShape& L = g.layers[j];
    const double top = L.base + L.thickness;
    for (int c = 0; c < cellsPerLayer; ++c) {
      const double z0 = L.base + L.thickness * c / cellsPerLayer, z1 = L.base + L.thickness * (c + 1) / cellsPerLayer;
      const double zm = (z0 + z1) / 2;
      // integrals of e^(-A (top - z)) and of its inverse
      const auto kInt = [&](double a, double b) {
        // Conductivity decays from its own layer's top, and a decay of 0 needs its own branch
        // because the quotient would be 0 / 0. For A = 0.1 over the top 10 of a layer this gives
        // (1 - e^-1) / 0.1 = 6.32 instead of 10.
        return L.decay == 0 ? b - a : (std::exp(-L.decay * (top - b)) - std::exp(-L.decay * (top - a))) / L.decay;
      };
      const auto rInt = [&](double a, double b) {
        // The inverse conductivity grows with depth, so the same stretch counts as (e - 1) / 0.1 =
        // 17.2 instead of 10.
        return L.decay == 0 ? b - a : (std::exp(L.decay * (top - a)) - std::exp(L.decay * (top - b))) / L.decay;
      };
      cells.push_back({z0, z1, L.kx * kInt(z0, z1), rInt(z0, zm) / L.kz, rInt(zm, z1) / L.kz});
    }
  }
  // Cells are numbered up each column, so a vertical neighbour is 1 away and a horizontal one a
  // whole column away. That makes the band as wide as a column is high: 30 columns of 48 cells
  // give 1440 unknowns and a band of 48.
  const int rows = static_cast<int>(cells.size()), n = columns * rows, band = rows;
  // Lower band storage: a[i][k] = A(i, i - k).
  std::vector<double> a(static_cast<size_t>(n) * (band + 1), 0.0), b(static_cast<size_t>(n), 0.0);
  const auto at = [&](int i, int k) -> double& { return a[static_cast<size_t>(i) * (band + 1) + k]; };
  // Each link adds its conductance to both diagonals and is subtracted once, since only the lower
  // triangle is stored. Every pair must therefore be coupled just once, which is why the loop
  // below links a cell to the right and upward only.
  const auto couple = [&](int i, int j, double c) {
    at(i, 0) += c, at(j, 0) += c;
    at(std::max(i, j), std::abs(i - j)) -= c;
  };
  xc.clear(), zc.clear();
  for (int i = 0; i < columns; ++i) xc.push_back((i + 0.5) * dx);
  for (const Cell& c : cells) zc.push_back((c.z0 + c.z1) / 2);
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      const int me = i * rows + j;
      if (i + 1 < columns) couple(me, me + rows, cells[j].transmissivity / (dx * dx) * dx);
      // Resistances in series add up: two cells of height 1 with Kz = 1 give 0.5 + 0.5 = 1, and
      // with dx = 10 a conductance of 10.
      if (j + 1 < rows) couple(me, me + 1, dx / (cells[j].upperResistance + cells[j + 1].lowerResistance));
      // The given head enters as a link to a known value, so its conductance goes to the diagonal
      // and its product with the head to the right side. Without these links a constant could be
      // added to every head and the matrix would be singular. The base and the sides get no link,
      // which is what no flow means.
      if (j + 1 == rows) {
        const double c = dx / cells[j].upperResistance;
        at(me, 0) += c;
        b[static_cast<size_t>(me)] += c * profileHead(profile, xc[static_cast<size_t>(i)]);
      }
    }
  // Horizontal conductance T / dx per unit width: the couple above used T / dx.
  for (int i = 0; i < n; ++i) {
    // The factor overwrites the matrix row by row. Counting k down goes through the row from left
    // to right, so every entry with a larger offset m is already final when it is used.
    for (int k = std::min(i, band); k >= 1; --k) {
      double v = at(i, k);
      for (int m = k + 1; m <= std::min(i, band); ++m)
        if (m - k <= band && i - k >= 0) v -= at(i, m) * at(i - k, m - k);
      at(i, k) = v / at(i - k, 0);
    }
    double d = at(i, 0);
    for (int k = 1; k <= std::min(i, band); ++k) d -= at(i, k) * at(i, k);
    at(i, 0) = std::sqrt(d);
  }
  // Forward substitution with the factor, in place: each row uses the values already solved above
  // it.
  for (int i = 0; i < n; ++i) {
    double v = b[static_cast<size_t>(i)];
    for (int k = 1; k <= std::min(i, band); ++k) v -= at(i, k) * b[static_cast<size_t>(i - k)];
    b[static_cast<size_t>(i)] = v / at(i, 0);
  }
  // Back substitution with the transposed factor, from the last row up. The entry for row i and
  // column i + k is the stored one of row i + k at offset k.
  for (int i = n; i-- > 0;) {
    double v = b[static_cast<size_t>(i)];
    for (int k = 1; k <= band && i + k < n; ++k) v -= at(i + k, k) * b[static_cast<size_t>(i + k)];
    b[static_cast<size_t>(i)] = v / at(i, 0);
  }
  return b;  // column by column, bottom up
}

TEST(GeneralSection, AgreesWithFiniteDifferencesForRandomLayerings) {
  Lcg random{20091224};
  for (int trial = 0; trial < 20; ++trial) {
    // A draw below 1 times 4 is cut to 0 to 3, so a section has 1 to 4 layers.
    const int count = 1 + static_cast<int>(random.uniform() * 4);
    std::vector<GeneralLayer> layers;
    for (int j = 0; j < count; ++j) {
      const double kx = std::pow(10.0, random.between(-2, 2));  // contrasts up to 10^4
      const double anisotropy = std::pow(10.0, random.between(0, 2));  // up to 100
      // About three layers in ten decay. A layer that does takes one more draw than one that does
      // not.
      const double decay = random.uniform() < 0.3 ? random.between(0.0, 0.1) : 0.0;
      layers.push_back({static_cast<float>(random.between(5, 15)), static_cast<float>(kx),
                        static_cast<float>(kx / anisotropy), static_cast<float>(decay), 0.0f});
    }
    ProblemDefinition p = generalProblem(layers, 300.0);
    // A smooth water table, level at both ends: where it meets a side at a slope,
    // the corner is singular and the finite differences converge only to first order.
    p.general.waterTable = WaterTableForm::points;
    const double regional = random.between(-4, 4), local = random.between(0.3, 1.5);
    // A whole number of half waves, 2 to 5, keeps the slope at zero on both sides; a fraction
    // would tilt the table at the right end.
    const int waves = 2 + static_cast<int>(random.uniform() * 4);
    for (int k = 0; k <= 150; ++k) {
      const double x = 2.0 * k;
      p.general.points.push_back(
          {static_cast<float>(x), static_cast<float>(30 + regional * std::cos(kPi * x / 300) +
                                                     local * std::cos(waves * kPi * x / 300))});
    }
    std::vector<double> xc, zc;
    const std::vector<double> fd = finiteDifferenceHeads(p, 30, 12, xc, zc);
    // The kind is evaluated at the cell centres of the finite differences, so the two solutions
    // are compared directly, without interpolation.
    std::vector<float> xs(xc.begin(), xc.end()), zs(zc.begin(), zc.end());
    const Grid g = solve(p, xs, zs);
    double low = 1e300, high = -1e300;
    // Steps of 1 meet every point of the table, which lie 2 apart, so no crest or trough at a
    // point is missed.
    for (int k = 0; k <= 300; ++k) {
      const double h = profileHead(topProfile(p), k);
      low = std::min(low, h), high = std::max(high, h);
    }
    double worst = 0.0;
    for (size_t i = 0; i < xs.size(); ++i)
      for (size_t j = 0; j < zs.size(); ++j)
        worst = std::max(worst, std::fabs(g.at(g.head, i, j) - fd[i * zs.size() + j]));
    // The limit of 0.5 % of the range leaves room for the finite differences' own error of about
    // 0.3 %.
    EXPECT_LE(worst, 5e-3 * (high - low)) << "layering " << trial;
  }
}

// ---------------------------------------------------------------- the water table

TEST(GeneralWaterTable, CosineCoefficientsAreTheQuadraturesOfTheProfile) {
  ProblemDefinition p = generalProblem({{10.0f, 1.0f, 1.0f, 0, 0}}, 150.0);
  p.general.waterTable = WaterTableForm::points;
  // The points reach past both ends of the section, from -10 to 170, so the integrals must start
  // and stop between points.
  p.general.points = {{-10.0f, 4.0f}, {20.0f, 5.0f}, {61.0f, 2.0f}, {90.0f, 7.5f}, {170.0f, 6.0f}};
  const TopProfile profile = topProfile(p);
  const ProfileCoefficients c = profileCoefficients(profile, 12);
  // Simpson's rule over many panels.
  const int panels = 60000;
  // The weights 1, 4, 2, ... 4, 1 need an even number of panels. With steps of 0.0025 the points
  // at 20, 61 and 90 fall on even nodes (61 is node 24400), so no pair of panels straddles one of
  // them.
  const auto integral = [&](auto f) {
    double sum = 0.0;
    for (int k = 0; k <= panels; ++k) {
      const double x = 150.0 * k / panels;
      sum += (k == 0 || k == panels ? 1 : k % 2 ? 4 : 2) * f(x);
    }
    return sum * 150.0 / panels / 3;
  };
  EXPECT_NEAR(c.mean, integral([&](double x) { return profileHead(profile, x); }) / 150.0, 1e-7);
  for (int l = 1; l <= 12; ++l)
    EXPECT_NEAR(c.cosine[static_cast<size_t>(l - 1)],
                2 / 150.0 * integral([&](double x) { return profileHead(profile, x) * std::cos(l * kPi * x / 150.0); }),
                1e-7)
        << l;
  // A sine of a non-integer count of waves, and the smoothing's Gaussian factor.
  p.general.waterTable = WaterTableForm::sines;
  // Without a slope only the sine shapes the table. A constant level under it integrates to zero
  // against each cosine with l of 1 or more, so the integrand below can leave it out.
  p.general.slope = 0.0f;
  p.general.sines = {{1.5f, 1.3f}};
  const ProfileCoefficients s = profileCoefficients(topProfile(p), 6);
  for (int l = 1; l <= 6; ++l)
    EXPECT_NEAR(s.cosine[static_cast<size_t>(l - 1)],
                2 / 150.0 * integral([&](double x) {
                  // The wave count is stored as a float, so the quadrature has to use that rounded
                  // value, not the double 1.3.
                  return 1.5 * std::sin(2 * kPi * static_cast<double>(1.3f) * x / 150.0) * std::cos(l * kPi * x / 150.0);
                }),
                1e-8)
        << l;
  TopProfile smoothed = profile;
  smoothed.smoothing = 7.0;
  const ProfileCoefficients sm = profileCoefficients(smoothed, 12);
  for (int l = 1; l <= 12; ++l) {
    const double k = l * kPi / 150.0;
    // The 49 is the square of the smoothing length 7. The factor is about 0.989 for l = 1 and 0.21
    // for l = 12, so short waves are damped far more than long ones.
    EXPECT_NEAR(sm.cosine[static_cast<size_t>(l - 1)], c.cosine[static_cast<size_t>(l - 1)] * std::exp(-k * k * 49 / 2), 1e-12);
  }
}

TEST(GeneralWaterTable, ProfileFilesAreReadByColumnNameOrRefusedWithTheLine) {
  struct Case {
    const char* text;
    size_t points;
    const char* error;
  };
  const Case cases[] = {
      {"x,h\n0,10\n50,12.5\n100,11\n", 3, ""},
      {"elevation;x\n10;0\n12;40\n", 2, ""},
      {"x h\n0 1\n\n5 2\r\n", 2, ""},
      {"x,h\n0,10\n0,11\n", 0, "line 3: x must increase"},
      {"x,h\n0,10\nfive,11\n", 0, "line 3 holds no pair"},
      {"x,h\n0,10\n", 0, "fewer than two points"},
      {"", 0, "the file is empty"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const ProfileReading r = readProfile(in);
    EXPECT_EQ(r.points.size(), c.points) << c.text;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << ": " << r.error;
  }
  // With the columns in the other order, the row 12;40 must become x = 40 and h = 12, which the
  // count of points above could not show.
  std::istringstream in("elevation;x\n10;0\n12;40\n");
  const ProfileReading r = readProfile(in);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_EQ(r.points[1].x, 40.0f);
  EXPECT_EQ(r.points[1].h, 12.0f);
}

// ---------------------------------------------------------------- the analysis and the document

TEST(GeneralSection, TheBudgetThroughTheWaterTableCloses) {
  ProblemDefinition p = generalProblem({{15.0f, 2.0f, 0.2f, 0.0f, 0.3f}, {25.0f, 50.0f, 5.0f, 0.02f, 0.0f}}, 800.0);
  p.general.slope = 0.01f;
  p.general.sines = {{3.0f, 3.0f}, {1.0f, 7.5f}};
  const auto f = field(p);
  const analysis::SectionBudget budget = analysis::waterTableBudget(*f->section());
  // The next tolerance is a fraction of the recharge, so the test stops here if there is none.
  ASSERT_GT(budget.recharge, 0.0f);
  // No water crosses the sides or the base and none is stored, so all that enters through the top
  // must leave through it.
  EXPECT_NEAR(budget.discharge, budget.recharge, 1e-6 * budget.recharge);
  EXPECT_FALSE(budget.hingePoints.empty());
  // Each layer's own porosity slows the water there.
  EXPECT_DOUBLE_EQ(f->porosityAt(10.0, 39.0), static_cast<double>(0.3f));
  // Height 3 lies in the lower layer, whose porosity is given as 0; the analysis then uses 0.25
  // there.
  EXPECT_DOUBLE_EQ(f->porosityAt(10.0, 3.0), 0.25);
}

TEST(GeneralSection, ItsDefinitionIsKeptInTheDocumentsExtensionBlock) {
  ProblemState s;
  s.problem = generalProblem({{12.0f, 3.0f, 0.3f, 0.01f, 0.2f}, {4.0f, 1.0f, 1.0f, 0.0f, 0.0f}});
  s.problem.general.waterTable = WaterTableForm::profile;
  s.problem.general.points = {{0.0f, 20.0f}, {77.5f, 21.25f}, {200.0f, 18.0f}};
  s.problem.general.smoothing = 4.5f;
  ASSERT_EQ(calculate(s), std::nullopt);
  std::ostringstream saved;
  writeDocument(s, saved);
  std::istringstream in(saved.str());
  ProblemState reopened;
  ASSERT_EQ(readDocument(in, reopened), std::nullopt);
  // The comparison is exact, so values without a finite binary form, such as 0.3 or 0.01, must
  // come back as the very same floats.
  EXPECT_EQ(reopened.problem.general, s.problem.general);
  EXPECT_EQ(reopened.problem.problemType, storedType(ProblemKind::general));
  // The other kinds' documents hold none of it.
  ProblemState other;
  std::ostringstream plain;
  writeDocument(other, plain);
  EXPECT_EQ(plain.str().find("general."), std::string::npos);
}

TEST(GeneralSection, RefusesLayersAndWaterTablesItCannotCalculate) {
  struct Case {
    const char* name;
    void (*change)(ProblemDefinition&);
    const char* words;
  };
  // The cases step just past a limit where there is one: 21 layers against 20, one point against
  // two, a repeated x. Messages count layers from 1 but name the field from 0, so index 1 is
  // reported as Layer 2.
  const Case cases[] = {
      {"NoLayers", [](ProblemDefinition& p) { p.general.layers.clear(); }, "takes 1 to 20"},
      {"TooMany", [](ProblemDefinition& p) { p.general.layers.assign(21, GeneralLayer{}); }, "takes 1 to 20"},
      {"ZeroKz", [](ProblemDefinition& p) { p.general.layers[1].kz = 0.0f; }, "Layer 2's Kz (layers[1].kz) is 0"},
      {"NegativeDecay", [](ProblemDefinition& p) { p.general.layers[0].decay = -1.0f; }, "decay"},
      {"Porosity", [](ProblemDefinition& p) { p.general.layers[0].porosity = 1.5f; }, "at most 1"},
      {"OnePoint",
       [](ProblemDefinition& p) {
         p.general.waterTable = WaterTableForm::points;
         p.general.points = {{0, 1}};
       },
       "needs at least 2"},
      {"PointsBack",
       [](ProblemDefinition& p) {
         p.general.waterTable = WaterTableForm::points;
         p.general.points = {{0, 1}, {5, 2}, {5, 3}};
       },
       "must increase"},
      {"Form", [](ProblemDefinition& p) { p.general.waterTable = static_cast<WaterTableForm>(9); }, "0 to 5"},
  };
  for (const Case& c : cases) {
    ProblemState s;
    // Each case starts from two default layers and makes one change to them, so the words found in
    // the refusal point to that change.
    s.problem = generalProblem({GeneralLayer{}, GeneralLayer{}});
    c.change(s.problem);
    const std::optional<std::string> refusal = calculate(s);
    ASSERT_TRUE(refusal.has_value()) << c.name;
    EXPECT_NE(refusal->find(c.words), std::string::npos) << c.name << ": " << *refusal;
  }
}

}  // namespace
}  // namespace quorlan

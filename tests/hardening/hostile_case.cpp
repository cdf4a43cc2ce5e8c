/*
 * Builds pseudo-random problem states from a seed and notes with them whether the set is still
 * typical and why a calculation must refuse it, if a reason is known. makeHostileCase binds a
 * Generator to the new case, may first run an ordinary calculation and scramble the bands, then
 * hands the state to the builder for the problem type. The builders predict refusals from the
 * values they drew, through refuseIf. The draws share one engine, so a seed repeats its case, and
 * adding, removing or reordering a draw changes what follows it. scrambleDisplay works apart from
 * this, on a state and engine the caller supplies.
 */
#include "hostile_case.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "model/document_file.h"
#include "model/limits.h"
#include "solvers/calculate.h"

namespace quorlan::hardening {

// Each step can be undone modulo 2^64 (the multipliers are odd), so different inputs never give
// the same seed. The unsigned arithmetic may wrap freely.
uint64_t mixSeed(uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

namespace {

// Source of the random values that also records their consequences in the case. It keeps a
// reference to the case, which must therefore outlive it.
class Generator {
 public:
  Generator(uint64_t seed, HostileCase& result) : random_(seed), case_(result) {
    // How hostile this set is: a quarter of the sets are entirely typical.
    static constexpr double kLevels[] = {0.0, 0.04, 0.15, 0.4};
    // The four levels are equally likely. At level 0 chance(hostility_) cannot succeed, yet
    // branches with a fixed probability can still call hostileReal.
    hostility_ = kLevels[pick(4)];
  }

  std::mt19937_64& random() { return random_; }

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  int32_t integer(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random_);
  }
  // n must be at least 1: for 0 the upper bound n - 1 would wrap to the largest size_t.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }
  double hostility() const { return hostility_; }
  // Uniform in the exponent, so every decade is equally likely: between 0.01 and 100 half the
  // draws fall below 1. Both bounds must be above 0 for the logarithm.
  double logUniform(double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); }
  float sign(float v) { return chance(0.5) ? v : -v; }

  // A value from a class users and files can produce; marks the set as not typical.
  float hostileReal(double low, double high) {
    // Set before the choice, so the mark stays even when the value drawn turns out to be an
    // ordinary one. Some callers want only this mark and drop the value.
    case_.typical = false;
    // Twenty equally likely picks: a class with two labels gets a tenth of the draws, one with a
    // single label a twentieth, and the default stands for 19 alone.
    switch (pick(20)) {
      case 0:
      case 1:
        return 0.0f;
      case 2:
        return -0.0f;
      case 3:
      case 4:
        return static_cast<float>(-uniform(low, high));
      case 5:
        // The upper bound stays below FLT_MAX (about 3.4e38), so the conversion to float remains
        // finite.
        return sign(static_cast<float>(logUniform(1e20, 3.0e38)));
      case 6:
        return sign(FLT_MAX);
      case 7:
        return sign(static_cast<float>(logUniform(1e-37, 1e-20)));
      case 8:
        // The lower bound lies just above the smallest positive float, about 1.4e-45, so the
        // conversion does not end at 0.
        return sign(static_cast<float>(logUniform(1.5e-45, 1e-38)));  // denormal
      case 9:
        return sign(FLT_MIN);
      case 10:
        return std::numeric_limits<float>::quiet_NaN();
      case 11:
        return chance(0.5) ? INFINITY : -INFINITY;
      case 12:
      case 13:
        return sign(1.0f);
      case 14:
        return static_cast<float>(uniform(low, high) * 1e6);
      case 15:
        return static_cast<float>(uniform(low, high) * 1e-6);
      case 16:
        return sign(static_cast<float>(logUniform(1e6, 1e12)));
      case 17:
        return sign(static_cast<float>(logUniform(1e-12, 1e-6)));
      case 18:
        return static_cast<float>(std::round(uniform(-3.0, 3.0)));
      default:
        return static_cast<float>(uniform(-high, high));
    }
  }

  // A field of the current problem: usually from its range, sometimes hostile.
  float real(double low, double high) {
    return chance(hostility_) ? hostileReal(low, high) : static_cast<float>(uniform(low, high));
  }

  int32_t gridSize() {
    // A quarter of the set's hostility: at level 0.4 one size in ten comes from the hostile list.
    if (chance(hostility_ * 0.25)) {
      case_.typical = false;
      static constexpr int32_t kHostile[] = {std::numeric_limits<int32_t>::min(), -7, -1, 0, 1, 20'000'001,
                                             std::numeric_limits<int32_t>::max()};
      return kHostile[pick(std::size(kHostile))];
    }
    // Small grids dominate to keep cases cheap: 60% have 2 to 12 nodes, 33% have 13 to 40 and 7%
    // have 41 to 101.
    const double r = uniform(0.0, 1.0);
    if (r < 0.6) return integer(2, 12);
    if (r < 0.93) return integer(13, 40);
    return integer(41, 101);
  }

  void refuseIf(bool condition, const std::string& why) {
    // The first reason stays and later ones are ignored, so the order of the refuseIf calls
    // decides which text a case with several faults carries.
    if (condition && case_.mustRefuse.empty()) case_.mustRefuse = why;
  }

 private:
  std::mt19937_64 random_;
  HostileCase& case_;
  double hostility_ = 0.0;
};

bool finiteValue(float v) {
  return std::isfinite(v);
}

// A calculation of an ordinary problem before the hostile one, so the hostile
// parameters meet results, inserted rows, bands and enabled drawing.
void calculateBefore(ProblemState& s, Generator& g) {
  // Draws types 0 to 3 only. makeHostileCase sets the requested type afterwards, so this one must
  // run first.
  s.problem.problemType = static_cast<int32_t>(g.pick(4));
  s.problem.nx = g.integer(2, 20);
  s.problem.nz = g.integer(2, 20);
  if (s.problem.problemType == 3 && g.chance(0.5)) {
    s.problem.wells = {{100.0f, 250.0f, 50.0f}, {500.0f, 500.0f, -80.0f}, {900.0f, 750.0f, 30.0f}};
    // Three wells were just listed, so the lists kept beside them are brought to three entries
    // before the calculation.
    ensureAtLeast(s.fileOnly.wellRow, 3);
    ensureAtLeast(s.fileOnly.psiBandCutY, 3);
  }
  calculate(s);
}

// Sets the number of wells together with the lists that go with it. Existing wells keep their
// values until the caller overwrites them.
void setWellCount(ProblemState& s, int32_t count) {
  s.problem.wells.resize(static_cast<size_t>(count));
  ensureAtLeast(s.fileOnly.wellRow, count);
  // Long enough for both users of the list: 2 wells and 6 bands left by an earlier calculation
  // give 6 entries. psiBandCount must not be negative, since the cast would turn it into a huge
  // size.
  s.fileOnly.psiBandCutY.resize(
      std::max<size_t>(static_cast<size_t>(count), static_cast<size_t>(s.result.psiBandCount)));
}

void sectionGrid(ProblemState& s, Generator& g) {
  s.problem.nx = g.gridSize();
  s.problem.nz = g.gridSize();
  g.refuseIf(s.problem.nx < 2, "nx below 2");
  g.refuseIf(s.problem.nz < 2, "nz below 2");
  // The layered problem has at least nine rows whatever was asked for: nx = 1000 and nz = 4 count
  // as 9000 nodes, not 4000. problemType must therefore be set before this runs.
  const int64_t rows = s.problem.problemType == 2 ? std::max<int64_t>(s.problem.nz, 9) : s.problem.nz;
  // Computed in 64 bits, because the hostile sizes reach the int32_t maximum and their product
  // would overflow 32 bits.
  g.refuseIf(int64_t{s.problem.nx} * rows > limits::kMaxNodes, "grid beyond the node cap");
}

// Grid, depth and length of the two homogeneous sections.
void sectionBasics(ProblemState& s, Generator& g) {
  sectionGrid(s, g);
  s.problem.domainDepth = g.real(1.0, 500.0);
  s.problem.domainLength = g.real(10.0, 5000.0);
  // Only a length of exactly 0 is expected to be refused here; a negative one records no reason,
  // unlike a negative depth.
  g.refuseIf(s.problem.domainLength == 0.0f, "length 0");
  g.refuseIf(s.problem.domainDepth <= 0.0f, "depth 0 or below");
  // A NaN depth gets here because every ordered comparison with NaN is false. Negative infinity
  // was already caught as a depth of 0 or below and keeps that reason.
  g.refuseIf(!finiteValue(s.problem.domainDepth) || !finiteValue(s.problem.domainLength), "a parameter is not finite");
}

void singleFlow(ProblemState& s, Generator& g) {
  sectionBasics(s, g);
  s.problem.slopeOrAmplitude = g.real(-1.0, 1.0);
  g.refuseIf(!finiteValue(s.problem.slopeOrAmplitude), "a parameter is not finite");
}

void multipleFlow(ProblemState& s, Generator& g) {
  sectionBasics(s, g);
  s.problem.slopeOrAmplitude = g.real(-20.0, 20.0);
  s.problem.rightHead = g.real(-100.0, 100.0);
  s.problem.sineWaveCount = g.real(0.5, 20.0);
  // Negative zero equals 0 and is caught too, while a negative count records no reason.
  g.refuseIf(s.problem.sineWaveCount == 0.0f, "no sine waves");
  g.refuseIf(
      !finiteValue(s.problem.slopeOrAmplitude) || !finiteValue(s.problem.rightHead) || !finiteValue(s.problem.sineWaveCount),
      "a parameter is not finite");
}

void layeredFlow(ProblemState& s, Generator& g) {
  if (g.chance(0.01)) {
    // Few rows requested, but the layered rows (at least nine) pass the cap.
    s.problem.nz = g.integer(2, 8);
    // One column more than nine rows allow. If the cap were 1000, this would give 112 columns:
    // 1008 nodes with nine rows, but only 896 with the eight requested at most.
    s.problem.nx = static_cast<int32_t>(limits::kMaxNodes / 9 + 1);
    g.refuseIf(true, "layered rows beyond the node cap");
  } else {
    sectionGrid(s, g);
  }
  s.problem.domainLength = g.real(10.0, 5000.0);
  // Since the value is replaced, it takes no part in allFinite or refuseIf, even when it is NaN.
  s.problem.domainDepth =
      g.chance(0.05) ? g.hostileReal(1.0, 100.0) : s.problem.domainDepth;  // replaced by the layers' sum
  // Gathers the finiteness of all the values the solution uses. It is reported at the end, so the
  // more specific reasons come first.
  bool allFinite = finiteValue(s.problem.domainLength);
  for (int k = 0; k < 3; ++k) {
    s.problem.layerThickness[k] = g.real(0.5, 100.0);
    // Three in ten are spread evenly over four decades whatever the hostility, which gives strong
    // contrasts between layers even in typical sets.
    s.problem.layerConductivity[k] =
        g.chance(0.3) ? static_cast<float>(g.logUniform(0.01, 100.0)) : g.real(0.01, 100.0);
    g.refuseIf(s.problem.layerThickness[k] <= 0.0f, "a thickness of 0 or below");
    // Unlike a thickness, a conductivity is expected to be refused only at exactly 0.
    g.refuseIf(s.problem.layerConductivity[k] == 0.0f, "a conductivity of 0");
    allFinite = allFinite && finiteValue(s.problem.layerThickness[k]) && finiteValue(s.problem.layerConductivity[k]);
  }
  g.refuseIf(s.problem.domainLength == 0.0f, "length 0");

  // 85% of the sets have 1 to 6 segments, 12% have 7 to 60, 1.5% have none and 1.5% have one more
  // than the cap.
  const double r = g.uniform(0.0, 1.0);
  int32_t count = 0;
  if (r < 0.85)
    count = g.integer(1, 6);
  else if (r < 0.97)
    count = g.integer(7, 60);
  else if (r < 0.985)
    count = 0;
  else
    count = limits::kMaxSegments + 1;
  if (count == 0 || count > limits::kMaxSegments) {
    g.hostileReal(0, 1);  // marks the set as not typical
  }
  s.problem.segments.assign(static_cast<size_t>(count), Segment{});
  // A length that is NaN or infinite would spoil every segment end, so a plain 200 stands in for
  // it and the refusal rests on the length itself.
  const double length = finiteValue(s.problem.domainLength) ? s.problem.domainLength : 200.0;
  std::vector<double> ends;
  for (int32_t k = 0; k < count; ++k) ends.push_back(g.uniform(0.0, 1.0) * length);
  // Sorting makes the segments follow one another. For a length of 200, draws of 0.7, 0.2 and 0.5
  // become 40, 100 and 140, and the last is then moved to 200.
  std::sort(ends.begin(), ends.end());
  if (!ends.empty()) ends.back() = length;
  for (int32_t k = 0; k < count; ++k) {
    // Half the set's hostility applies, so at level 0.4 one end in five may be out of order,
    // outside the section or not finite.
    s.problem.segments[k].xEnd =
        g.chance(g.hostility() * 0.5) ? g.hostileReal(0.0, length) : static_cast<float>(ends[k]);
    s.problem.segments[k].slope = g.real(-1.0, 1.0);
    // The end of the last segment is not used by the solution.
    if (k + 1 < count) allFinite = allFinite && finiteValue(s.problem.segments[k].xEnd);
    allFinite = allFinite && finiteValue(s.problem.segments[k].slope);
  }
  g.refuseIf(count < 1, "no segment");
  g.refuseIf(count > limits::kMaxSegments, "segments beyond the cap");
  g.refuseIf(!allFinite, "a parameter is not finite");
}

// The general section: its layers and a water table of points or sines.
void generalSection(ProblemState& s, Generator& g) {
  sectionGrid(s, g);
  s.problem.domainLength = g.real(10.0, 5000.0);
  // Written as a negated comparison so that NaN is caught here as well; positive infinity passes
  // and is left to allFinite.
  g.refuseIf(!(s.problem.domainLength > 0.0f), "length 0 or below");
  bool allFinite = finite(s.problem.domainLength);
  const double r = g.uniform(0.0, 1.0);
  // 97% of the sets have 1 to 6 layers; the rest split evenly between none and one more than the
  // cap.
  const int32_t count = r < 0.97 ? g.integer(1, 6) : r < 0.985 ? 0 : kMaxGeneralLayers + 1;
  if (count == 0 || count > kMaxGeneralLayers) g.hostileReal(0, 1);  // marks the set as not typical
  g.refuseIf(count < 1 || count > kMaxGeneralLayers, "layers outside 1 to 20");
  s.problem.general.layers.assign(static_cast<size_t>(count), GeneralLayer{});
  for (GeneralLayer& layer : s.problem.general.layers) {
    layer.thickness = g.real(0.5, 100.0);
    layer.kx = static_cast<float>(g.logUniform(0.01, 100.0));
    // Only kz can turn hostile; kx always stays between 0.01 and 100.
    layer.kz = g.chance(0.3) ? g.real(0.01, 100.0) : static_cast<float>(g.logUniform(0.01, 100.0));
    layer.decay = g.chance(0.3) ? g.real(0.0, 0.5) : 0.0f;
    // The negated comparisons catch NaN in the thickness and both conductivities. A NaN decay is
    // not below 0 and is left to allFinite, while a decay of exactly 0 is valid.
    g.refuseIf(!(layer.thickness > 0.0f) || !(layer.kx > 0.0f) || !(layer.kz > 0.0f) || layer.decay < 0.0f,
               "a layer value out of range");
    allFinite = allFinite && finite(layer.thickness) && finite(layer.kx) && finite(layer.kz) && finite(layer.decay);
  }
  if (g.chance(0.5)) {
    s.problem.general.waterTable = WaterTableForm::points;
    const int32_t points = g.integer(2, 30);
    const double length = finite(s.problem.domainLength) ? s.problem.domainLength : 200.0;
    for (int32_t k = 0; k < points; ++k) {
      // Evenly spaced from 0 to the full length: five points on 200 lie at 0, 50, 100, 150 and
      // 200. With at least two points the divisor is never 0.
      const float x = static_cast<float>(length * k / (points - 1));
      s.problem.general.points.push_back({x, g.real(-50.0, 50.0)});
      // Only the head is tested, because x comes from a length already known to be finite.
      allFinite = allFinite && finite(s.problem.general.points.back().h);
    }
  } else {
    // The water table form is not set in this branch, so the state keeps the one it already has.
    s.problem.general.slope = g.real(-0.5, 0.5);
    s.problem.general.sines = {{g.real(-10.0, 10.0), g.real(0.0, 20.0)}};
    allFinite = allFinite && finite(s.problem.general.slope) && finite(s.problem.general.sines[0].amplitude) &&
                finite(s.problem.general.sines[0].waves);
  }
  g.refuseIf(!allFinite, "a parameter is not finite");
}

// Position of one node on an evenly spaced axis: from 0 to 100 with five nodes, index 3 gives 75.
// Fewer than two nodes give the low end, which avoids a division by 0. The subtraction is done in
// double, so even the widest float range does not overflow.
float nodeCoordinate(float low, float high, int32_t count, int32_t index) {
  if (count < 2) return low;
  const double step = (static_cast<double>(high) - low) / (count - 1);
  return static_cast<float>(low + step * index);
}

// The order matters: the node cap depends on the number of wells, and the wells are placed
// relative to the plan's edges and grid nodes, so plan, count and grid are settled before any
// position.
void wells(ProblemState& s, Generator& g) {
  // The plan.
  const double x0 = g.uniform(-1000.0, 1000.0), y0 = g.uniform(-1000.0, 1000.0);
  s.problem.wellDomainXMin = static_cast<float>(x0);
  s.problem.wellDomainXMax = static_cast<float>(x0 + g.uniform(1.0, 5000.0));
  s.problem.wellDomainYMin = static_cast<float>(y0);
  s.problem.wellDomainYMax = static_cast<float>(y0 + g.uniform(1.0, 5000.0));
  if (g.chance(g.hostility())) {
    g.hostileReal(0, 1);
    // Swapped edges record no reason for refusal. Equal edges are recognised near the end of this
    // function, unless a hostile edge drawn below has replaced one of them.
    switch (g.pick(5)) {
      case 0:
        std::swap(s.problem.wellDomainXMin, s.problem.wellDomainXMax);
        break;
      case 1:
        std::swap(s.problem.wellDomainYMin, s.problem.wellDomainYMax);
        break;
      case 2:
        s.problem.wellDomainXMax = s.problem.wellDomainXMin;
        break;
      case 3:
        s.problem.wellDomainYMax = s.problem.wellDomainYMin;
        break;
      default:
        break;
    }
  }
  if (g.chance(g.hostility())) s.problem.wellDomainXMin = g.hostileReal(-1000.0, 1000.0);
  if (g.chance(g.hostility())) s.problem.wellDomainXMax = g.hostileReal(1000.0, 5000.0);
  if (g.chance(g.hostility())) s.problem.wellDomainYMin = g.hostileReal(-1000.0, 1000.0);
  if (g.chance(g.hostility())) s.problem.wellDomainYMax = g.hostileReal(1000.0, 5000.0);

  s.problem.aquiferThickness = g.real(1.0, 100.0);
  s.problem.uniformVelocity = g.chance(0.1) ? 0.0f : g.real(-1.0, 1.0);
  s.problem.flowAngle = g.real(-360.0, 360.0);

  // The wells.
  const double r = g.uniform(0.0, 1.0);
  int32_t count = 0;
  // 10% of the sets have no well, 75% have 1 to 6, 13.5% have 7 to 40, 1% go one past the cap and
  // 0.5% sit exactly on it.
  if (r < 0.1)
    count = 0;
  else if (r < 0.85)
    count = g.integer(1, 6);
  else if (r < 0.985)
    count = g.integer(7, 40);
  else if (r < 0.995)
    count = limits::kMaxWells + 1;
  else
    count = limits::kMaxWells;

  // The grid, with a set now and then whose inserted rows pass the node cap.
  if (g.chance(0.01) && count <= 50) {
    s.problem.nz = g.integer(2, 5);
    // Each well counts as two extra rows: nz = 3 with 6 wells makes 15. Dividing the cap by the
    // rows and adding one column always passes it; a cap of 1000 would give 67 columns and 1005
    // nodes.
    s.problem.nx = static_cast<int32_t>(limits::kMaxNodes / (s.problem.nz + 2 * int64_t{count}) + 1);
    g.refuseIf(true, "well rows beyond the node cap");
  } else {
    s.problem.nx = g.gridSize();
    s.problem.nz = g.gridSize();
    // Taking the minimum leaves 0, 1 and negative sizes as drawn, so their refusals are still
    // expected, but brings the enormous ones down to 4.
    if (count >= limits::kMaxWells) {
      // A thousand wells cost a logarithm each per node: keep their grid small.
      s.problem.nx = std::min(s.problem.nx, 4);
      s.problem.nz = std::min(s.problem.nz, 4);
    }
    g.refuseIf(s.problem.nx < 2, "nx below 2");
    g.refuseIf(s.problem.nz < 2, "nz below 2");
    g.refuseIf(int64_t{s.problem.nx} * (int64_t{s.problem.nz} + 2 * int64_t{count}) > limits::kMaxNodes,
               "well rows beyond the node cap");
  }
  // Must come before the loop below, which writes the wells by index.
  setWellCount(s, count);
  if (count > limits::kMaxWells) g.hostileReal(0, 1);

  const float xLow = s.problem.wellDomainXMin, xHigh = s.problem.wellDomainXMax;
  const float yLow = s.problem.wellDomainYMin, yHigh = s.problem.wellDomainYMax;
  // The test subtracts in float on purpose of range: edges at -3e38 and 3e38 overflow to infinity,
  // and 1000 is then used as the width. NaN edges take the same path.
  const double width = finiteValue(xHigh - xLow) ? static_cast<double>(xHigh) - xLow : 1000.0;
  const double height = finiteValue(yHigh - yLow) ? static_cast<double>(yHigh) - yLow : 1000.0;
  bool allFinite = true;
  for (int32_t w = 0; w < count; ++w) {
    float x = static_cast<float>(xLow + g.uniform(0.0, 1.0) * width);
    float y = static_cast<float>(yLow + g.uniform(0.0, 1.0) * height);
    // A well already placed, or -1 for the first, which the cases that copy a neighbour must check
    // before indexing.
    const int32_t previous = w > 0 ? static_cast<int32_t>(g.pick(static_cast<size_t>(w))) : -1;
    // Picks 0 to 9 move the well to a delicate place; the other six of the sixteen keep the random
    // position inside the plan.
    switch (g.pick(16)) {
      case 0:
      case 1:  // on a node of the evenly spaced grid
        // The bounds keep hostile sizes usable: nx = -7 is treated as two nodes with index 0, the
        // low edge, and for a very large nx the index stays at 200 or below.
        x = nodeCoordinate(xLow, xHigh, std::max(s.problem.nx, 2),
                           g.integer(0, std::clamp(s.problem.nx, 1, 201) - 1));
        y = nodeCoordinate(yLow, yHigh, std::max(s.problem.nz, 2),
                           g.integer(0, std::clamp(s.problem.nz, 1, 201) - 1));
        break;
      case 2:  // on an edge of the plan
        if (g.chance(0.5))
          x = g.chance(0.5) ? xLow : xHigh;
        else
          y = g.chance(0.5) ? yLow : yHigh;
        break;
      case 3:  // outside the plan
        if (g.chance(0.5))
          x = static_cast<float>(g.chance(0.5) ? xLow - g.uniform(0.001, width)
                                               : xHigh + g.uniform(0.001, width));
        else
          y = static_cast<float>(g.chance(0.5) ? yLow - g.uniform(0.001, height)
                                               : yHigh + g.uniform(0.001, height));
        break;
      case 4:  // on top of another well
        if (previous >= 0) x = s.problem.wells[previous].x, y = s.problem.wells[previous].y;
        break;
      case 5:
      case 6: {  // closer than 0.002 in y to another well, or just at the distances that matter
        static constexpr double kOffsets[] = {0.0005, 0.001, 0.0011, 0.0015, 0.0019, 0.002, 0.0021, 0.0001};
        if (previous >= 0) {
          // Storing y as a float rounds the offset: near 1000 neighbouring floats lie about
          // 0.00006 apart. The count of remaining rows below therefore works from the stored
          // values.
          const double offset = g.chance(0.3) ? g.uniform(0.0, 0.002) : kOffsets[g.pick(std::size(kOffsets))];
          y = static_cast<float>(s.problem.wells[previous].y + (g.chance(0.5) ? offset : -offset));
        }
        break;
      }
      case 7:  // the same y as another well
        if (previous >= 0) y = s.problem.wells[previous].y;
        break;
      case 8:  // beside a node row by the distances the row removal uses
        // An offset of 0.001 falls within the 0.0011 limit of the row removal, whereas 0.0011 sits
        // right on it, so rounding decides whether the row stays.
        y = static_cast<float>(nodeCoordinate(yLow, yHigh, std::max(s.problem.nz, 2),
                                              g.integer(0, std::clamp(s.problem.nz, 1, 201) - 1)) +
                               (g.chance(0.5) ? 0.0011 : 0.001) * (g.chance(0.5) ? 1 : -1));
        break;
      case 9:
        if (g.chance(g.hostility())) x = g.hostileReal(xLow, xHigh);
        if (g.chance(g.hostility())) y = g.hostileReal(yLow, yHigh);
        break;
      default:
        break;
    }
    s.problem.wells[w].x = x;
    s.problem.wells[w].y = y;
    s.problem.wells[w].rate = g.chance(0.05) ? 0.0f : g.real(-1000.0, 1000.0);
    allFinite = allFinite && finiteValue(x) && finiteValue(y) && finiteValue(s.problem.wells[w].rate);
  }
  // Rows within 0.0011 of a well's y are removed before any is inserted; with
  // fewer than two left there is no grid to compute on.
  if (s.problem.nx >= 2 && s.problem.nz >= 2 && s.problem.nz <= 1000 && count <= limits::kMaxWells &&
      allFinite && finiteValue(yLow) && finiteValue(yHigh)) {
    // Predicts the removal by counting the rows that survive. With rows at 0, 50 and 100 and wells
    // at y = 0 and y = 50, one row is left and the case must be refused. The limit of 1000 rows
    // keeps this loop over rows and wells short.
    int32_t remaining = 0;
    for (int32_t j = 0; j < s.problem.nz; ++j) {
      const float y = nodeCoordinate(yLow, yHigh, s.problem.nz, j);
      bool near = false;
      for (int32_t w = 0; w < count && !near; ++w)
        near = std::fabs(static_cast<double>(y) - s.problem.wells[w].y) < 0.0011;
      remaining += near ? 0 : 1;
    }
    g.refuseIf(remaining < 2, "fewer than two rows left beside the wells");
  }
  g.refuseIf(count > limits::kMaxWells, "wells beyond the cap");
  // Two infinite edges of the same sign are equal and get this reason; a NaN edge equals nothing
  // and is left to the last check.
  g.refuseIf(s.problem.wellDomainXMin == s.problem.wellDomainXMax, "plan of zero width");
  g.refuseIf(s.problem.wellDomainYMin == s.problem.wellDomainYMax, "plan of zero height");
  // The thickness matters only with wells: a plan without any records no refusal for a thickness
  // of 0.
  g.refuseIf(count >= 1 && s.problem.aquiferThickness == 0.0f, "aquifer thickness 0 with wells");
  g.refuseIf(!allFinite || !finiteValue(s.problem.aquiferThickness) || !finiteValue(s.problem.uniformVelocity) ||
                 !finiteValue(s.problem.flowAngle) || !finiteValue(s.problem.wellDomainXMin) ||
                 !finiteValue(s.problem.wellDomainXMax) || !finiteValue(s.problem.wellDomainYMin) ||
                 !finiteValue(s.problem.wellDomainYMax),
             "a parameter is not finite");
}

// Hostile band ends as a document file may hold them.
void scrambleBands(ProblemState& s, std::mt19937_64& random) {
  auto pick = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random); };
  s.result.psiBandCount = pick(7);
  // Both lists are made to cover the new count before the loop writes by index.
  ensureAtLeast(s.result.psiBandEnd, s.result.psiBandCount);
  ensureAtLeast(s.fileOnly.psiBandCutY, s.result.psiBandCount);
  for (int32_t c = 0; c < s.result.psiBandCount; ++c) {
    // The candidates surround the ends of the valid rows: for resultNz = 10 they include 9, 10 and
    // 13, and the last is a random value from 0 to 11. With no result the maximum keeps the random
    // range at three values, never empty.
    const int32_t choices[] = {-5,
                               0,
                               1,
                               2,
                               3,
                               s.result.resultNz - 1,
                               s.result.resultNz,
                               s.result.resultNz + 3,
                               std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::min(),
                               pick(std::max(s.result.resultNz, 1) + 2)};
    s.result.psiBandEnd[c] = choices[pick(static_cast<int32_t>(std::size(choices)))];
  }
}

}  // namespace

// Spoils only what concerns the drawing: scales, plot flags, levels and bands. The problem's
// parameters stay as they are, and each part is changed by its own chance, so a call may alter
// little or nothing.
void scrambleDisplay(ProblemState& s, std::mt19937_64& random) {
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
  auto pick = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random); };
  static constexpr float kScales[] = {0.0f,
                                      -1.0f,
                                      1e-30f,
                                      1e30f,
                                      FLT_MAX,
                                      FLT_MIN,
                                      1e-45f,
                                      0.5f,
                                      3.0f,
                                      1000.0f,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      INFINITY,
                                      -INFINITY};
  if (chance(0.5)) s.display.yDisplayScale = kScales[pick(std::size(kScales))];
  if (chance(0.5)) s.display.zDisplayScale = kScales[pick(std::size(kScales))];
  StoredEntries show = storedPlotShow(s);
  StoredEntries ready = storedPlotReady(s);
  // Each of the four entries may become -1, 0, 1 or 2, which covers values beyond a plain on and
  // off.
  for (int k = 0; k < 4; ++k)
    if (chance(0.3)) show[k] = pick(4) - 1;
  // Only entries 0 and 2 are changed, to 0, 1 or 2; the other entries go back as they were read.
  for (int k : {0, 2})
    if (chance(0.2)) ready[k] = pick(3);
  setStoredPlotShow(s, show);
  setStoredPlotReady(s, ready);
  static constexpr float kLevels[] = {0.0f, -FLT_MAX, FLT_MAX, 1e-40f, -1e30f, 1e30f};
  for (std::vector<float>* levels : {&s.levels.headLevels, &s.levels.psiLevels}) {
    if (!chance(0.3)) continue;
    // Replacing single levels can break their ascending order as well as their range.
    for (float& level : *levels)
      if (chance(0.2)) level = kLevels[pick(std::size(kLevels))];
  }
  if (chance(0.2)) {
    s.levels.headLevelCount = pick(300);
    // The list gets one entry more than the count: 299 levels need at least 300 entries.
    ensureAtLeast(s.levels.headLevels, int64_t{s.levels.headLevelCount} + 1);
  }
  if (chance(0.2)) {
    s.levels.psiLevelCount = pick(300);
    ensureAtLeast(s.levels.psiLevels, int64_t{s.levels.psiLevelCount} + 1);
  }
  if (chance(0.3)) scrambleBands(s, random);
}

HostileCase makeHostileCase(int32_t problemType, uint64_t seed) {
  HostileCase result;
  Generator g(seed, result);
  ProblemState& s = result.state;
  if (g.chance(0.2)) calculateBefore(s, g);
  if (g.chance(0.1)) scrambleBands(s, g.random());
  // Set after calculateBefore, which overwrites it, and before the builders, since sectionGrid
  // reads it.
  s.problem.problemType = problemType;
  switch (problemType) {
    case 0:
      singleFlow(s, g);
      break;
    case 1:
      multipleFlow(s, g);
      break;
    case 2:
      layeredFlow(s, g);
      break;
    case 4:
      generalSection(s, g);
      break;
    default:
      // Type 3 and any number without a case of its own are built as a wells problem.
      wells(s, g);
      break;
  }
  // Now and then a hostile value in a field another problem uses.
  if (g.chance(0.05)) {
    float* fields[] = {&s.problem.slopeOrAmplitude, &s.problem.rightHead,     &s.problem.domainDepth,
                       &s.problem.domainLength,     &s.problem.sineWaveCount, &s.problem.aquiferThickness,
                       &s.problem.uniformVelocity,  &s.problem.flowAngle,     &s.fileOnly.sineAmplitude,
                       &s.fileOnly.spareScale};
    // The field is chosen first and altered only if the current problem ignores it. The two
    // fileOnly values belong to neither group and may change in any problem.
    float& field = *fields[g.pick(std::size(fields))];
    // Only where it cannot change the current problem's expectations.
    const bool usedBySections = &field == &s.problem.slopeOrAmplitude || &field == &s.problem.domainDepth ||
                                &field == &s.problem.domainLength || &field == &s.problem.rightHead ||
                                &field == &s.problem.sineWaveCount;
    const bool usedByWells = &field == &s.problem.aquiferThickness || &field == &s.problem.uniformVelocity ||
                             &field == &s.problem.flowAngle;
    // A wells problem may get a NaN depth here, for example, without a reason for refusal being
    // recorded. If the chosen field is in use, nothing changes and the set is not marked.
    if ((problemType == 3 && !usedByWells) || (problemType != 3 && !usedBySections))
      field = g.hostileReal(0.0, 10.0);
  }
  // A tenth of the cases get hostile scales and 27% ordinary ones spread evenly around 1 by ratio;
  // the rest keep what they have. Scales never add a reason for refusal.
  if (g.chance(0.1)) {
    s.display.yDisplayScale = g.hostileReal(0.1, 10.0);
    s.display.zDisplayScale = g.hostileReal(0.1, 10.0);
  } else if (g.chance(0.3)) {
    s.display.yDisplayScale = static_cast<float>(g.logUniform(0.1, 10.0));
    s.display.zDisplayScale = static_cast<float>(g.logUniform(0.1, 10.0));
  }
  result.threads = g.chance(0.05) ? 0 : 1;
  return result;
}

}  // namespace quorlan::hardening

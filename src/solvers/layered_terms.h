// The parts of the layered series that depend on the parameters, the row or the
// term index alone, shared by the table-driven and the term-by-term evaluation so
// that both start from the same bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan {

inline constexpr double kLayeredPi = 3.1415926;
inline constexpr int kLayeredLastTerm = 999;
// The true depth factor of a term is at most 1 in size (1 at the top, smaller
// below); the top row may lie a rounding step above the top, hence the margin.
inline constexpr double kLayeredDepthFactorLimit = 1.001;

struct LayeredGeometry {
  double lowerInterface = 0.0;  // z_b, top of layer 3
  double upperInterface = 0.0;  // z_m, top of layer 2
  double top = 0.0;             // D'
  double h0 = 0.0;              // constant term: D' + M
};

// The mean rise M of the piecewise linear water table over the length.
double layeredMeanRise(const ProblemDefinition& problem);

LayeredGeometry layeredGeometry(const ProblemDefinition& problem);

// Layer (1 top, 2 middle, 3 bottom) of each row from its z, an interface belonging
// to the layer below; a row above the top keeps the layer of the row before it.
std::vector<int8_t> layersOfRows(std::span<const float> zs, const LayeredGeometry& geometry);

// Coefficient A and the depth pair (f, g) of each layer for term l.
struct LayeredTerm {
  double a = 0.0;
  double f[3] = {0.0, 0.0, 0.0};  // indexed by layer - 1
  double g[3] = {0.0, 0.0, 0.0};
};

LayeredTerm layeredTerm(const ProblemDefinition& problem, const LayeredGeometry& geometry, int l);

}  // namespace quorlan

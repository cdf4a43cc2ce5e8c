// The parts of the wells solution shared by the table-driven and the term-by-term
// evaluation: the angle of the uniform flow and each well's two factors.
#pragma once

#include <vector>

#include "model/problem_definition.h"

namespace quorlan {

inline constexpr double kWellsFourPi = 12.566370010375977;  // 4 * kSinglePi, exact
inline constexpr double kWellsTwoPi = 6.283185005187988;    // 2 * kSinglePi, exact
inline constexpr double kSmallestSquaredDistance = 0.001;
inline constexpr float kHeldSquaredDistance = 0.001f;

struct WellsFactors {
  double cosAlpha = 1.0;          // cosine of the angle before its rounding
  double sinAlpha = 0.0;          // sine of the rounded angle
  std::vector<double> potential;  // per well: -Q / (b * 4 pi)
  std::vector<double> stream;     // per well: -Q / (b * 2 pi)
};

WellsFactors wellsFactors(const ProblemDefinition& problem);

}  // namespace quorlan

// The parts of the multiple flow systems series that depend on the parameters or
// on the term index alone, shared by the table-driven and the term-by-term
// evaluation so that both start from the same bits.
#pragma once

#include "model/problem_definition.h"

namespace quorlan {

struct MultipleFlowConstants {
  float s1 = 0.0f;  // regional slope H / L
  float b = 0.0f;   // wave number 2 pi / (L / n)
  float h0 = 0.0f;  // mean elevation of the water table
  float ab = 0.0f;  // b * A
};

MultipleFlowConstants multipleFlowConstants(const ProblemDefinition& problem);

// C_k, the cosine coefficient of the water table for term k; its relief part is
// taken as 0 (its limit) when the denominator is exactly 0.
float multipleFlowCoefficient(const ProblemDefinition& problem, const MultipleFlowConstants& constants,
                              int k);

// k pi D / L rounded: the argument of cosh in the depth factor's denominator.
float multipleFlowDepthArgument(const ProblemDefinition& problem, int k);

}  // namespace quorlan

// Equality bit for bit: a NaN equals itself and 0 differs from -0, unlike ==.
// An undo step uses it to tell which parts of the state a change touched, so
// that undoing gives back exactly the bits there were.
#pragma once

#include "model/problem_state.h"

namespace quorlan {

bool sameBits(const ProblemDefinition& a, const ProblemDefinition& b);
bool sameBits(const FlowResult& a, const FlowResult& b);
bool sameBits(const ContourLevels& a, const ContourLevels& b);
bool sameBits(const DisplaySettings& a, const DisplaySettings& b);
bool sameBits(const AnalysisSettings& a, const AnalysisSettings& b);
// The settings the analysis traced with every calculation answers, without the
// uncertainty's: those of one picture's pathlines and zones.
bool sameTracedBits(const AnalysisSettings& a, const AnalysisSettings& b);
bool sameBits(const FileOnlyFields& a, const FileOnlyFields& b);
bool sameBits(const ProblemState& a, const ProblemState& b);

}  // namespace quorlan

// Checks on a problem state shared by the hardening tests: bit-for-bit
// comparison (so a NaN parameter compares equal to itself), the structural
// invariants every command must keep, and what a successful calculation must
// leave behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/problem_state.h"

namespace quorlan::hardening {

// The name of the first field in which the two states differ bit for bit, or
// an empty string when they are identical.
std::string firstDifference(const ProblemState& a, const ProblemState& b);

// checkInvariants plus the band lists of the wells problem; empty when all hold.
std::string structuralProblem(const ProblemState& state);

// Everything a calculation that succeeded guarantees: finite coordinates,
// grids, extremes and levels, ascending rows and bands, counts that fit their
// lists, and the drawing enabled. Empty when all hold.
std::string calculatedResultProblem(const ProblemState& state);

// The first float of the state (parameter, coordinate, grid value, level, scale)
// that is not finite, by field name, or empty. Nothing the program accepts from a
// form, a file or a calculation may hold one.
std::string nonFiniteField(const ProblemState& state);

// Whether the grid's coordinates lie within the plotted extent (as after a
// calculation), so that every traced line falls inside the plot frame.
bool gridWithinExtent(const ProblemState& state);

// The first word of `text` that spells a non-finite number ("nan", "-inf",
// "INF", ...), if any.
std::optional<std::string> nonFiniteWord(std::string_view text);

// One line per field a reader needs to reproduce a failing case.
std::string describeParameters(const ProblemState& state);

}  // namespace quorlan::hardening

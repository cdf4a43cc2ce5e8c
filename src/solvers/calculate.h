// The calculation: lays out the grid of the problem, runs its solution, finds the
// extremes and derives the default contour levels.
//
// calculateResult reads the state and changes nothing; what it gives is taken
// over only when the whole calculation succeeded, so a refused or cancelled
// calculation leaves parameters, results and levels exactly as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/problem_state.h"
#include "solvers/calculation_options.h"
#include "solvers/grid_layout.h"

namespace quorlan {

// What a calculation gives: the parts of the state it derives (the levels, display
// flags and the document's wells' rows start from the state's), and the layout,
// whose wells' order the fronts store (storeAsCalculated).
struct Calculation {
  FlowResult result;
  ContourLevels levels;
  DisplaySettings display;
  FileOnlyFields fileOnly;
  GridLayout layout;
};

// The calculation of the state's problem, or a message naming the parameter and
// what is wrong. Never writes anything.
std::variant<Calculation, std::string> calculateResult(const ProblemState& state,
                                                       const CalculationOptions& options = {});

// The layout a calculation of the state lays out, or nothing when it refuses the
// parameters before laying out.
std::optional<GridLayout> calculationLayout(const ProblemState& state);

// The calculation's parts taken into the state; the definition stays as it is.
void takeOverCalculation(ProblemState& state, Calculation&& calculation);

// The calculation command as the document, the window, the batch command and
// scripts run it: calculateResult, then on success the definition stored as
// calculated (storeAsCalculated: the wells sorted by y, ...) and the parts taken
// over. Returns the refusal, the state then exactly as before. `wellOrder`, when
// given, receives the layout's order of the wells (entry k: the index before the
// sort of the well now at k; empty for the other kinds).
std::optional<std::string> calculate(ProblemState& state, const CalculationOptions& options = {},
                                     std::vector<int32_t>* wellOrder = nullptr);

}  // namespace quorlan

// The fields of a zoomed view: the document's problem evaluated anew over the
// visible rectangle with the document's node count, so that looking closer shows
// the exact solution rather than a magnified grid.
//
// The rows are laid out by layOutWindow (grid_layout.h) over that rectangle.
// Nothing of the document changes.
#pragma once

#include <optional>

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "solvers/calculation_options.h"

namespace quorlan {

struct EvaluatedWindow {
  // The document's problem, levels and display settings, with the result laid
  // out and evaluated over the visible rectangle (its extent, rounded to float).
  // No fields when the document has no drawable results or cannot be calculated.
  ProblemState state;
  PictureWindow window;
};

// nullopt when options.cancel stopped the evaluation.
std::optional<EvaluatedWindow> evaluateWindow(const ProblemState& document, const WorldRect& visible,
                                              const CalculationOptions& options = {});

// All of the document a window evaluation reads: everything but its coordinates
// and grids, so that a copy for background work stays small.
ProblemState withoutGrids(const ProblemState& document);

}  // namespace quorlan

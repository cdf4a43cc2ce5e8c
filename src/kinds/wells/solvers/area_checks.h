// Checks on the plan's areas that every front refuses with the same words: an
// inhomogeneity's edge must not cross itself, and no two inhomogeneities may share
// any area (each one's edge conditions take the aquifer's own conductivity outside).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kinds/wells/solvers/line_doublet.h"
#include "model/plan_elements.h"

namespace quorlan {

// The sides of the regular polygon a circular inhomogeneity is solved as.
inline constexpr int kInhomogeneityCircleSides = 48;

// The area's outline in model coordinates: its polygon, or the polygon its circle
// is solved as.
std::vector<Complex> solvedAreaOutline(const AreaElement& area);

struct AreaProblem {
  int first = -1;   // index into PlanElements::areas
  int second = -1;  // the other area of an overlap, -1 for a self-crossing edge
};

// The first inhomogeneity whose edge crosses itself, or else the first pair of
// inhomogeneities that overlap (in the order of the areas), or nothing.
std::optional<AreaProblem> inhomogeneityProblem(const PlanElements& elements);

// The same as one line naming the areas by their position (counted from 1) and name:
// "inhomogeneities 2 (lens) and 3 overlap", "inhomogeneity 1 (clay) crosses itself".
std::optional<std::string> inhomogeneityRefusal(const PlanElements& elements);

}  // namespace quorlan

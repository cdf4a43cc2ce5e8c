// Problem type 2: three horizontal layers of different thickness and conductivity
// beneath a water table of straight segments (Freeze and Witherspoon, 1966).
// Cosine series in x whose depth functions differ per layer so that head and flux
// are continuous across the two interfaces.
//
// The stream function of each layer is the harmonic conjugate of the head within
// that layer, that is per unit conductivity of that layer: K_layer * psi is what is
// continuous across an interface, so psi itself jumps there by the conductivity
// ratio. That is why the picture traces it layer by layer.
#pragma once

#include <vector>

#include "kinds/layered/solvers/layered_terms.h"
#include "model/problem_state.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan {

// Raises the rows to 9 when nz is below and lays them out layer by layer from the
// base up: nz / 3 rows in the bottom layer including its base and top, nz / 3 in
// the middle one, the rest in the top layer; each row's layer by that place.
void layOutLayeredRows(const ProblemDefinition& problem, GridLayout& layout);

// A zoomed window keeps its evenly spaced rows; each row's layer follows from its z.
void layOutLayeredWindowRows(const ProblemDefinition& problem, GridLayout& layout);

// The layer of each of the nz rows by its place in that layout (the rows the
// picture's layer bands hold): rows 0 .. m - 1 layer 3, m .. 2m - 1 layer 2, the
// rest layer 1, m = nz / 3. A row whose summed z rounds a hair past an interface
// still belongs to the layer it was laid out in.
std::vector<int8_t> layeredRowLayers(int32_t nz);

class LayeredFlowSolution : public FlowSolution {
 public:
  explicit LayeredFlowSolution(const ProblemDefinition& problem, int threads = 0);

  // The constant term is D' + M, the mean of the prescribed top head, so that the
  // top row shows D' + g(x). A row's series stops once the bound of what it leaves
  // falls below its share of each field's scale (layeredSeriesEndsAfter), after at
  // most 999 terms, or, without adding the term, once its depth factor exceeds 1 in
  // size or a partial sum could leave single precision (LayeredRowGuard).
  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

  // A point above the top belongs to the top layer.
  HeadAndPsi at(float x, float z) const override;

 private:
  double length_;
  LayeredGeometry geometry_;
  std::vector<LayeredTerm> terms_;
  LayeredSeriesScales scales_;
};

}  // namespace quorlan

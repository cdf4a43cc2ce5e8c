// The problem as the user defines it: its type, grid request and parameters, the
// wells and the water-table segments. Small enough to copy freely (no grids), so
// an undo step, a zoomed evaluation or a script can each hold their own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kinds/general/model/general_section.h"
#include "model/plan_elements.h"

namespace quorlan {

// A well of the plan problem; a positive rate injects, a negative one extracts (m³/day).
struct Well {
  float x = 0.0f;
  float y = 0.0f;
  float rate = 0.0f;
  bool operator==(const Well&) const = default;
};

// A straight piece of the layered problem's water table: it ends at xEnd and has
// the given slope. The xEnd of the last segment is not used by the solution.
struct Segment {
  float xEnd = 0.0f;
  float slope = 0.0f;
  bool operator==(const Segment&) const = default;
};

struct ProblemDefinition {
  int32_t problemType = 3;  // 0 single, 1 multiple, 2 three layers, 3 wells, 4 general; see problem_kind.h
  int32_t nx = 51;          // requested columns
  int32_t nz = 51;          // requested rows ("Ny" in the wells form)

  // Section problems (types 0, 1, 2).
  float slopeOrAmplitude = 0.1f;  // type 0 slope, type 1 relief amplitude
  float rightHead = 25.0f;        // type 1 regional rise over the length
  float domainDepth = 20.0f;      // type 2: always the sum of the layer thicknesses
  float domainLength = 200.0f;
  float sineWaveCount = 4.0f;
  // Types 0 and 1 (m/day); the layered problem uses its layer conductivities.
  float hydraulicConductivity = 1.0f;
  std::array<float, 3> layerThickness{10.0f, 10.0f, 10.0f};   // top, middle, bottom
  std::array<float, 3> layerConductivity{1.0f, 10.0f, 1.0f};  // top, middle, bottom
  // The start segment ends at the start length, copied once: it does not follow
  // later changes of domainLength.
  std::vector<Segment> segments{{200.0f, 0.5f}};

  // Wells problem (type 3), in plan; the plan's y is the grid's row direction.
  float aquiferThickness = 10.0f;
  float uniformVelocity = 0.02f;
  float flowAngle = 0.0f;  // degrees from x towards y
  float wellDomainXMin = 0.0f;
  float wellDomainXMax = 1000.0f;
  float wellDomainYMin = 0.0f;
  float wellDomainYMax = 1000.0f;
  std::vector<Well> wells{{200.0f, 500.0f, 200.0f}, {800.0f, 500.0f, -200.0f}};
  // The plan's other elements; empty is the classic wells problem.
  PlanElements elements;

  // The general section (type 4): its layers and water table.
  GeneralSection general;

  // Effective porosity of every problem: the seepage velocity is the Darcy flux
  // divided by it. It and hydraulicConductivity are kept in the document's
  // extension block, having no record of their own.
  float porosity = 0.25f;

  int32_t wellCount() const { return static_cast<int32_t>(wells.size()); }
  int32_t slopeCount() const { return static_cast<int32_t>(segments.size()); }

  bool operator==(const ProblemDefinition&) const = default;
};

}  // namespace quorlan

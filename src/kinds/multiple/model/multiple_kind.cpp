// The multiple flow systems: the homogeneous section beneath a water table that
// rises to the right and carries a sinusoidal relief.
#include <array>

#include "model/problem_kind.h"
#include "model/shared_form_fields.h"

namespace quorlan::kinds::multiple {

namespace {

// The rows asked for are used unchanged; the second argument plays no part for this kind.
int64_t requestedRows(int64_t rows, int64_t) {
  return rows;
}
// A constant, so the cost reported for this kind does not grow with its argument.
int64_t seriesWork(int64_t) {
  return 1;
}

// The keys are the names by which the form's store reads the values and the refusals point at a
// field, so a key changed here must change there too. The right end lies at depth plus rise only
// when the waves end on a zero of the sine: with 1.25 waves, sin(2.5 pi) is 1 and the full
// amplitude comes on top.
constexpr std::array kFields{
    KindField{"slopeOrAmplitude", "Amplitude of sine topo (b)",
              "the amplitude of the sinusoidal relief of the water table; the single flow system keeps its "
              "slope of the water table in the same value",
              "m"},
    KindField{"rightHead", "Head at right side",
              "the rise of the water table over the length of the section, added to the depth", "m",
              "Hydraulic head at right side"},
    KindField{"sineWaveCount", "Number of sine waves",
              "how many waves of the relief fit into the length of the section; fractions are allowed",
              "waves"},
    shared_fields::kSectionNx,
    shared_fields::kSectionNz,
    shared_fields::kSectionLength,
    KindField{"domainDepth", "Depth",
              "the height of the water table above the impermeable base at the left end of the section", "m"},
    shared_fields::kPorosity,
    shared_fields::kHydraulicConductivity,
};

}  // namespace

const ProblemKindInfo& kindInfo() {
  // Filled by position, so the entries must follow the member order of ProblemKindInfo. Built at
  // the first call and kept, which lets callers hold the reference.
  static const ProblemKindInfo info{
      ProblemKind::multiple,
      "multiple",
      false,
      requestedRows,
      seriesWork,
      "Multiple Flow System",
      kFields,
      {},
      "multiple-flow",
      "Multiple Flow Systems (Topo)",
      "Multiple Flow Systems (Topo): the same section beneath a water table that rises to the right and "
      "carries a sinusoidal relief, so that local flow systems nest in the regional one (Toth)",
  };
  return info;
}

}  // namespace quorlan::kinds::multiple

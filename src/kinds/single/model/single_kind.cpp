// The single flow system: a homogeneous vertical section beneath a water table of
// constant slope.
#include <array>

#include "model/problem_kind.h"
#include "model/shared_form_fields.h"

namespace quorlan::kinds::single {

namespace {

// The row count passes through unchanged, whatever the second argument is.
int64_t requestedRows(int64_t rows, int64_t) {
  return rows;
}
int64_t seriesWork(int64_t) {
  return 1;
}

// Depth is measured at the right end here, but at the left end for the multiple flow systems. With
// a depth of 50, a slope of 0.02 and a length of 100, the water table stands at 52 on the left.
// The first value shares its storage with an amplitude in metres, so 5 entered as an amplitude
// reads here as a slope of 5 m per m.
constexpr std::array kFields{
    KindField{"slopeOrAmplitude", "Slope of the water table",
              "how far the water table falls per metre of length, from the left end to the right end; the "
              "multiple flow systems keep their amplitude of sine topo in the same value",
              "m per m"},
    shared_fields::kSectionLength,
    shared_fields::kSectionNx,
    shared_fields::kSectionNz,
    KindField{"domainDepth", "Depth",
              "the height of the water table above the impermeable base at the right end of the section",
              "m"},
    shared_fields::kPorosity,
    shared_fields::kHydraulicConductivity,
};

}  // namespace

const ProblemKindInfo& kindInfo() {
  // The order of the entries is that of ProblemKindInfo's members; a new member there needs its
  // value at the same place here.
  static const ProblemKindInfo info{
      ProblemKind::single,
      "single",
      false,
      requestedRows,
      seriesWork,
      "Single Flow System",
      kFields,
      {},
      "single-flow",
      "Single Flow System (Topo)",
      "Single Flow System (Topo): a homogeneous vertical section beneath a water table that falls with a "
      "constant slope from the left end to the right end (Domenico and Palciauskas)",
  };
  return info;
}

}  // namespace quorlan::kinds::single

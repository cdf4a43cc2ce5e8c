/*
 * Gives the drawing its table of per-kind plot entries and the band and legend functions that
 * several kinds can share. The kind list is expanded twice, first to declare each kind's entry
 * function and then to fill the table, so a kind added to the list must define its own plotKind().
 * The legend functions append to the caller's lines and add nothing when the step is not positive.
 */
#include "plot/plot_kind.h"

#include <array>
#include <cmath>

#include "model/number_text.h"

namespace quorlan {

// Each kind's entry, in its folder (src/kinds/<kind>/plot/).
#define QUORLAN_KIND(name, storedType) \
  namespace kinds::name {              \
  const PlotKind& plotKind();          \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

std::string number(double value) {
  return text::formatG(value, 3);
}

}  // namespace

const PlotKind* plotKind(int32_t problemType) {
  // Built on the first call and indexed by the ProblemKind value, so the list's order has to match
  // the enumerators.
  static const std::array<const PlotKind*, kProblemKindCount> kinds{
#define QUORLAN_KIND(name, storedType) &kinds::name::plotKind(),
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  const std::optional<ProblemKind> kind = problemKindOf(problemType);
  return kind ? kinds[static_cast<size_t>(*kind)] : nullptr;
}

std::vector<RowBand> wholePsiBand(const ProblemState& state) {
  return {{0, state.result.resultNz}};
}

void planPsiLegend(const ProblemState&, double psiStep, const PictureWindow*, std::vector<std::string>& lines) {
  if (psiStep > 0.0) lines.push_back("Streamlines (red): ΔΨ = " + number(psiStep) + " m²/day");
}

void homogeneousPsiLegend(const ProblemState& s, double psiStep, const PictureWindow*,
                          std::vector<std::string>& lines) {
  // The negated test turns away a NaN step as well.
  if (!(psiStep > 0.0)) return;
  lines.push_back("Streamlines (red): Δψ = " + number(psiStep) + " m");
  // One conductivity: the section's, which the analysis reads from the document too.
  const double between = static_cast<double>(s.problem.hydraulicConductivity) * psiStep;
  if (std::isfinite(between) && between > 0.0)
    lines.push_back("Between two streamlines: K·Δψ = " + number(between) + " m²/day per metre");
}

void dischargePsiLegend(const ProblemState&, double psiStep, const PictureWindow*,
                        std::vector<std::string>& lines) {
  // Equal steps of psi are equal discharges, whatever the layers.
  if (psiStep > 0.0) lines.push_back("Streamlines (red): Δψ = " + number(psiStep) + " m²/day per metre");
}

}  // namespace quorlan

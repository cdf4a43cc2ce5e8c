// The general section's drawing: its stream function is the discharge itself,
// continuous over every row and across the layers.
#include "plot/plot_kind.h"

namespace quorlan::kinds::general {

const PlotKind& plotKind() {
  static const PlotKind kind{ProblemKind::general, wholePsiBand, dischargePsiLegend};
  return kind;
}

}  // namespace quorlan::kinds::general

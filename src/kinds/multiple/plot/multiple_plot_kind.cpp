// The multiple flow systems' drawing: a section of one conductivity, its stream
// function continuous over every row.
#include "plot/plot_kind.h"

namespace quorlan::kinds::multiple {

const PlotKind& plotKind() {
  static const PlotKind kind{ProblemKind::multiple, wholePsiBand, homogeneousPsiLegend};
  return kind;
}

}  // namespace quorlan::kinds::multiple

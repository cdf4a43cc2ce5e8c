// The single flow system's drawing: a section of one conductivity, its stream
// function continuous over every row.
#include "plot/plot_kind.h"

namespace quorlan::kinds::single {

const PlotKind& plotKind() {
  static const PlotKind kind{ProblemKind::single, wholePsiBand, homogeneousPsiLegend};
  return kind;
}

}  // namespace quorlan::kinds::single

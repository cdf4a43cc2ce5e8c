// The wells problem's section of the report.
#include "output/report_text.h"

namespace quorlan::kinds::wells {

using namespace report_text;

// Takes the grid, the thickness and the wells from the problem but the extents from the result, so
// the state must hold a finished calculation for the limits to mean anything.
void writeReportLines(const ProblemState& s, std::ostream& out) {
  out << " REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS For Wells in Uniform Flow\n\n";
  out << "No. of Interval in X: " << d(s.problem.nx) << "\n\n";
  out << "No. of Interval in Y: " << d(s.problem.nz) << "\n\n";
  out << "Minimum  X: " << f(s.result.plotXMin, 2) << ' ' << kMeters << " \n\n";
  out << "Maximum  X: " << f(s.result.plotXMax, 6) << ' ' << kMeters << " \n\n";
  // The result's Z limits are the plan's y limits, just as nz is its node count along y.
  out << "Minimum  Y: " << f(s.result.plotZMin, 2) << ' ' << kMeters << " \n\n";
  out << "Maximum  Y: " << f(s.result.plotZMax, 6) << ' ' << kMeters << " \n\n";
  out << "Thickness of aquifer: " << f(s.problem.aquiferThickness, 2) << ' ' << kMeters << "\n\n";
  out << "Number of Pumping Wells: " << d(s.problem.wellCount()) << "\n\n";
  out << "Pumping rate in " << kRateUnit << '\n';
  out << "         X           Y     Pumping-Rate\n\n";
  // With no wells the loop writes nothing and the report ends at the column heads. Rates keep
  // their stored sign; the drawing takes a negative one as extraction.
  for (int32_t w = 0; w < s.problem.wellCount(); ++w) {
    const Well& well = s.problem.wells[static_cast<size_t>(w)];
    out << text::formatF(well.x, 3, 10) << text::formatF(well.y, 3, 10) << text::formatF(well.rate, 3, 10)
        << "\n\n";
  }
}

// The plan's analysis needs no conductivity: its flux is the potential's gradient.
void writeAnalysisLines(const ProblemState&, std::ostream&) {}

}  // namespace quorlan::kinds::wells

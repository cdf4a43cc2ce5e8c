// The single flow system's lines of the report.
#include "output/report_text.h"

namespace quorlan::kinds::single {

using namespace report_text;

void writeReportLines(const ProblemState& s, std::ostream& out) {
  writeSectionHeading(out);
  out << "Domenico and Palciauskas Solution \n\n";
  writeDepthAndLength(s, out);
  // The water table falls with the slope from the left end to the right end,
  // where it lies at the top of the section.
  const double left =
      static_cast<double>(s.problem.domainDepth) +
      static_cast<double>(s.problem.slopeOrAmplitude) * static_cast<double>(s.problem.domainLength);
  out << "Hydraulic head at left side: " << f(left, 2) << ' ' << kMeters << " \n\n";
  out << "Hydraulic head at right side: " << f(s.problem.domainDepth, 2) << ' ' << kMeters << " \n\n";
}

// The conductivity the analysis divided the flux by.
void writeAnalysisLines(const ProblemState& s, std::ostream& out) {
  out << "Hydraulic conductivity: " << e(s.problem.hydraulicConductivity) << " Meters Per Day\n\n";
}

}  // namespace quorlan::kinds::single

// The multiple flow systems' lines of the report.
#include "output/report_text.h"

namespace quorlan::kinds::multiple {

using namespace report_text;

void writeReportLines(const ProblemState& s, std::ostream& out) {
  writeSectionHeading(out);
  out << "Toth Solution \n\n";
  writeDepthAndLength(s, out);
  out << "Hydraulic head at right side: " << f(s.problem.rightHead, 2) << ' ' << kMeters << " \n\n";
  out << "Number of sin waves: " << f(s.problem.sineWaveCount, 2) << " \n\n";
  out << "Amplitude of sin waves: " << f(s.problem.slopeOrAmplitude, 2) << ' ' << kMeters << " \n\n";
}

// The conductivity the analysis divided the flux by.
void writeAnalysisLines(const ProblemState& s, std::ostream& out) {
  out << "Hydraulic conductivity: " << e(s.problem.hydraulicConductivity) << " Meters Per Day\n\n";
}

}  // namespace quorlan::kinds::multiple

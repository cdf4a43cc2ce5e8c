// The three layers' lines of the report.
#include "output/report_text.h"

namespace quorlan::kinds::layered {

using namespace report_text;

// Writes the section's length, the layers from the top down, then the water table's segments from
// left to right.
void writeReportLines(const ProblemState& s, std::ostream& out) {
  writeSectionHeading(out);
  out << "Freeze and Witherspoon Solution \n\n";
  out << "Length of flow domian: " << f(s.problem.domainLength, 2) << ' ' << kMeters << " \n\n";
  for (size_t k = 0; k < 3; ++k)
    out << "Thickness of layer " << k + 1 << ": " << f(s.problem.layerThickness[k], 2) << ' ' << kMeters
        << " \n\n";
  for (size_t k = 0; k < 3; ++k)
    out << "Hydraulic conductivity of layer " << k + 1 << ": " << f(s.problem.layerConductivity[k], 2)
        << " \n\n";
  out << "Number of slopes: " << f(static_cast<double>(s.problem.slopeCount()), 2) << "  \n\n";
  // Stops one short of the last segment, which runs on to the section's end and so gets only its
  // slope, after the loop. With 3 slopes, segments 0 and 1 are written here and segment 2 below.
  // Unlike the layers, segments are numbered from 0.
  for (int32_t k = 0; k < s.problem.slopeCount() - 1; ++k) {
    out << "Water table segment no.: " << d(k) << " \n\n";
    out << "Length of the water table 2: " << f(entryOr0(s.problem.segments, k).xEnd, 2) << ' ' << kMeters
        << " \n\n";
    out << "Slope of the water table: " << f(entryOr0(s.problem.segments, k).slope, 2) << " \n\n";
  }
  out << "Slope of the water table: "
      << f(entryOr0(s.problem.segments, int64_t{s.problem.slopeCount()} - 1).slope, 2) << " \n\n";
}

// The layers' conductivities the analysis divided the flux by.
void writeAnalysisLines(const ProblemState& s, std::ostream& out) {
  // The values follow on one line, top layer first, with no separator written here between them.
  out << "Hydraulic conductivity of layers 1, 2, 3:";
  for (const float k : s.problem.layerConductivity) out << e(k);
  out << " Meters Per Day\n\n";
}

}  // namespace quorlan::kinds::layered

/*
 * Writes the analysis block of the report to a stream as columns of text. writeAnalysisReport sets
 * the order: parameters, pathlines and stagnation points, then capture zones for a plan or the
 * flow budget for another problem, and last the transit times where the result has water ages. The
 * writers share small helpers that turn counts, words and times into columns, and each problem
 * kind adds its own parameter lines through a table made from the kind list. The state and the
 * result are read, not changed.
 */
#include "output/analysis_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "model/number_text.h"
#include "model/problem_kind.h"
#include "output/report_text.h"

namespace quorlan {

// Each kind's lines among the analysis's parameters (the conductivity it used),
// in its folder (src/kinds/<kind>/output/).
#define QUORLAN_KIND(name, storedType)                                   \
  namespace kinds::name {                                                \
  void writeAnalysisLines(const ProblemState& state, std::ostream& out); \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

using report_text::e;
std::string d(size_t value) {
  return text::formatD(static_cast<int64_t>(value), 10);
}
// A word left-aligned in a column of `width`, as "%-<width>s" writes it.
std::string word(std::string_view text, size_t width) {
  std::string padded(text);
  // The maximum keeps resize from cutting a text longer than the column: such a text stays whole
  // and moves the rest of its row to the right.
  padded.resize(std::max(padded.size(), width), ' ');
  return padded;
}
// Two number columns with nothing between them; 730.5 days give 7.305e+002 and then 2.000e+000
// years.
std::string daysAndYears(double days) {
  return e(days) + e(days / analysis::kDaysPerYear);
}

void writeParameters(const ProblemState& s, std::ostream& out) {
  out << "Porosity: " << e(s.problem.porosity) << "\n\n";
  using Lines = void (*)(const ProblemState&, std::ostream&);
  // The kind list is included a second time to fill the table, one entry for each kind in list
  // order. The enum's values must follow that order, since they index the table. A list shorter
  // than kProblemKindCount would still compile and leave null pointers at the end.
  static constexpr std::array<Lines, kProblemKindCount> kLines{
#define QUORLAN_KIND(name, storedType) kinds::name::writeAnalysisLines,
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  // A problem type that maps to no kind gets no lines of its own, and the report goes on with the
  // time limit.
  if (const std::optional<ProblemKind> kind = problemKindOf(s.problem.problemType))
    kLines[static_cast<size_t>(*kind)](s, out);
  // The start limit, a million years, stands for its exact value, as in the analysis.
  const double limit = s.analysis.timeLimit == AnalysisSettings::kStartTimeLimit ? analysis::kDefaultTimeLimit
                                                                                 : s.analysis.timeLimit;
  out << "Time limit, in Days and in Years: " << daysAndYears(limit) << "\n\n";
}

// Wells count from 0 in the result and from 1 in the report, so well 0 reads "well 1". An end at a
// well with a negative index falls back to the general name of the end reason.
std::string endText(const analysis::Pathline& p) {
  if (p.endReason == analysis::EndReason::well && p.well >= 0) return "well " + std::to_string(p.well + 1);
  return analysis::endReasonName(p.endReason);
}

// The model's z coordinate stands under the heading Y, here and among the stagnation points.
void writePathlines(const analysis::AnalysisResult& r, std::ostream& out) {
  out << "Number of pathlines: " << d(r.pathlines.size()) << "\n\n";
  out << "No., direction, start X, Y, end X, Y, travel time in Days, in Years, end\n\n";
  for (size_t k = 0; k < r.pathlines.size(); ++k) {
    const analysis::Pathline& p = r.pathlines[k];
    out << text::formatD(static_cast<int64_t>(k + 1), 5) << ' '
        << word(analysis::directionName(p.start.direction), 8) << e(p.start.x) << e(p.start.z) << e(p.end().x)
        << e(p.end().z) << daysAndYears(p.travelTime()) << ' ' << endText(p) << '\n';
  }
}

void writeStagnationPoints(const analysis::AnalysisResult& r, std::ostream& out) {
  out << "\nNumber of stagnation points: " << d(r.stagnationPoints.size()) << "\n\n";
  out << "X, Y\n\n";
  for (const analysis::StagnationPoint& p : r.stagnationPoints) out << e(p.x) << e(p.z) << '\n';
}

void writeCaptureZones(const analysis::AnalysisResult& r, std::ostream& out) {
  out << "\nNumber of capture zones: " << d(r.captureZones.size()) << "\n\n";
  out << "Well, travel time in Days, in Years (steady: the whole zone), area in Square Meters, polygons\n\n";
  for (const analysis::CaptureZone& z : r.captureZones) {
    out << text::formatD(z.well + 1, 5);
    // A zone without a time is the steady one. Its text is 24 characters long, the width of the
    // two 12-character numbers it replaces, so the area column stays in line.
    out << (z.time ? daysAndYears(*z.time) : "      steady            ");
    out << e(z.area) << text::formatD(static_cast<int64_t>(z.polygons.size()), 10);
    // The plan cuts the steady zone off where its water is younger than the isochrone.
    if (z.wholeSteadyZone) out << "   the whole steady zone within the plan";
    out << '\n';
  }
  // Without reach zones their whole part is left out, heading included, whereas the wells' count
  // is printed even when it is 0.
  if (r.reachZones.empty()) return;
  out << "\nNumber of capture zones of reaches: " << d(r.reachZones.size()) << "\n\n";
  out << "Line, segments from, to, travel time in Days, in Years (steady: the whole zone), area in Square Meters, "
         "polygons\n\n";
  for (const analysis::ReachZone& reach : r.reachZones) {
    const analysis::CaptureZone& z = reach.zone;
    out << text::formatD(reach.reach.line + 1, 5) << text::formatD(reach.reach.first + 1, 5)
        << text::formatD(reach.reach.last + 1, 5);
    out << (z.time ? daysAndYears(*z.time) : "      steady            ");
    out << e(z.area) << text::formatD(static_cast<int64_t>(z.polygons.size()), 10);
    if (z.wholeSteadyZone) out << "   the whole steady zone within the plan";
    out << '\n';
  }
}

// The title brings its own colon and blank, because the count follows it directly.
void writeIntervals(std::string_view title, const std::vector<analysis::Interval>& list, std::ostream& out) {
  out << '\n' << title << d(list.size()) << "\n\n";
  out << "X from, X to\n\n";
  for (const analysis::Interval& interval : list) out << e(interval.x0) << e(interval.x1) << '\n';
}

void writeBudget(const analysis::SectionBudget& b, std::ostream& out) {
  out << "\nFlow budget in Square Meters Per Day per Meter of section width\n\n";
  out << "Total recharge: " << e(b.recharge) << "\n\n";
  out << "Total discharge: " << e(b.discharge) << "\n";
  writeIntervals("Number of recharge areas: ", b.rechargeAreas, out);
  writeIntervals("Number of discharge areas: ", b.dischargeAreas, out);
  out << "\nNumber of hinge points: " << d(b.hingePoints.size()) << "\n\n";
  out << "A hinge point is a sign change of the flux through the water table where it exceeds\n"
         "1e-6 of its largest value on both sides; a stretch below that between a recharge and\n"
         "a discharge area gives one hinge, at its middle.\n\n";
  out << "X\n\n";
  for (const float x : b.hingePoints) out << e(x) << '\n';
  out << "\nNumber of flow systems: " << d(b.flowSystems.size()) << "\n\n";
  out << "Kind, recharge X from, X to, discharge X from, X to, flux\n\n";
  for (const analysis::FlowSystem& f : b.flowSystems)
    out << word(analysis::flowSystemKindName(f.kind), 12) << e(f.recharge.x0) << e(f.recharge.x1)
        << e(f.discharge.x0) << e(f.discharge.x1) << e(f.flux) << '\n';
  out << "\nFlow systems below 0.1 % of the total recharge: " << d(static_cast<size_t>(b.mergedFlowSystems))
      << " merged into a neighbour of their recharge area, " << d(static_cast<size_t>(b.droppedFlowSystems)) << " dropped\n";
  out << "Kinds after Toth (1963): local between adjacent areas, regional from the higher end of\n"
         "the water table (the main divide) to the lower one (the valley bottom), intermediate\n"
         "otherwise.\n";
}

// Nine numbers follow the name: four times, each in days and in years, and then the discharge.
void writeStatistics(std::string_view name, const analysis::TransitTimeStatistics& t, std::ostream& out) {
  out << word(name, 14) << daysAndYears(t.mean) << daysAndYears(t.median) << daysAndYears(t.p05)
      << daysAndYears(t.p95) << e(t.discharge) << '\n';
}

void writeTransitTimes(const analysis::WaterAges& ages, std::ostream& out) {
  const analysis::TransitTimes& t = ages.transitTimes;
  out << "\nTransit times of the discharge, weighted by discharge (in Days and in Years)\n\n";
  out << "Water of, mean, median, 5th and 95th percentile, discharge in Square Meters Per Day per Meter\n\n";
  writeStatistics("section", t.whole, out);
  // Statistics and flow systems are paired by index, so both lists must be in the same order; the
  // loop ends with the shorter one. For system 1 the label uses 9 of the 14 characters before the
  // kind's name, so a name longer than 5 pushes that row's numbers to the right.
  for (size_t k = 0; k < t.systems.size() && k < ages.flowSystems.size(); ++k)
    writeStatistics("system " + std::to_string(k + 1) + " " +
                        analysis::flowSystemKindName(ages.flowSystems[k].kind),
                    t.systems[k], out);
  int stagnant = 0;
  // The flags are summed, which gives the number of stagnant nodes as long as each flag is 0 or 1.
  for (const uint8_t s : ages.field.stagnant) stagnant += s;
  out << "\nAge field: " << d(ages.field.xs.size()) << " by" << d(ages.field.zs.size())
      << " nodes, of which" << d(static_cast<size_t>(stagnant)) << " reach no recharge point within the time limit\n";
}

}  // namespace

void writeAnalysisReport(const ProblemState& state, const analysis::AnalysisResult& result,
                         std::ostream& out) {
  out << "\n\n ANALYSIS OF THE FLOW\n\n";
  out << "Lengths in Meters, times in Days and in Years of 365.25 Days\n\n";
  writeParameters(state, out);
  writePathlines(result, out);
  // From here on each block opens with a newline of its own, which makes the blank line after the
  // rows before it; the pathlines rely on the blank line that ends the parameters.
  writeStagnationPoints(result, out);
  // For a plan the budget is not looked at, even if the result holds one; for other problems a
  // missing budget leaves the part out without a note.
  if (isPlanProblem(state.problem.problemType))
    writeCaptureZones(result, out);
  else if (result.budget)
    writeBudget(*result.budget, out);
  // Water ages are written whatever the problem kind, whenever the result holds them.
  if (result.ages) writeTransitTimes(*result.ages, out);
}

}  // namespace quorlan

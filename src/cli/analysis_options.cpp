/*
 * Turns the text of the analysis options into plan.analysis, checks it in stages and hands it on
 * as an AnalysisRequest. The argument parser asks the two name tests which reader to call, and the
 * readers refuse malformed or repeated values. Once every argument is read, analysisOptionRules
 * compares the options with the chosen outputs; analysisFitRefusal then needs the problem itself,
 * and analysisResultRefusal the finished results. These checks return a message on refusal and an
 * empty optional when there is nothing to object to. The state they share is the BatchPlan, which
 * only the readers change.
 */
#include "cli/analysis_options.h"

#include <array>
#include <cmath>

#include "analysis/capture_zones.h"
#include "analysis/line_flux.h"
#include "analysis/request_scope.h"
#include "analysis/wells_field.h"
#include "cli/batch_outputs.h"
#include "cli/option_numbers.h"
#include "forms/field_text.h"
#include "model/number_text.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/problem_kind.h"

namespace quorlan::cli {

namespace {

// Names listed here make the parser fetch a value and call readAnalysisOption, so each needs a
// branch there; without one the option is accepted by name and then refused as unknown.
constexpr std::array<std::string_view, 12> kValueOptions{
    "--pathline",       "--backward-pathline", "--water-table-pathlines",
    "--well-pathlines", "--isochrones",        "--time-markers",
    "--time-limit",     "--flux-line",         "--analysis",
    "--age-contours",   "--ages-picture",      "--reach-zone"};
constexpr std::array<std::string_view, 3> kFlags{"--capture-zones", "--budget", "--ages"};

bool contains(auto const& list, std::string_view name) {
  for (std::string_view entry : list)
    if (entry == name) return true;
  return false;
}

std::string number(double value) {
  return text::formatG(value, 6);
}

// Written as !(days > 0) rather than days <= 0 so that a NaN is refused too, since comparing with
// NaN gives false. 0 itself is refused.
std::optional<float> positiveDays(std::string_view text) {
  const std::optional<float> days = parseRealField(text);
  if (!days || !(*days > 0.0f)) return std::nullopt;
  return days;
}

// Reads an integer option that may be given once. A filled target marks an earlier use, and it is
// filled only after the range test, so 0 or kMaxPathlineCount + 1 gives a message and leaves it
// empty.
std::optional<std::string> count(const std::string& name, const std::string& value,
                                 std::optional<int32_t>& target) {
  if (target) return name + " given more than once";
  const std::optional<int32_t> n = parseIntegerField(value);
  if (!n || *n < 1 || *n > kMaxPathlineCount)
    return name + ": expected an integer from 1 to " + std::to_string(kMaxPathlineCount) + ", got '" + value +
           "'";
  target = *n;
  return std::nullopt;
}

std::optional<std::string> days(const std::string& name, const std::string& value,
                                std::optional<float>& target) {
  if (target) return name + " given more than once";
  target = positiveDays(value);
  if (!target) return name + ": expected a time in days above 0, got '" + value + "'";
  return std::nullopt;
}

const char* kindName(const ProblemDefinition& problem) {
  const ProblemKindInfo* info = problemKindInfo(problem.problemType);
  return info != nullptr ? info->name : "none";
}

}  // namespace

bool isAnalysisValueOption(std::string_view name) {
  return contains(kValueOptions, name);
}

bool isAnalysisFlag(std::string_view name) {
  return contains(kFlags, name);
}

// Each flag only sets a bool, so repeating one is harmless. The result is always empty; it has the
// type of the parser's own flag() so that both fit one conditional expression in run.
std::optional<std::string> readAnalysisFlag(const std::string& name, BatchPlan& plan) {
  if (name == "--capture-zones") plan.analysis.captureZones = true;
  if (name == "--budget") plan.analysis.budget = true;
  if (name == "--ages") plan.analysis.ages = true;
  return std::nullopt;
}

// Reads one value by name. Options that stand for one setting are refused the second time, while
// --pathline, --backward-pathline, --flux-line and --reach-zone append to their lists. A refusal
// may leave part of a list in the plan; parseArguments then returns the message and not the plan.
std::optional<std::string> readAnalysisOption(const std::string& name, const std::string& value,
                                              BatchPlan& plan) {
  AnalysisOptions& a = plan.analysis;
  if (name == "--pathline" || name == "--backward-pathline") {
    const std::optional<std::vector<float>> xz = parseRealList(value, 2);
    if (!xz) return name + ": expected X,Z as two numbers (plan: X,Y), got '" + value + "'";
    // The limit covers forward and backward starts together. The test runs before the push, so
    // exactly kMaxPathlines are accepted. Pathlines from --well-pathlines are counted on their own
    // in analysisFitRefusal.
    if (a.pathlines.size() >= static_cast<size_t>(kMaxPathlines))
      return name + ": more than " + std::to_string(kMaxPathlines) + " pathlines";
    a.pathlines.push_back({(*xz)[0], (*xz)[1], name == "--backward-pathline"});
    return std::nullopt;
  }
  if (name == "--water-table-pathlines") return count(name, value, a.waterTablePathlines);
  if (name == "--well-pathlines") return count(name, value, a.wellPathlines);
  if (name == "--time-markers") return days(name, value, a.timeMarkers);
  if (name == "--time-limit") return days(name, value, a.timeLimit);
  if (name == "--isochrones") {
    if (!a.isochrones.empty()) return name + " given more than once";
    for (std::string_view part : splitAtCommas(value)) {
      const std::optional<float> t = positiveDays(part);
      if (!t) return name + ": expected times in days above 0, separated by commas, got '" + value + "'";
      a.isochrones.push_back(*t);
    }
    if (a.isochrones.size() > kMaxIsochrones)
      return name + ": more than " + std::to_string(kMaxIsochrones) + " times";
    return std::nullopt;
  }
  if (name == "--age-contours") {
    if (!a.ageContours.empty()) return name + " given more than once";
    // Years, as ages are mostly told; a value ending in d is in days.
    for (std::string_view part : splitAtCommas(value)) {
      // The suffix is looked at only on a non-empty part, as back() on an empty string_view is
      // undefined. The value 50,730d gives 50 times kDaysPerYear and 730 days; 50y reads the same
      // as 50. Cutting the suffix shortens the loop's own view, so the message still quotes the
      // whole value.
      const bool inDays = !part.empty() && part.back() == 'd';
      if (inDays || (!part.empty() && part.back() == 'y')) part.remove_suffix(1);
      const std::optional<float> t = positiveDays(part);
      if (!t)
        return name + ": expected ages above 0 in years (or in days, ending in d), separated by commas, got '" +
               value + "'";
      a.ageContours.push_back(inDays ? *t : static_cast<float>(*t * analysis::kDaysPerYear));
    }
    if (a.ageContours.size() > kMaxIsochrones)
      return name + ": more than " + std::to_string(kMaxIsochrones) + " ages";
    a.ages = true;
    return std::nullopt;
  }
  if (name == "--flux-line") {
    const std::optional<std::vector<float>> v = parseRealList(value, 4);
    if (!v) return name + ": expected X1,Y1,X2,Y2 as four numbers, got '" + value + "'";
    if ((*v)[0] == (*v)[2] && (*v)[1] == (*v)[3]) return name + ": the line '" + value + "' has no length";
    a.fluxLines.push_back({(*v)[0], (*v)[1], (*v)[2], (*v)[3]});
    return std::nullopt;
  }
  if (name == "--reach-zone") {
    // LINE, LINE:SEGMENT or LINE:FIRST-LAST, each counted from 1.
    const std::string wrong = name + ": expected LINE, LINE:SEGMENT or LINE:FIRST-LAST, whole numbers from 1 (" +
                              "the line as messages count the plan's line elements, its segments from its first "
                              "vertex), got '" + value + "'";
    const size_t colon = value.find(':');
    const std::optional<int32_t> line = parseIntegerField(value.substr(0, colon));
    if (!line || *line < 1) return wrong;
    // Line and segments are stored from 0, while the typed text is kept beside them so that later
    // messages can quote it as counted from 1.
    ReachZoneOption reach{*line - 1, 0, -1, value};
    if (colon != std::string::npos) {
      const std::string segments = value.substr(colon + 1);
      const size_t dash = segments.find('-');
      const std::optional<int32_t> first = parseIntegerField(segments.substr(0, dash));
      const std::optional<int32_t> last =
          dash == std::string::npos ? first : parseIntegerField(segments.substr(dash + 1));
      // Together these give 1 <= first <= last. Whether the line has that many segments cannot be
      // judged here, where the problem is not known.
      if (!first || !last || *first < 1 || *last < *first) return wrong;
      reach.first = *first - 1;
      reach.last = *last - 1;
    }
    if (a.reachZones.size() >= kMaxIsochrones) return name + ": more than " + std::to_string(kMaxIsochrones) + " reaches";
    a.reachZones.push_back(reach);
    return std::nullopt;
  }
  if (name == "--analysis") {
    if (a.analysisPath) return name + " given more than once";
    if (value.empty()) return name + ": empty file name";
    a.analysisPath = value;
    return std::nullopt;
  }
  if (name == "--ages-picture") {
    if (a.agesPicturePath) return name + " given more than once";
    if (value.empty()) return name + ": empty file name";
    if (!agesPictureTypeOf(value))
      return name + " \"" + value + "\": unknown picture type (use .png or .svg)";
    a.agesPicturePath = value;
    a.ages = true;
    return std::nullopt;
  }
  return "unknown option '" + name + "'";
}

// Called from the parser's finish, so an output option may come before or after the option that
// needs it. Each rule stops a request whose result would appear nowhere.
std::optional<std::string> analysisOptionRules(const BatchPlan& plan) {
  if (plan.analysis.budget && !plan.summary && !plan.reportPath && !plan.ensemble.statisticsPath &&
      !plan.ensemble.tablePath)
    return std::string("--budget needs --summary or --report");
  // The ages flag may come from --age-contours or --ages-picture as well; the latter meets the
  // rule by itself through its own path.
  if (plan.analysis.ages && !plan.summary && !plan.reportPath && !plan.gridPath && !plan.analysis.analysisPath &&
      !plan.picturePath && !plan.analysis.agesPicturePath)
    return std::string("--ages needs --summary, --report, --grid, --analysis, --picture or --ages-picture");
  if (plan.analysis.timeMarkers && !plan.picturePath && !plan.analysis.analysisPath)
    return std::string("--time-markers needs --picture or --analysis");
  return std::nullopt;
}

// Checks the options against the problem, from its kind down to the single start point. The flow
// field is prepared only after the kind and node tests have passed, and the first refusal ends the
// function.
std::optional<std::string> analysisFitRefusal(const BatchPlan& plan, const ProblemDefinition& problem) {
  const AnalysisOptions& a = plan.analysis;
  if (auto refusal = analysis::analysisRefusal(problem)) return "analysis: " + *refusal;
  const bool isPlan = problemKindInfo(problem.problemType)->plan;
  const std::string kind = kindName(problem);
  using analysis::RequestPart;
  // Gives no message when the option is absent or its part applies to the problem. Otherwise
  // scopeOf picks the wording, with everything that is not a plans part described as belonging to
  // the sections.
  const auto fits = [&](bool given, RequestPart part, const char* option) -> std::optional<std::string> {
    if (!given || analysis::appliesTo(part, problem)) return std::nullopt;
    if (analysis::scopeOf(part) == analysis::RequestScope::plans)
      return std::string(option) + " applies to the wells problem only, not to the " + kind + " section";
    return std::string(option) + " applies to the sections only, not to the wells problem";
  };
  if (auto e = fits(a.captureZones, RequestPart::captureZones, "--capture-zones")) return e;
  // Reaches do not go through fits because being a plan is not enough: the plan must also have
  // elements. Each reach is then tested by itself, and the message quotes its typed text.
  if (!a.reachZones.empty()) {
    if (!isPlan || !planHasElements(problem))
      return "--reach-zone " + a.reachZones.front().text +
             ": reach zones belong to the rivers, drains and line sinks of a plan with elements";
    for (const ReachZoneOption& reach : a.reachZones)
      if (auto refusal = analysis::reachRefusal(problem, {reach.line, reach.first, reach.last}))
        return "--reach-zone " + reach.text + ": " + *refusal;
  }
  if (auto e = fits(!a.isochrones.empty(), RequestPart::isochrones, "--isochrones")) return e;
  if (auto e = fits(!a.fluxLines.empty(), RequestPart::fluxLines, "--flux-line")) return e;
  if (auto e = fits(a.wellPathlines.has_value(), RequestPart::wellPathlines, "--well-pathlines")) return e;
  if (auto e = fits(a.waterTablePathlines.has_value(), RequestPart::waterTablePathlines,
                    "--water-table-pathlines"))
    return e;
  if (auto e = fits(a.budget, RequestPart::budget, "--budget")) return e;
  // Three options can set the ages flag, so the message names the picture option if there is a
  // picture path, then the contours if there are any, and --ages otherwise.
  if (auto e = fits(a.ages, RequestPart::ages,
                    a.agesPicturePath   ? "--ages-picture"
                    : a.ageContours.empty() ? "--ages"
                                            : "--age-contours"))
    return e;

  // Every grid node would need its own pathline. The cast comes before the product so that nx * nz
  // is formed in 64 bits; 50000 by 50000 is 2500000000, more than a signed 32-bit integer holds.
  if (a.ages && plan.gridPath) {
    const int64_t nodes = static_cast<int64_t>(problem.nx) * problem.nz;
    if (nodes > analysis::kMostAgeNodes)
      return "--ages with --grid traces a pathline from each of the grid's " + std::to_string(nodes) +
             " nodes; at most " + std::to_string(analysis::kMostAgeNodes) + " are traced";
  }

  // The wells pointer below points into this field, so the field must stay alive to the end of the
  // function.
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  const analysis::Domain& d = field->domain();
  const char* vertical = isPlan ? "y" : "z";
  for (const PathlineOption& start : a.pathlines) {
    if (d.contains(start.x, start.z)) continue;
    return std::string(start.backward ? "--backward-pathline " : "--pathline ") + number(start.x) + "," +
           number(start.z) + ": the start lies outside the " + (isPlan ? "plan" : "section") + ", x " +
           number(d.xMin) + " to " + number(d.xMax) + " and " + vertical + " " + number(d.zMin) + " to " +
           number(d.zMax);
  }
  // A field of another type makes the cast null, which skips the tests for zones, flux lines and
  // well pathlines.
  if (const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get())) {
    const int zones = (a.captureZones ? 1 : 0) + static_cast<int>(a.isochrones.size());
    if (auto refusal = analysis::zoneRefusal(problem, zones)) return "--capture-zones: " + *refusal;
    for (const FluxLineOption& line : a.fluxLines) {
      const std::string named = "--flux-line " + number(line.x1) + "," + number(line.y1) + "," +
                                number(line.x2) + "," + number(line.y2);
      const analysis::FluxLine segment{line.x1, line.y1, line.x2, line.y2};
      // Has to come before lineDischarge, as the discharge has no value for a line through a well.
      if (const std::optional<int> w = analysis::wellOnLine(*wells, segment))
        return named + ": the line passes through the well at (" + number(wells->wells()[*w].x) + ", " +
               number(wells->wells()[*w].y) + "), where the discharge has no value";
      // Narrowing to float before the test also refuses a discharge that is finite as computed but
      // too large for single precision.
      if (!std::isfinite(static_cast<float>(analysis::lineDischarge(*wells, segment))))
        return named + ": the discharge through the line is beyond single precision";
    }
    if (a.wellPathlines) {
      // Wells with rate 0 are left out of the count. With --well-pathlines 20 and three wells, one
      // of them at rate 0, the total is 40. The 64-bit count also makes the product 64-bit.
      int64_t active = 0;
      for (const analysis::PlanWell& well : wells->wells()) active += well.rate != 0.0 ? 1 : 0;
      if (*a.wellPathlines * active > kMaxPathlines)
        return "--well-pathlines " + std::to_string(*a.wellPathlines) + " with " + std::to_string(active) +
               " wells makes " + std::to_string(*a.wellPathlines * active) + " pathlines; at most " +
               std::to_string(kMaxPathlines) + " are traced";
    }
  }
  return std::nullopt;
}

// Copies the options into the form the analysis takes; nothing is checked here, so the refusals
// above belong before it. Lists that were not given stay empty, and counts and the marker interval
// become 0.
analysis::AnalysisRequest analysisRequest(const BatchPlan& plan) {
  const AnalysisOptions& a = plan.analysis;
  analysis::AnalysisRequest request;
  for (const PathlineOption& start : a.pathlines)
    request.starts.push_back(
        {start.x, start.z, start.backward ? analysis::Direction::backward : analysis::Direction::forward});
  request.waterTablePathlines = a.waterTablePathlines.value_or(0);
  request.wellPathlines = a.wellPathlines.value_or(0);
  request.captureZones = a.captureZones;
  request.isochrones.assign(a.isochrones.begin(), a.isochrones.end());
  for (const ReachZoneOption& reach : a.reachZones) request.reachZones.push_back({reach.line, reach.first, reach.last});
  request.markerInterval = a.timeMarkers.value_or(0.0f);
  // Without the option the request keeps its own default limit; a 0 here would replace it.
  if (a.timeLimit) request.timeLimit = *a.timeLimit;
  request.budget = a.budget;
  request.ages = a.ages;
  request.ageContours.assign(a.ageContours.begin(), a.ageContours.end());
  for (const FluxLineOption& line : a.fluxLines)
    request.fluxLines.push_back({line.x1, line.y1, line.x2, line.y2});
  request.threads = plan.threads;
  return request;
}

// Works on finished results, because the number of markers depends on how long each pathline turns
// out to be. It names the first one cut short, counted from 0.
std::optional<std::string> analysisResultRefusal(const BatchPlan& plan,
                                                 const analysis::AnalysisResult& result) {
  for (size_t i = 0; i < result.pathlines.size(); ++i)
    if (result.pathlines[i].markersCut)
      return "--time-markers: an interval of " + number(*plan.analysis.timeMarkers) +
             " days puts more than " + std::to_string(analysis::kMarkerLimit) + " markers on pathline " +
             std::to_string(i) + "; choose a longer interval";
  return std::nullopt;
}

// usageText places this between its own options and the ensemble's. A string literal lives as long
// as the program, so the pointer needs no owner.
const char* analysisUsage() {
  return "Analysis of the flow, from the analytic solution (lengths in m, times in days,\n"
         "rates in m3/day):\n"
         "  --pathline X,Z         a pathline forward with the flow from a point (plan:\n"
         "                         X,Y; repeatable)\n"
         "  --backward-pathline X,Z  the same against the flow (repeatable)\n"
         "  --water-table-pathlines N  sections: N forward along the recharge areas\n"
         "  --well-pathlines N     wells: N around each well, backward from an extracting\n"
         "                         well, forward from an injecting one\n"
         "  --capture-zones        wells: the steady capture zone of every extracting well\n"
         "  --isochrones DAYS[,DAYS...]  wells: the zones reached within these travel\n"
         "                         times (and the steady ones)\n"
         "  --reach-zone LINE[:FIRST[-LAST]]  wells with elements: the capture zone of a\n"
         "                         reach of a river, drain or line sink, the area whose\n"
         "                         water ends in it: line LINE of the plan's line elements\n"
         "                         (as messages count them, from 1), its segments FIRST to\n"
         "                         LAST (from 1; all of them without), steady and at each\n"
         "                         --isochrones time (repeatable; a segment two reaches\n"
         "                         share is the first one's)\n"
         "  --time-markers DAYS    a tick every DAYS along each pathline (needs --picture\n"
         "                         or --analysis)\n"
         "  --time-limit DAYS      where pathlines stop (default 1e6 years)\n"
         "  --budget               sections: recharge, discharge and flow systems in the\n"
         "                         summary and the report (needs --summary or --report).\n"
         "                         A hinge point is a sign change of the flux through the\n"
         "                         water table where it exceeds 1e-6 of its largest value\n"
         "                         on both sides; a stretch below that between a recharge\n"
         "                         and a discharge area gives one, at its middle. Flow\n"
         "                         systems below 0.1 % of the recharge are merged into a\n"
         "                         neighbour of their recharge area (the summary counts\n"
         "                         them)\n"
         "  --ages                 sections: the age of the water, its backward travel time\n"
         "                         to the water table: transit times per flow system in the\n"
         "                         summary and the report, an age column in --grid\n"
         "  --age-contours YEARS[,YEARS...]  sections: age contours in the picture and\n"
         "                         --analysis (a value ending in d is in days); implies --ages\n"
         "  --ages-picture FILE    sections: the transit-time distribution (.png or .svg),\n"
         "                         a histogram and a cumulative curve on a logarithmic time\n"
         "                         axis, for the whole section and each flow system; implies\n"
         "                         --ages\n"
         "  --flux-line X1,Y1,X2,Y2  wells: the discharge through the line, positive to\n"
         "                         the right of the walk (repeatable)\n"
         "  --analysis FILE        pathlines, markers, zones and stagnation points as\n"
         "                         GeoJSON\n"
         "They use porosity (every problem) and hydraulicConductivity (single and multiple\n"
         "flow systems), which --set sets. --save keeps the starts and settings in the\n"
         "document; opened, they count as given, and the first option of a kind replaces\n"
         "the stored ones.\n";
}

}  // namespace quorlan::cli

// The analysis from Python: pathlines, capture zones, the section budget and the
// stagnation points of a problem, from its analytic solution through the same
// core calls as the batch command. Results are small frozen objects; their
// arrays are read-only views into them.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <sstream>

#include "analysis/analysis_run.h"
#include "analysis/line_flux.h"
#include "analysis/request_scope.h"
#include "analysis/wells_field.h"
#include "bindings.h"
#include "cli/analysis_geojson.h"
#include "exact_bytes.h"
#include "interruptible.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/problem_kind.h"

namespace quorlan::python {

namespace {

using analysis::AnalysisRequest;
using analysis::AnalysisResult;

// Offers the flow analysis to Python. A call on a problem checks it with analysable, turns the
// Python arguments into an AnalysisRequest, hands both to run and wraps the outcome in view
// objects or arrays. The views keep the core data themselves, so they outlive the result and the
// problem they came from, and they name wells by the user's index, not by the stored order.
// analysisGeoJson goes the opposite way and assembles a result from views, while bindAnalysis
// registers the classes, their pickles and the problem's methods.
py::array readOnly(py::array array) {
  // This clears the flag on the NumPy object itself, through pybind11's internal layout of it. The
  // parameter is only another reference to that object, so the caller's array becomes read-only
  // too. Fill an array first and pass it here last.
  py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return array;
}

// An (n, 2) view of x and z and an (n,) view of the times of packed path points.
template <typename Owner>
std::pair<py::array, py::array> pointViews(const std::shared_ptr<Owner>& owner,
                                           const std::vector<analysis::PathPoint>& points) {
  // An empty vector may have a null data pointer, and the address of first->x is taken below in
  // any case. This point supplies a valid address; with n = 0 nothing is read from it, and the
  // shapes are (0, 2) and (0,).
  static const analysis::PathPoint none{};
  // The capsule holds a shared pointer of its own and becomes the base object of both arrays. The
  // points therefore live until the last array is gone, even when the view that made them has been
  // dropped. As the arrays point straight into the vector, it must not be changed after this.
  const py::capsule keep(new std::shared_ptr<Owner>(owner),
                         [](void* kept) { delete static_cast<std::shared_ptr<Owner>*>(kept); });
  const analysis::PathPoint* first = points.empty() ? &none : points.data();
  const py::ssize_t n = static_cast<py::ssize_t>(points.size());
  // The arrays walk over the packed structs without copying: one row further is a whole PathPoint,
  // one column further is one float. This needs z to follow x directly in the struct. With a
  // 12-byte PathPoint, row 2, column 1 would lie 2 * 12 + 4 = 28 bytes in.
  const py::ssize_t step = sizeof(analysis::PathPoint), size = sizeof(float);
  return {readOnly(py::array_t<float>({n, py::ssize_t{2}}, {step, size}, &first->x, keep)),
          readOnly(py::array_t<float>({n}, {step}, &first->time, keep))};
}

// A well as the results name it: its index in the list the user gave, and its
// values, which stay true whatever the calculation does to the stored order.
struct WellReference {
  // A negative index means no well. wellIndex and wellValues then both give None, and the values
  // in well carry no meaning.
  int32_t index = -1;
  Well well;
};

// Translates a well number of the analysis, which counts in the stored order, to the user's order.
// A number outside the list, such as the one of a pathline that ended elsewhere, gives the empty
// reference. The problem passed must be the copy that the analysis ran on, or the values would
// belong to another well.
WellReference wellReference(const ProblemHolder& self, const ProblemDefinition& problem, int32_t stored) {
  if (stored < 0 || static_cast<size_t>(stored) >= problem.wells.size()) return {};
  return {givenWellIndex(self, stored), problem.wells[static_cast<size_t>(stored)]};
}

py::object wellIndex(const WellReference& w) {
  return w.index < 0 ? py::none() : py::object(py::int_(w.index));
}
py::object wellValues(const WellReference& w) {
  return w.index < 0 ? py::none() : py::object(py::make_tuple(w.well.x, w.well.y, w.well.rate));
}

struct PathlineView {
  // Shared and const because the four arrays below point into its vectors. Copies of the view
  // share the same pathline, and nothing can make the vectors reallocate under the arrays.
  std::shared_ptr<const analysis::Pathline> line;
  WellReference well;
  bool plan = false;  // its second coordinate is the plan's y, not a section's z
  py::array xy, times, markers, markerTimes;

  PathlineView(analysis::Pathline pathline, WellReference reference, bool inPlan)
      : line(std::make_shared<const analysis::Pathline>(std::move(pathline))), well(reference), plan(inPlan) {
    // The arrays must be made from line and not from the constructor's argument, which has been
    // moved from by now.
    std::tie(xy, times) = pointViews(line, line->points);
    std::tie(markers, markerTimes) = pointViews(line, line->markers);
  }
};

struct ZoneView {
  analysis::CaptureZone zone;
  WellReference well;
  std::optional<analysis::ZoneReach> reach;  // a reach's zone (then no well)
  // Builds new arrays on each call instead of viewing the core data, since the closing point that
  // Python gets is not stored in the polygon.
  py::list rings() const {
    py::list list;
    for (const std::vector<analysis::ZonePoint>& ring : zone.polygons) {
      py::array_t<float> points({static_cast<py::ssize_t>(ring.size() + 1), py::ssize_t{2}});
      auto r = points.mutable_unchecked<2>();
      // Runs one step past the last point, and the remainder brings it back to the first: a ring
      // of 4 points gives 5 rows, with i = 4 reading point 4 % 4 = 0.
      for (size_t i = 0; i <= ring.size(); ++i) {
        const analysis::ZonePoint& p = ring[i % ring.size()];  // closed: the first point again
        r(static_cast<py::ssize_t>(i), 0) = p.x;
        r(static_cast<py::ssize_t>(i), 1) = p.z;
      }
      list.append(readOnly(points));
    }
    return list;
  }
};

// Gives the intervals as pairs of numbers, which pybind11 turns into a list of (x0, x1) tuples, so
// the interval type needs no Python class.
std::vector<std::pair<float, float>> pairs(const std::vector<analysis::Interval>& intervals) {
  std::vector<std::pair<float, float>> list;
  for (const analysis::Interval& i : intervals) list.emplace_back(i.x0, i.x1);
  return list;
}

// Reads an optional time in days. A missing value and None both come back empty, which leaves the
// choice of a default to the caller. The text in what goes into the message to name the argument.
std::optional<double> days(const std::optional<py::object>& value, const std::string& what) {
  if (!value || value->is_none()) return std::nullopt;
  const float stored = storedReal(*value, what);
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  // The test looks at the stored float, the value that is then used.
  if (!(stored > 0.0f))
    throw py::value_error(what + ": must be above 0 days, got " + std::string(py::repr(*value)));
  return stored;
}

// None becomes 0, the value that leaves the number of threads to the analysis. A 0 given by the
// user is refused, so the two cannot be confused.
int threads(const std::optional<py::object>& value) {
  if (!value || value->is_none()) return 0;
  const long long count = storedInteger(*value, "threads");
  if (count < 1 || count > 256)
    throw py::value_error("threads: expected an integer from 1 to 256 or None, got " + std::to_string(count));
  return static_cast<int>(count);
}

// The problem as the analysis takes it, refused with the program's message.
ProblemDefinition analysable(const ProblemHolder& self, const char* call,
                             std::optional<analysis::RequestPart> part) {
  // The reference is only for the checks; the function returns a copy. The callers run the
  // analysis on that copy with the GIL released, when other Python code may change the problem.
  // Parameters the analysis cannot work on raise Refused, while a call made on the wrong kind of
  // problem raises ValueError. Calls that suit both kinds pass no part and skip the second check.
  const ProblemDefinition& p = self.state.problem;
  if (auto refusal = analysis::analysisRefusal(p)) throw Refused(pythonNames(*refusal));
  if (part && !analysis::appliesTo(*part, p))
    throw py::value_error(std::string(call) + ": " +
                          (analysis::scopeOf(*part) == analysis::RequestScope::plans
                               ? "the wells problem only"
                               : "the sections only") +
                          ", not the '" + problemTypeName(p.problemType) + "' problem");
  return p;
}

// Runs the request without the GIL; Ctrl-C stops it before its next pathline.
AnalysisResult run(const ProblemDefinition& problem, AnalysisRequest request) {
  // The request holds a pointer to this local flag, so the analysis has to be over before the
  // function returns. Since request is taken by value, the caller's own never gets the pointer.
  std::atomic<bool> cancel{false};
  request.cancel = &cancel;
  return interruptibly(cancel, [&problem, &request] { return analysis::runAnalysis(problem, request); });
}

// Zero is a valid count and means that none are wanted; the upper bound keeps a slip of the
// keyboard from starting an endless run.
int count(const py::object& value, const char* what) {
  const long long n = storedInteger(value, what);
  if (n < 0 || n > 10000)
    throw py::value_error(std::string(what) + ": expected a count from 0 to 10000, got " + std::to_string(n));
  return static_cast<int>(n);
}

// The pickles of the analysis objects: their core struct's exact bytes, and the
// well they name.
template <typename View>
py::bytes pickledView(const View& view, const auto& core) {
  // The core struct comes first and the well second, and unpickledView reads them in that order.
  // Changing either side alone makes stored pickles unreadable.
  return py::bytes(exactBytes(core) + exactBytes(view.well));
}
template <typename Core>
std::pair<Core, WellReference> unpickledView(const py::bytes& pickle) {
  const std::string bytes = pickle;
  ByteReader reader(bytes);
  Core core{};
  WellReference well;
  exactly(reader, core);
  exactly(reader, well);
  // Bytes left over mean that the pickle was made from something else, so it is refused instead of
  // being read in part.
  if (!reader.atEnd()) throw py::value_error("pickle: the bytes are longer than the object");
  return {std::move(core), well};
}

// Checks every argument before it starts the run, so that a bad one costs no tracing. The problem
// is copied once at the top, and the same copy serves the checks, the run and the naming of the
// wells. The list keeps the order in which the analysis returns the lines.
py::list pathlines(const ProblemHolder& self, const py::object& starts, bool backward,
                   const py::object& waterTableCount, const py::object& aroundWellsCount,
                   const std::optional<py::object>& timeLimit, const std::optional<py::object>& timeMarkers,
                   const std::optional<py::object>& threadCount) {
  const ProblemDefinition problem = analysable(self, "pathlines", std::nullopt);
  const bool plan = isPlanProblem(problem.problemType);
  const int waterTable = count(waterTableCount, "water_table");
  const int aroundWells = count(aroundWellsCount, "around_wells");
  // A string is iterable as well and would be taken apart into characters, so it is turned down
  // here with a message about the argument itself.
  if (!py::isinstance<py::iterable>(starts) || py::isinstance<py::str>(starts))
    throw py::type_error("starts: expected an iterable of (x, z) points, got " +
                         std::string(py::str(py::type::of(starts).attr("__name__"))));
  // Only a count above zero is held against the kind of problem; the default of 0 passes for plans
  // and sections alike, here and for around_wells.
  if (waterTable > 0 && !analysis::appliesTo(analysis::RequestPart::waterTablePathlines, problem))
    throw py::value_error("water_table: the sections only, not the wells problem");
  if (aroundWells > 0 && !analysis::appliesTo(analysis::RequestPart::wellPathlines, problem))
    throw py::value_error("around_wells: the wells problem only, not a section");
  AnalysisRequest request;
  // This field only answers whether a start lies in the domain. The run receives the problem, not
  // this object.
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  size_t k = 0;
  for (const py::handle item : starts) {
    // The running number makes the message point at the faulty item, as in starts[2] for the third
    // one.
    const std::vector<float> xz = realTuple(item, 2, "starts[" + std::to_string(k++) + "]", "(x, z)");
    if (!field->domain().contains(xz[0], xz[1]))
      throw py::value_error("starts: (" + std::to_string(xz[0]) + ", " + std::to_string(xz[1]) +
                            ") lies outside the " + (plan ? "plan" : "section"));
    request.starts.push_back(
        {xz[0], xz[1], backward ? analysis::Direction::backward : analysis::Direction::forward});
  }
  request.waterTablePathlines = waterTable;
  request.wellPathlines = aroundWells;
  // Without a limit from the user the request keeps its own default. For the markers, an interval
  // of 0 stands for none.
  if (auto limit = days(timeLimit, "time_limit")) request.timeLimit = *limit;
  request.markerInterval = days(timeMarkers, "time_markers").value_or(0.0);
  request.threads = threads(threadCount);
  AnalysisResult result = run(problem, request);
  py::list list;
  for (analysis::Pathline& line : result.pathlines) {
    // A line whose markers were cut off would look complete in Python, so the whole call fails and
    // asks for a longer interval.
    if (line.markersCut)
      throw py::value_error("time_markers: more than " + std::to_string(analysis::kMarkerLimit) +
                            " markers on a pathline; choose a longer interval");
    // The well has to be read before the next line moves the pathline into its view.
    const WellReference well = wellReference(self, problem, line.well);
    list.append(PathlineView(std::move(line), well, plan));
  }
  return list;
}

// The reaches capture_zones is asked for: a line's index, or (line, first, last),
// indices from 0; each checked as the batch command checks --reach-zone.
std::vector<analysis::ZoneReach> zoneReaches(const ProblemDefinition& problem, const py::object& reaches) {
  std::vector<analysis::ZoneReach> out;
  if (reaches.is_none()) return out;
  if (!py::isinstance<py::iterable>(reaches) || py::isinstance<py::str>(reaches))
    throw py::type_error("reaches: expected an iterable of line indices or (line, first, last) tuples");
  size_t k = 0;
  for (const py::handle item : reaches) {
    const std::string where = "reaches[" + std::to_string(k++) + "]";
    analysis::ZoneReach reach;
    if (py::isinstance<py::int_>(item)) {
      // A bare index asks for the whole line element: the first segment is 0, and -1 as the last
      // stands for the line's end.
      reach = {item.cast<int>(), 0, -1};
    } else {
      // The cast converts instead of merely checking, so a list such as [1, 0, 2] is accepted like
      // a tuple. Anything but three entries is refused on the next line.
      const py::tuple t = py::reinterpret_borrow<py::object>(item).cast<py::tuple>();
      if (t.size() != 3) throw py::type_error(where + ": expected a line index or (line, first, last)");
      reach = {t[0].cast<int>(), t[1].cast<int>(), t[2].cast<int>()};
    }
    // Checked per item, so an empty collection of reaches is accepted by a plan without line
    // elements, just like None.
    if (!isPlanProblem(problem.problemType) || !planHasElements(problem))
      throw Refused(where + ": reach zones belong to the rivers, drains and line sinks of a plan with elements");
    if (auto refusal = analysis::reachRefusal(problem, reach)) throw Refused(where + ": " + *refusal);
    out.push_back(reach);
  }
  return out;
}

py::list captureZones(const ProblemHolder& self, const py::object& times, const py::object& reaches,
                      const std::optional<py::object>& timeLimit,
                      const std::optional<py::object>& threadCount) {
  // Sections are turned away here already, as capture zones belong to the plan.
  const ProblemDefinition problem = analysable(self, "capture_zones", analysis::RequestPart::captureZones);
  AnalysisRequest request;
  request.captureZones = true;
  if (!py::isinstance<py::iterable>(times) || py::isinstance<py::str>(times))
    throw py::type_error("times: expected an iterable of travel times in days (such as [365, 3650]), got " +
                         std::string(py::str(py::type::of(times).attr("__name__"))));
  size_t k = 0;
  for (const py::handle item : times)
    request.isochrones.push_back(
        *days(py::reinterpret_borrow<py::object>(item), "times[" + std::to_string(k++) + "]"));
  if (auto limit = days(timeLimit, "time_limit")) request.timeLimit = *limit;
  request.threads = threads(threadCount);
  // The count is the steady zone plus one zone per travel time: times of [365, 3650] ask for 3.
  // Checking it before the run refuses an excessive request without calculating anything.
  if (auto refusal = analysis::zoneRefusal(problem, 1 + static_cast<int>(request.isochrones.size())))
    throw Refused(*refusal);
  request.reachZones = zoneReaches(problem, reaches);
  AnalysisResult result = run(problem, request);
  py::list list;
  for (analysis::CaptureZone& zone : result.captureZones) {
    // Taken before zone is moved into the view in the next line.
    const WellReference well = wellReference(self, problem, zone.well);
    list.append(ZoneView{std::move(zone), well, std::nullopt});
  }
  // The zones of reaches follow those of the wells. They get an empty well reference, so their
  // well is None in Python, and their reach tells them apart.
  for (analysis::ReachZone& zone : result.reachZones) list.append(ZoneView{std::move(zone.zone), {}, zone.reach});
  return list;
}

// The transit times of the discharge, per flow system and for the whole section.
struct TransitTimesView {
  analysis::TransitTimeStatistics whole;
  std::vector<analysis::TransitTimeStatistics> systems;
};

// The ages' request without the field's own grid: two nodes a side, the least
// it takes, where only the transit times or the ages at given nodes are wanted.
AnalysisRequest agesRequest(const std::optional<py::object>& timeLimit,
                            const std::optional<py::object>& threadCount) {
  AnalysisRequest request;
  request.ages = true;
  request.ageColumns = 2;
  request.ageRows = 2;
  if (auto limit = days(timeLimit, "time_limit")) request.timeLimit = *limit;
  request.threads = threads(threadCount);
  return request;
}

py::object budget(const ProblemHolder& self, bool withTransitTimes, const std::optional<py::object>& threadCount) {
  const ProblemDefinition problem = analysable(self, "budget", analysis::RequestPart::budget);
  // Transit times come out of the ages part of the analysis, so asking for them switches that on
  // with its smallest grid. Without them a plain request does, and the budget flag is set on
  // either one.
  AnalysisRequest request = withTransitTimes ? agesRequest(std::nullopt, threadCount) : AnalysisRequest{};
  request.budget = true;
  request.threads = threads(threadCount);
  AnalysisResult result = run(problem, request);
  // Moves the budget into a Python object first, because the transit times are attached to that
  // object as an attribute and are no member of the core struct.
  py::object budget = py::cast(std::move(*result.budget));
  if (withTransitTimes) {
    // The ages are only there because agesRequest asked for them; do not read them in the other
    // branch.
    const analysis::TransitTimes& t = result.ages->transitTimes;
    budget.attr("transit_times") = py::cast(TransitTimesView{t.whole, t.systems});
  } else {
    // Set in this case too, so that reading transit_times gives None and not an AttributeError.
    budget.attr("transit_times") = py::none();
  }
  return budget;
}

}  // namespace

// Traces the age at each node of a calculated result, using the parameters stored with that result
// and not those the problem may have by now. It repeats the checks of analysable because it starts
// from ResultData and has no ProblemHolder. The answer has one row per z and one column per x.
py::array agesAtNodes(const ResultData& data, const std::optional<py::object>& timeLimit,
                      const std::optional<py::object>& threadCount) {
  const ProblemDefinition& p = data.problem;
  if (auto refusal = analysis::analysisRefusal(p)) throw Refused(pythonNames(*refusal));
  if (!analysis::appliesTo(analysis::RequestPart::ages, p))
    throw py::value_error("ages: the sections only, not the '" + problemTypeName(p.problemType) + "' problem");
  const FlowResult& r = data.result;
  const auto columns = static_cast<size_t>(r.resultNx), rows = static_cast<size_t>(r.resultNz);
  // Every node costs a pathline, so the limit is on the product: 501 x 501 nodes would mean 251001
  // of them. The product is formed in size_t, ahead of any work.
  if (columns * rows > static_cast<size_t>(analysis::kMostAgeNodes))
    throw py::value_error("ages: traces a pathline from each of the result's " + std::to_string(columns * rows) +
                          " nodes, more than " + std::to_string(analysis::kMostAgeNodes));
  AnalysisRequest request = agesRequest(timeLimit, threadCount);
  // Takes the first resultNx and resultNz coordinates instead of the whole vectors, so the ages
  // fall on exactly the nodes of the result.
  request.ageNodeXs.assign(r.xCoords.begin(), r.xCoords.begin() + static_cast<std::ptrdiff_t>(columns));
  request.ageNodeZs.assign(r.zCoords.begin(), r.zCoords.begin() + static_cast<std::ptrdiff_t>(rows));
  // This call never reads the transit times, so one sample keeps their share of the work small.
  request.transitSamples = 1;
  const AnalysisResult result = run(p, request);
  const std::vector<float>& age = result.ages->atNodes->age;
  py::array_t<float> grid({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
  auto out = grid.mutable_unchecked<2>();
  for (size_t i = 0; i < columns; ++i)
    for (size_t j = 0; j < rows; ++j)
      out(static_cast<py::ssize_t>(j), static_cast<py::ssize_t>(i)) = age[nodeIndex(i, j, rows)];
  return grid;
}

namespace {

// Gives the discharge through one line in the plan. Each of the checks below raises its own
// message before the run, and the answer is the single entry the run returns for the single line
// requested.
float fluxLine(const ProblemHolder& self, const py::object& start, const py::object& end,
               const std::optional<py::object>& threadCount) {
  const ProblemDefinition problem = analysable(self, "flux_line", analysis::RequestPart::fluxLines);
  const std::vector<float> a = realTuple(start, 2, "start", "(x, y)");
  const std::vector<float> b = realTuple(end, 2, "end", "(x, y)");
  // Compares the points after their conversion to float, so two that differ only beyond float
  // precision count as the same and are refused too.
  if (a == b) throw py::value_error("flux_line: start and end are the same point; the line needs a length");
  const analysis::FluxLine line{a[0], a[1], b[0], b[1]};
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  // Looking for wells on the line needs the concrete field of the wells problem. The cast gives a
  // null pointer for any other field, which is refused on the next line.
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  if (wells == nullptr) throw Refused("flux_line: the problem has no wells field");
  // The analysis reports the well by its stored position, so the message converts it to the index
  // the user knows.
  if (const std::optional<int> well = analysis::wellOnLine(*wells, line))
    throw py::value_error("flux_line: well " + std::to_string(givenWellIndex(self, *well)) +
                          " lies on the line, where the discharge has no value");
  AnalysisRequest request;
  request.fluxLines.push_back(line);
  request.threads = threads(threadCount);
  return run(problem, request).lineDischarges.at(0);
}

py::array stagnationPoints(const ProblemHolder& self, const std::optional<py::object>& threadCount) {
  const ProblemDefinition problem = analysable(self, "stagnation_points", std::nullopt);
  // Nothing but the number of threads is set: the stagnation points are part of the result without
  // being asked for, and they exist for plans and sections alike.
  AnalysisRequest request;
  request.threads = threads(threadCount);
  const AnalysisResult result = run(problem, request);
  py::array_t<float> points({static_cast<py::ssize_t>(result.stagnationPoints.size()), py::ssize_t{2}});
  // Writing through this accessor needs a writable array, which is why readOnly comes only at the
  // return.
  auto r = points.mutable_unchecked<2>();
  for (size_t i = 0; i < result.stagnationPoints.size(); ++i) {
    r(static_cast<py::ssize_t>(i), 0) = result.stagnationPoints[i].x;
    r(static_cast<py::ssize_t>(i), 1) = result.stagnationPoints[i].z;
  }
  return readOnly(points);
}

}  // namespace

// The analysis objects as the batch command's --analysis file holds them, the
// wells named by their index as given.
std::string analysisGeoJson(const py::object& lines, const py::object& zones, const py::object& points) {
  AnalysisResult result;
  // Becomes true as soon as one line has markers, and tells the writer to include them.
  bool markers = false;
  size_t k = 0;
  for (const py::handle item : items(lines, "pathlines", "Pathline objects")) {
    // Tested before the cast so that a wrong object gives a TypeError with its position in the
    // list.
    if (!py::isinstance<PathlineView>(item))
      throw py::type_error("pathlines[" + std::to_string(k) + "]: expected a Pathline, got " +
                           std::string(py::str(py::type::of(item).attr("__name__"))));
    const PathlineView& view = item.cast<const PathlineView&>();
    result.pathlines.push_back(*view.line);
    // The copy still carries the stored well number. It is overwritten with the user's index, or
    // -1 for none, and the Python object itself stays as it was.
    result.pathlines.back().well = view.well.index;
    markers = markers || !view.line->markers.empty();
    ++k;
  }
  k = 0;
  for (const py::handle item : items(zones, "capture_zones", "CaptureZone objects")) {
    if (!py::isinstance<ZoneView>(item))
      throw py::type_error("capture_zones[" + std::to_string(k) + "]: expected a CaptureZone, got " +
                           std::string(py::str(py::type::of(item).attr("__name__"))));
    const ZoneView& view = item.cast<const ZoneView&>();
    // A reach's zone goes to a list of its own together with its reach, and has no well index to
    // replace.
    if (view.reach) {
      result.reachZones.push_back({*view.reach, view.zone});
      continue;
    }
    result.captureZones.push_back(view.zone);
    result.captureZones.back().well = view.well.index;
    ++k;
  }
  // None, the default, leaves the list of stagnation points empty. An (n, 2) array from
  // stagnation_points can be passed as it is, one row being one point.
  if (!points.is_none()) {
    k = 0;
    for (const py::handle point : items(points, "stagnation_points", "(x, z) points")) {
      const std::vector<float> xz =
          realTuple(point, 2, "stagnation_points[" + std::to_string(k++) + "]", "(x, z)");
      result.stagnationPoints.push_back({xz[0], xz[1]});
    }
  }
  std::ostringstream out;
  cli::writeAnalysisGeoJson(result, markers, out);
  return out.str();
}

// Registers everything in one go. The class of Problem already exists and is passed in, so its
// analysis methods are added to it at the end. FlowSystem comes before Budget and
// TransitTimeStatistics before TransitTimes, because pybind11 writes the raw C++ name into a
// signature when the returned type is not registered yet.
void bindAnalysis(py::module_& m, py::class_<ProblemHolder>& problem) {
  m.def("analysis_geojson", &analysisGeoJson, py::arg("pathlines") = py::tuple(),
        py::arg("capture_zones") = py::tuple(), py::arg("stagnation_points") = py::none(), R"doc(
Pathlines, capture zones and stagnation points as GeoJSON text (RFC 7946), as the
batch command's --analysis file holds them: one Feature per object in world
coordinates ([x, z] in a section, [x, y] in plan) with flat properties, and the
time markers of pathlines that have them. Wells are named by their index as given
to Problem.wells.
)doc");

  py::class_<PathlineView>(m, "Pathline",
                           "One pathline: its vertices with their travel times and how it ended.")
      .def_property_readonly(
          "xy", [](const PathlineView& p) { return p.xy; },
          "The vertices, shape (n, 2): x and z (plan: y), metres.")
      .def_property_readonly(
          "times", [](const PathlineView& p) { return p.times; }, "Days since the start at each vertex.")
      .def_property_readonly(
          "start", [](const PathlineView& p) { return py::make_tuple(p.line->start.x, p.line->start.z); },
          "Where it started.")
      .def_property_readonly(
          "direction", [](const PathlineView& p) { return analysis::directionName(p.line->start.direction); },
          "'forward' (with the flow) or 'backward' (against it).")
      .def_property_readonly(
          "end_reason", [](const PathlineView& p) { return analysis::endReasonName(p.line->endReason); },
          "'well', 'waterTable', 'boundary', 'stagnation', 'timeLimit' or 'stepLimit'.")
      .def_property_readonly(
          "end_point", [](const PathlineView& p) { return py::make_tuple(p.line->end().x, p.line->end().z); },
          "Where it ended.")
      .def_property_readonly(
          "travel_time", [](const PathlineView& p) { return p.line->travelTime(); },
          "Days from start to end.")
      .def_property_readonly(
          "well", [](const PathlineView& p) { return wellIndex(p.well); },
          "The well it ended in, as its index in the list last given to Problem.wells (before the\n"
          "calculation's sort by y), or None.")
      .def_property_readonly(
          "well_values", [](const PathlineView& p) { return wellValues(p.well); },
          "(x, y, rate) of the well it ended in, or None.")
      .def_property_readonly(
          "markers", [](const PathlineView& p) { return p.markers; },
          "The time markers, shape (m, 2), one every time_markers days.")
      .def_property_readonly(
          "marker_times", [](const PathlineView& p) { return p.markerTimes; }, "Days at each marker.")
      .def_property_readonly(
          "plan", [](const PathlineView& p) { return p.plan; },
          "True when it was traced in the plan of the wells problem (its points are (x, y)).")
      .def(py::pickle([](const PathlineView& p) { return py::make_tuple(pickledView(p, *p.line), p.plan); },
                      [](const py::tuple& pickle) {
                        // The pickle holds the core pathline, its well and the plan flag, but not
                        // the arrays. Those are views into memory, and the constructor makes them
                        // afresh from the restored line.
                        auto [line, well] = unpickledView<analysis::Pathline>(pickle[0].cast<py::bytes>());
                        return PathlineView(std::move(line), well, pickle[1].cast<bool>());
                      }))
      .def("__repr__", [](const PathlineView& p) {
        // The index is added after the end reason only if there is a well, so a line ending in
        // well 2 reads 'well 2 after' and one that left through the boundary 'boundary after'.
        return "quorlan.Pathline(" + std::string(analysis::directionName(p.line->start.direction)) +
               " from (" + shortReal(p.line->start.x) + ", " + shortReal(p.line->start.z) + "), " +
               analysis::endReasonName(p.line->endReason) +
               (p.well.index >= 0 ? " " + std::to_string(p.well.index) : std::string()) + " after " +
               shortReal(p.line->travelTime()) + " days, " + std::to_string(p.line->points.size()) +
               " points)";
      });

  py::class_<ZoneView>(m, "CaptureZone", "The area whose water ends in an extracting well, within the plan.")
      .def_property_readonly(
          "well", [](const ZoneView& z) { return wellIndex(z.well); },
          "Its well, as the index in the list last given to Problem.wells (before the calculation's\n"
          "sort by y).")
      .def_property_readonly(
          "well_values", [](const ZoneView& z) { return wellValues(z.well); }, "(x, y, rate) of its well.")
      .def_property_readonly(
          "reach",
          [](const ZoneView& z) -> py::object {
            // Both arms have to be a py::object for the conditional to compile, hence the explicit
            // conversion of the tuple.
            return z.reach ? py::object(py::make_tuple(z.reach->line, z.reach->first, z.reach->last)) : py::none();
          },
          "For a reach's zone (well None), (line, first, last): the line element's index and its\n"
          "segments, from 0; else None.")
      .def_property_readonly(
          "time",
          [](const ZoneView& z) -> py::object { return z.zone.time ? py::cast(*z.zone.time) : py::none(); },
          "The travel time in days it holds the water of, or None for the steady zone.")
      .def_property_readonly(
          "rings", &ZoneView::rings,
          "Its polygons as closed rings, each of shape (n + 1, 2): counter-clockwise round the\n"
          "zone (more than one where the plan's edge cuts it apart), clockwise round water\n"
          "within it that the well does not take.")
      .def_property_readonly(
          "area", [](const ZoneView& z) { return z.zone.area; }, "Square metres within the plan.")
      .def(py::pickle(
          [](const ZoneView& z) {
            // A reach's zone adds its reach after the well's bytes.
            return z.reach ? py::bytes(std::string(pickledView(z, z.zone)) + exactBytes(*z.reach))
                           : pickledView(z, z.zone);
          },
          [](const py::bytes& pickle) {
            // Reads in the order of writing: zone, well and then a reach if bytes remain. The
            // missing reach is recognised by the end of the data alone, so a well's pickle needs
            // no flag for it. The second test at the end refuses whatever is left after that.
            const std::string bytes = pickle;
            ByteReader reader(bytes);
            ZoneView view;
            exactly(reader, view.zone);
            exactly(reader, view.well);
            if (!reader.atEnd()) {
              analysis::ZoneReach reach;
              exactly(reader, reach);
              view.reach = reach;
            }
            if (!reader.atEnd()) throw py::value_error("pickle: the bytes are longer than the object");
            return view;
          }))
      .def("__repr__", [](const ZoneView& z) {
        // A zone of a reach has no well and would print as well=-1, so it is described by its line
        // and segments instead. A zone without a travel time prints as steady.
        if (z.reach)
          return "quorlan.CaptureZone(reach=(" + std::to_string(z.reach->line) + ", " +
                 std::to_string(z.reach->first) + ", " + std::to_string(z.reach->last) + ")" +
                 (z.zone.time ? ", time=" + shortReal(*z.zone.time) : std::string(", steady")) +
                 ", area=" + shortReal(z.zone.area) + ", " + std::to_string(z.zone.polygons.size()) + " rings)";
        return "quorlan.CaptureZone(well=" + std::to_string(z.well.index) +
               (z.zone.time ? ", time=" + shortReal(*z.zone.time) : std::string(", steady")) +
               ", area=" + shortReal(z.zone.area) + ", " + std::to_string(z.zone.polygons.size()) + " rings)";
      });

  py::class_<analysis::FlowSystem>(m, "FlowSystem",
                                   "Streamlines from one part of a recharge area to one discharge area.")
      .def_property_readonly(
          "recharge",
          [](const analysis::FlowSystem& f) { return py::make_tuple(f.recharge.x0, f.recharge.x1); },
          "(x0, x1) of the water table it takes its water from.")
      .def_property_readonly(
          "discharge",
          [](const analysis::FlowSystem& f) { return py::make_tuple(f.discharge.x0, f.discharge.x1); },
          "(x0, x1) where that water comes up again.")
      .def_readonly("flux", &analysis::FlowSystem::flux, "m²/day per metre of section width.")
      .def_property_readonly(
          "kind", [](const analysis::FlowSystem& f) { return analysis::flowSystemKindName(f.kind); },
          "'local', 'intermediate' or 'regional' (Toth, 1963).")
      .def(py::pickle([](const analysis::FlowSystem& f) { return py::bytes(exactBytes(f)); },
                      [](const py::bytes& pickle) { return fromExactBytes<analysis::FlowSystem>(pickle); }))
      .def("__repr__", [](const analysis::FlowSystem& f) {
        return "quorlan.FlowSystem('" + std::string(analysis::flowSystemKindName(f.kind)) + "', recharge=(" +
               shortReal(f.recharge.x0) + ", " + shortReal(f.recharge.x1) + "), discharge=(" +
               shortReal(f.discharge.x0) + ", " + shortReal(f.discharge.x1) + "), flux=" + shortReal(f.flux) +
               ")";
      });

  py::class_<analysis::TransitTimeStatistics>(m, "TransitTimeStatistics", R"doc(
The discharge-weighted distribution of the travel times of the water leaving
through the discharge areas: each streamtube's water weighs with the discharge it
carries. Times in days (a year is 365.25 days).
)doc")
      .def_readonly("mean", &analysis::TransitTimeStatistics::mean, "Mean transit time, days.")
      .def_readonly("median", &analysis::TransitTimeStatistics::median, "Median transit time, days.")
      .def_readonly("p05", &analysis::TransitTimeStatistics::p05, "5th percentile, days.")
      .def_readonly("p95", &analysis::TransitTimeStatistics::p95, "95th percentile, days.")
      .def_readonly("discharge", &analysis::TransitTimeStatistics::discharge,
                    "The discharge the statistics weigh, m²/day per metre of width.")
      .def_readonly("samples", &analysis::TransitTimeStatistics::samples, "Streamtubes traced.")
      .def_readonly("stagnant", &analysis::TransitTimeStatistics::stagnant,
                    "Streamtubes that reached the time limit before a recharge point.")
      .def(py::pickle([](const analysis::TransitTimeStatistics& t) { return py::bytes(exactBytes(t)); },
                      [](const py::bytes& pickle) {
                        return fromExactBytes<analysis::TransitTimeStatistics>(pickle);
                      }))
      .def("__repr__", [](const analysis::TransitTimeStatistics& t) {
        // The casts to float only shorten the printed text; the properties hand out the fields
        // themselves.
        return "quorlan.TransitTimeStatistics(mean=" + shortReal(static_cast<float>(t.mean)) +
               ", median=" + shortReal(static_cast<float>(t.median)) + ", p05=" +
               shortReal(static_cast<float>(t.p05)) + ", p95=" + shortReal(static_cast<float>(t.p95)) +
               ", discharge=" + shortReal(static_cast<float>(t.discharge)) + ")";
      });

  py::class_<TransitTimesView>(m, "TransitTimes",
                               "The transit times of a section's discharge (Budget.transit_times).")
      .def_readonly("whole", &TransitTimesView::whole, "Of all the section's discharge.")
      .def_readonly("flow_systems", &TransitTimesView::systems,
                    "One per flow system, in the order of Budget.flow_systems.")
      .def(py::pickle(
          [](const TransitTimesView& t) { return py::bytes(exactBytes(t.whole) + exactBytes(t.systems)); },
          [](const py::bytes& pickle) {
            // Reads the figures of the whole section first and then the list per flow system,
            // matching the order in which the lambda above joins them.
            const std::string bytes = pickle;
            ByteReader reader(bytes);
            TransitTimesView t;
            exactly(reader, t.whole);
            exactly(reader, t.systems);
            if (!reader.atEnd()) throw py::value_error("pickle: the bytes are longer than the object");
            return t;
          }))
      .def("__repr__", [](const TransitTimesView& t) {
        return "quorlan.TransitTimes(median=" + shortReal(static_cast<float>(t.whole.median)) + ", " +
               std::to_string(t.systems.size()) + " flow systems)";
      });

  // dynamic_attr gives the objects a __dict__. Without it budget could not attach transit_times,
  // which the core struct does not have.
  py::class_<analysis::SectionBudget>(m, "Budget", py::dynamic_attr(),
                                      "Where water crosses a section's water table, and how much.")
      .def_readonly("recharge", &analysis::SectionBudget::recharge,
                    "Total recharge, m²/day per metre of width.")
      .def_readonly("discharge", &analysis::SectionBudget::discharge,
                    "Total discharge, m²/day per metre of width.")
      .def_property_readonly(
          "recharge_areas", [](const analysis::SectionBudget& b) { return pairs(b.rechargeAreas); },
          "(x0, x1) of each area where water goes down, left to right.")
      .def_property_readonly(
          "discharge_areas", [](const analysis::SectionBudget& b) { return pairs(b.dischargeAreas); },
          "(x0, x1) of each area where water comes up, left to right.")
      .def_readonly("hinge_points", &analysis::SectionBudget::hingePoints,
                    "Where the vertical flux at the top changes sign.")
      .def_readonly("flow_systems", &analysis::SectionBudget::flowSystems, "The flow systems, left to right.")
      .def(py::pickle(
          [](const py::object& self) {
            // The bytes cover only the core struct, so the attributes travel beside them as a
            // dictionary. That keeps transit_times, itself an object with a pickle, across the
            // round trip.
            return py::object(py::make_tuple(py::bytes(exactBytes(self.cast<const analysis::SectionBudget&>())),
                                             self.attr("__dict__")));
          },
          [](const py::object& state) {
            // A budget pickled before it had transit times is its bytes alone.
            if (py::isinstance<py::bytes>(state)) {
              // This older form knows nothing of the attribute, so it is added as None and the
              // restored object behaves like a budget made without transit times.
              py::dict attributes;
              attributes["transit_times"] = py::none();
              return std::pair{fromExactBytes<analysis::SectionBudget>(state.cast<std::string>()), attributes};
            }
            // When pybind11 gets a pair from this function, it builds the object from the first
            // part and installs the second as its __dict__.
            const auto t = state.cast<py::tuple>();
            return std::pair{fromExactBytes<analysis::SectionBudget>(t[0].cast<std::string>()),
                             t[1].cast<py::dict>()};
          }))
      .def("__repr__", [](const analysis::SectionBudget& b) {
        return "quorlan.Budget(recharge=" + shortReal(b.recharge) + ", discharge=" + shortReal(b.discharge) +
               ", " + std::to_string(b.rechargeAreas.size()) + " recharge and " +
               std::to_string(b.dischargeAreas.size()) + " discharge areas, " +
               std::to_string(b.flowSystems.size()) + " flow systems)";
      });

  // Everything after kw_only can be passed by name only, so options may be added or reordered
  // there without breaking callers. Renaming an argument does break them. The thread argument is
  // optional on every method and reaches the request through threads.
  problem
      .def("pathlines", &pathlines, py::arg("starts") = py::tuple(), py::arg("backward") = false,
           py::kw_only(), py::arg("water_table") = 0, py::arg("around_wells") = 0,
           py::arg("time_limit") = py::none(), py::arg("time_markers") = py::none(),
           py::arg("threads") = py::none(), R"doc(
Traces pathlines over the seepage velocity from the analytic solution and returns
a list of Pathline: first one from each (x, z) of starts (plan: (x, y)), forward
with the flow or backward against it; then water_table of them forward from the
recharge areas of a section, left to right; then around_wells of them round each
well of a plan, backward from an extracting well and forward from an injecting
one. time_limit (days, default a million years) ends them; time_markers (days)
puts a marker every so many days. Uses the current parameters, calculated or
not; well indices are those of Problem.wells. The GIL is released meanwhile.
Raises ValueError for a start outside the domain, Refused when the analysis
cannot work on the parameters.
)doc")
      .def("capture_zones", &captureZones, py::arg("times") = py::tuple(), py::kw_only(),
           py::arg("reaches") = py::none(), py::arg("time_limit") = py::none(), py::arg("threads") = py::none(),
           R"doc(
The capture zones of every extracting well of the plan, well by well: the steady
zone, then one for each travel time in times (days). A plan without an extracting
well has none. With reaches (a plan with elements), then the zones of each reach
of a river, drain or line sink, alike: the area whose water ends in it. A reach is
a line element's index (its whole length) or (line, first, last) with its segments,
indices from 0 among the lines in the order added (the message's "river 2" is 1);
a bad one raises Refused. Raises ValueError for a section.
)doc")
      .def("budget", &budget, py::kw_only(), py::arg("transit_times") = false, py::arg("threads") = py::none(),
           R"doc(
The section's flow budget: recharge and discharge areas, hinge points, totals and
flow systems, per metre of section width. With transit_times, its transit_times
is a TransitTimes: the discharge-weighted mean, median, 5th and 95th percentile
of the travel times (days) of the water leaving the section, whole and per flow
system, from backward pathlines off the discharge areas; else None. Raises
ValueError for the plan.
)doc")
      .def("flux_line", &fluxLine, py::arg("start"), py::arg("end"), py::kw_only(),
           py::arg("threads") = py::none(),
           R"doc(
The discharge through the straight line from start (x, y) to end in the plan,
m³/day over the aquifer's thickness, as the batch command's --flux-line gives it:
positive where the water crosses to the right of the walk from start to end.
Raises ValueError for a section, a line without length or one
through a well.
)doc")
      .def("stagnation_points", &stagnationPoints, py::kw_only(), py::arg("threads") = py::none(),
           "Where the flux vanishes, inside the plan or strictly inside the section; shape (n, 2).");
}

}  // namespace quorlan::python

// The plan's elements from Python: add_well, add_head_well, add_river, add_drain,
// add_line_sink, add_wall, add_leaky_wall, add_recharge, add_inhomogeneity,
// set_boundary, the reference, the aquifer, the uniform recharge and the origin;
// `elements` as typed objects (quorlan/_elements.py, made from the core's GeoJSON
// of the model); solve() and the discharges after it; read_elements and
// write_elements (the batch command's --elements and --write-elements). Every
// element is checked by the core's rules (model/plan_elements_check.h), the same
// words the batch command refuses with.
#include <pybind11/stl.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "analysis/plan_budget.h"
#include "bindings.h"
#include "interruptible.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/limits.h"
#include "model/plan_elements_check.h"
#include "model/plan_elements_geojson.h"
#include "model/problem_kind.h"
#include "model/problem_lists.h"
#include "model/safe_save.h"

namespace quorlan::python {

namespace {

// Guards the calls that work on the plan: it refuses with a ValueError naming the call and the
// problem's own type, for example "add_river: the wells problem only, not the 'single' problem".
// The setters run it before they build a candidate, and solvedModel runs it before solving, so the
// other code here may take the wells problem for granted.
void requirePlan(const ProblemHolder& self, const char* call) {
  if (problemKindOf(self.state.problem.problemType) != ProblemKind::wells)
    throw py::value_error(std::string(call) + ": the wells problem only, not the '" +
                          problemTypeName(self.state.problem.problemType) + "' problem");
}

// None and an omitted argument both become the empty string, which the callers treat as no name.
// The type is tested before the cast because pybind11 would also convert bytes to std::string, and
// a bytes name has to be a TypeError.
std::string text(const py::handle& value, const std::string& what) {
  if (value.is_none()) return {};
  if (!py::isinstance<py::str>(value)) throw py::type_error(what + ": expected a text");
  return value.cast<std::string>();
}

// "feature 3 (river \"Aare\")" as Python names it: "elements[3] (river \"Aare\")".
std::string pythonPlace(std::string place) {
  // The prefix is 8 characters long, so the digits are searched from index 8. For "feature 12
  // (wall)" the search stops at index 10, the number is "12" and the rest, " (wall)", is kept.
  // When the text ends with the number, end is npos: the first substr then runs to the end, and
  // the second starts at place.size(), because substr(npos) would throw.
  if (place.rfind("feature ", 0) == 0) {
    const size_t end = place.find_first_not_of("0123456789", 8);
    place = "elements[" + place.substr(8, end - 8) + "]" + place.substr(end == std::string::npos ? place.size() : end);
  }
  // A text without the prefix comes back unchanged, so messages that name no feature can be passed
  // through as well.
  return place;
}

// Stores `candidate` when the rules take it; otherwise a ValueError naming the
// call and, where another element is concerned, that one.
void store(ProblemHolder& self, const char* call, const PlanElements& candidate, const std::vector<Well>& wells) {
  // The candidate is checked as a whole, with the wells it would be stored with, before anything
  // in the holder is touched. A refusal therefore leaves the elements, the wells and the current
  // results as they were.
  if (const std::optional<ElementRefusal> refusal = planElementsRefusal(candidate, wells, false)) {
    std::string message = std::string(call) + ": " + refusal->property + ": " + refusal->message;
    // The other element is numbered by its place in the written order of the candidate, not of the
    // stored plan. The index in elements[...] can then count the element being added too.
    if (refusal->other) message += " " + pythonPlace(describePlace(*refusal->other, writtenOrder(wells, candidate)));
    throw py::value_error(message);
  }
  // Callers that change no well pass the problem's own list, which compares equal to itself and
  // skips this branch. The branch counts on the new list being the old one with a single well
  // appended, as add_well builds it: one index is pushed, so adding a third well pushes 2. A
  // caller that replaced several wells would leave givenIndex out of step with the list.
  if (wells != self.state.problem.wells) {
    replaceWells(self.state, wells);
    self.givenIndex.push_back(static_cast<int32_t>(self.state.problem.wells.size()) - 1);
  }
  self.state.problem.elements = candidate;
  // Comes after the new state is in place and is reached only on success. It drops the drawn
  // results and the solved plan, which belong to the elements before the change, so the next
  // solve() starts from the new ones.
  parametersChanged(self);
}

// Turns any iterable of points into vertices. With withHeads a point may have two or three values,
// and a missing head is stored as 0, which setHeads must then overwrite or refuse. The point's
// index goes into the error text, so a bad third point is reported as vertices[2].
std::vector<ElementVertex> vertexList(const py::object& vertices, const std::string& what, bool withHeads) {
  const std::vector<py::object> given = items(vertices, what, withHeads ? "(x, y) or (x, y, head)" : "(x, y)");
  std::vector<ElementVertex> list;
  for (size_t k = 0; k < given.size(); ++k) {
    const std::string item = what + "[" + std::to_string(k) + "]";
    // Only the length of a real sequence decides between two and three values; a string counts as
    // size 0, so that "abc" is not taken for three values. Whatever is not a wanted triple is
    // asked for as a pair, and realTuple then refuses a wrong length: (1, 2, 3, 4) fails for a
    // river, and (1, 2, 3) fails for a line that takes no heads.
    const size_t size = py::isinstance<py::sequence>(given[k]) && !py::isinstance<py::str>(given[k])
                            ? py::len(given[k])
                            : 0;
    const std::vector<float> v = realTuple(given[k], withHeads && size == 3 ? 3 : 2, item,
                                           withHeads ? "(x, y) or (x, y, head)" : "(x, y)");
    list.push_back({v[0], v[1], v.size() == 3 ? v[2] : 0.0f});
  }
  return list;
}

// Heads from `head` (a number or one per vertex) or from the vertices' third values.
void setHeads(std::vector<ElementVertex>& vertices, const py::object& head, const py::object& given) {
  // Without head= the third values read by vertexList are already in place, so this branch only
  // checks that each point did have one. Otherwise the 0 stored for a missing head would pass as a
  // real head of 0 m.
  if (head.is_none()) {
    for (size_t k = 0; k < vertices.size(); ++k)
      if (py::len(items(given, "vertices", "")[k]) != 3)
        throw py::value_error("head: give a head for every vertex, as head= or as (x, y, head)");
    return;
  }
  // Array types can pass PyNumber_Check as well, so a value that is also a sequence goes on to the
  // one-per-vertex branch. A single number is spread over all vertices and replaces third values
  // given with the points, as a list of heads does too.
  if (PyNumber_Check(head.ptr()) && !py::isinstance<py::sequence>(head)) {
    const float h = storedReal(head, "head");
    for (ElementVertex& v : vertices) v.head = h;
    return;
  }
  const std::vector<py::object> heads = items(head, "head", "a number or one per vertex");
  // The counts must match exactly before the loop below indexes heads by vertex. Three vertices
  // with two heads are refused instead of leaving the last one without a value.
  if (heads.size() != vertices.size())
    throw py::value_error("head: expected a number or " + std::to_string(vertices.size()) +
                          " numbers, one per vertex, got " + std::to_string(heads.size()));
  for (size_t k = 0; k < vertices.size(); ++k) vertices[k].head = storedReal(heads[k], "head[" + std::to_string(k) + "]");
}

// The shared path of the line elements: convert the arguments, append the line to a copy of the
// plan's elements and hand the copy to store. Since only the copy is changed, a conversion error
// at any argument leaves the problem untouched. Arguments given as None leave the field at
// LineElement's default.
void addLine(ProblemHolder& self, const char* call, LineElementKind kind, const py::object& vertices,
             const py::object& head, const py::object& resistance, const py::object& width, const py::object& rate,
             const py::object& name) {
  requirePlan(self, call);
  LineElement line;
  line.kind = kind;
  // Only rivers and drains have heads at their vertices. For the other kinds the points must be
  // plain pairs, and setHeads is skipped, so their vertex heads stay 0.
  const bool heads = kind == LineElementKind::river || kind == LineElementKind::drain;
  line.vertices = vertexList(vertices, "vertices", heads);
  if (heads) setHeads(line.vertices, head, vertices);
  if (!resistance.is_none()) line.resistance = storedReal(resistance, "resistance");
  if (!width.is_none()) line.width = storedReal(width, "width");
  // The sign turns here: Python's rate is negative for extraction, while the stored discharge is
  // positive out of the aquifer. A rate of -2 is stored as 2. Code that reads the field back for
  // Python has to turn it again.
  if (!rate.is_none()) line.dischargePerLength = -storedReal(rate, "rate");
  line.name = text(name, "name");
  PlanElements candidate = self.state.problem.elements;
  candidate.lines.push_back(std::move(line));
  store(self, call, candidate, self.state.problem.wells);
}

// The shared path of the area elements. The element arrives by value with the properties of its
// kind already set by the caller; this adds the kind, the outline and the name, and stores it by
// way of a copy of the plan's elements.
void addArea(ProblemHolder& self, const char* call, AreaElementKind kind, const py::object& area,
             const py::object& radius, AreaElement element, const py::object& name) {
  requirePlan(self, call);
  element.kind = kind;
  // The presence of radius decides how area is read: with it, one (x, y) that becomes the single
  // vertex of a circle, without it, the list of a polygon's corners. A polygon passed along with
  // radius= is refused by realTuple, as it expects exactly two numbers.
  if (!radius.is_none()) {
    const std::vector<float> centre = realTuple(area, 2, "area", "the circle's centre (x, y) with radius=");
    element.vertices = {{centre[0], centre[1], 0.0f}};
    element.radius = storedReal(radius, "radius");
    // Checked here and not left to the rules in store, so the message names radius directly. A
    // radius of 0 is refused along with negative ones.
    if (!(element.radius > 0.0f)) throw py::value_error(std::string(call) + ": radius: must be a length above 0");
  } else {
    element.vertices = vertexList(area, "area", false);
  }
  element.name = text(name, "name");
  PlanElements candidate = self.state.problem.elements;
  candidate.areas.push_back(std::move(element));
  store(self, call, candidate, self.state.problem.wells);
}

}  // namespace

// Solves at most once between changes: the model is kept in the holder, and later callers share it
// until parametersChanged drops it. Callers get a shared pointer, so a model they hold stays alive
// even if the holder lets go of it. A refusal or an interruption throws before the holder is
// written, so nothing half done is kept.
std::shared_ptr<const PlanModel> solvedModel(ProblemHolder& self) {
  if (self.solved) return self.solved;
  requirePlan(self, "solve");
  if (!planHasElements(self.state.problem)) throw Refused("solve: the plan has no elements to solve");
  // The rules run again on the whole plan, this time with the third argument at its default where
  // store passes false. Passing store is therefore no promise that this check passes as well. The
  // place is numbered in the written order, the order in which Python sees the elements.
  if (const std::optional<ElementRefusal> refusal = planElementsRefusal(self.state.problem.elements, self.state.problem.wells)) {
    const ElementsFile order = writtenOrder(self.state.problem.wells, self.state.problem.elements);
    throw Refused(pythonPlace(describeRefusal(*refusal, order)));
  }
  std::atomic<bool> cancel{false};
  // The solve works on a copy of its own. The GIL is released meanwhile, so another Python thread
  // could change the holder's problem during the calculation.
  const ProblemDefinition problem = self.state.problem;
  auto outcome = interruptibly(cancel, [&problem] { return PlanModel::solve(problem); });
  // The outcome holds either the program's message or the model. The message is tested first,
  // because std::get for the model would throw std::bad_variant_access on a refusal.
  if (auto* why = std::get_if<std::string>(&outcome)) throw Refused(pythonNames(*why));
  self.solved = std::make_shared<const PlanModel>(std::get<PlanModel>(std::move(outcome)));
  return self.solved;
}

namespace {

// Reads self.solved and does not call solvedModel, so looking at the elements never starts a
// calculation. Without a solved model the writer gets a null pointer and the discharges come out
// as None.
py::object elementList(const ProblemHolder& self) {
  PlanElements shown = self.state.problem.elements;
  // Zeroed in the copy only; the problem keeps its origin. The writer would otherwise add it to
  // the coordinates, and the objects would no longer agree with the values given to add_river and
  // the like.
  shown.originX = 0.0;  // the objects are in the model's coordinates
  shown.originY = 0.0;
  std::optional<SolvedElementValues> solved;
  if (self.solved)
    solved = analysis::solvedElementValues(analysis::elementDischarges(*self.solved), self.state.problem);
  const std::string json = elementsGeoJson(self.state.problem.wells, shown, solved ? &*solved : nullptr);
  return py::module_::import("quorlan._elements").attr("elements_of")(json);
}

// A path as Python gives it: str or os.PathLike.
std::string pathText(const py::object& path) {
  // os.fspath takes str, bytes and path objects and raises TypeError itself for anything else, so
  // bytes is the one result left to refuse here.
  const py::object text = py::module_::import("os").attr("fspath")(path);
  if (!py::isinstance<py::str>(text)) throw py::type_error("path: expected str or os.PathLike, got bytes");
  std::string result = text.cast<std::string>();
  if (result.empty()) throw py::value_error("path: empty file name");
  return result;
}

// Python picks the subclass of OSError from errno, so ENOENT arrives as FileNotFoundError and
// EISDIR as IsADirectoryError, each with the path as its filename. error_already_set then carries
// the Python error out through the C++ frames.
[[noreturn]] void raiseFileError(int code, const std::string& path) {
  errno = code;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

py::object optionalPoint(float x, float y) {
  return py::make_tuple(x, y);
}

}  // namespace

void bindElements(py::class_<ProblemHolder>& problem) {
  problem
      .def(
          "add_well",
          [](ProblemHolder& self, const py::object& x, const py::object& y, const py::object& rate,
             const py::object& name) {
            requirePlan(self, "add_well");
            std::vector<Well> wells = self.state.problem.wells;
            // Tested before the new well is appended, so a plan already holding kMaxWells wells is
            // refused and one with a well fewer can still take one.
            if (wells.size() >= static_cast<size_t>(limits::kMaxWells))
              throw py::value_error("add_well: at most " + std::to_string(limits::kMaxWells) + " wells");
            wells.push_back({storedReal(x, "x"), storedReal(y, "y"), storedReal(rate, "rate")});
            PlanElements candidate = self.state.problem.elements;
            const std::string given = text(name, "name");
            if (!given.empty()) {
              // wellNames may be shorter than the list of wells, as unnamed wells add nothing to
              // it. Growing it to the new count fills the gap with empty names and keeps names and
              // wells in step: after three unnamed wells, a fourth called "P4" gives three empty
              // names and then "P4".
              candidate.wellNames.resize(wells.size());
              candidate.wellNames.back() = given;
            }
            store(self, "add_well", candidate, wells);
          },
          py::arg("x"), py::arg("y"), py::arg("rate"), py::kw_only(), py::arg("name") = py::none(), R"doc(
Adds a well of given rate (m³/day, negative extracts, as in Problem.wells) at (x, y).
)doc")
      .def(
          "add_head_well",
          [](ProblemHolder& self, const py::object& x, const py::object& y, const py::object& radius,
             const py::object& head, const py::object& name) {
            requirePlan(self, "add_head_well");
            PlanElements candidate = self.state.problem.elements;
            // The values are converted from left to right, as a braced list guarantees, so the
            // first bad argument in the order of the signature is the one reported.
            candidate.headWells.push_back({storedReal(x, "x"), storedReal(y, "y"), storedReal(radius, "radius"),
                                           storedReal(head, "head"), text(name, "name")});
            store(self, "add_head_well", candidate, self.state.problem.wells);
          },
          py::arg("x"), py::arg("y"), py::arg("radius"), py::arg("head"), py::kw_only(),
          py::arg("name") = py::none(), R"doc(
Adds a well whose head (m) at its radius (m) is given; solve() finds its rate.
)doc")
      .def(
          "add_river",
          [](ProblemHolder& self, const py::object& vertices, const py::object& head, const py::object& resistance,
             const py::object& width, const py::object& name) {
            addLine(self, "add_river", LineElementKind::river, vertices, head, resistance, width, py::none(), name);
          },
          py::arg("vertices"), py::arg("head") = py::none(), py::kw_only(), py::arg("resistance") = py::none(),
          py::arg("width") = py::none(), py::arg("name") = py::none(), R"doc(
Adds a river string through the vertices, (x, y) or (x, y, head); head (m) is one
number for every vertex or one per vertex, linear along each segment. resistance:
the bed's, in days; width: the bed's, in m.
)doc")
      .def(
          "add_drain",
          [](ProblemHolder& self, const py::object& vertices, const py::object& head, const py::object& resistance,
             const py::object& width, const py::object& name) {
            addLine(self, "add_drain", LineElementKind::drain, vertices, head, resistance, width, py::none(), name);
          },
          py::arg("vertices"), py::arg("head") = py::none(), py::kw_only(), py::arg("resistance") = py::none(),
          py::arg("width") = py::none(), py::arg("name") = py::none(), R"doc(
Adds a drain, as add_river: it takes water only where the aquifer stands above it.
)doc")
      .def(
          "add_line_sink",
          [](ProblemHolder& self, const py::object& vertices, const py::object& rate, const py::object& name) {
            addLine(self, "add_line_sink", LineElementKind::lineSink, vertices, py::none(), py::none(), py::none(),
                    rate, name);
          },
          py::arg("vertices"), py::arg("rate"), py::kw_only(), py::arg("name") = py::none(), R"doc(
Adds a line of given discharge through the vertices (x, y): rate in m²/day per
metre of line, negative extracts.
)doc")
      .def(
          "add_wall",
          [](ProblemHolder& self, const py::object& vertices, const py::object& resistance, const py::object& name) {
            // The kind follows from whether resistance was given, not from its value: resistance=0
            // still makes a leaky wall, and the rules in store decide whether that value is taken.
            addLine(self, "add_wall", resistance.is_none() ? LineElementKind::wall : LineElementKind::leakyWall, vertices, py::none(),
                    resistance, py::none(), py::none(), name);
          },
          py::arg("vertices"), py::kw_only(), py::arg("resistance") = py::none(), py::arg("name") = py::none(),
          R"doc(
Adds a wall through the vertices (x, y): impermeable, or leaky with a resistance
in days.
)doc")
      .def(
          "add_recharge",
          [](ProblemHolder& self, const py::object& area, const py::object& rate, const py::object& radius,
             const py::object& name) {
            // Only the rate is set here; the fields that belong to an inhomogeneity stay at their
            // defaults. addArea fills in the outline and the kind.
            AreaElement element;
            element.rate = storedReal(rate, "rate");
            addArea(self, "add_recharge", AreaElementKind::recharge, area, radius, element, name);
          },
          py::arg("area"), py::arg("rate"), py::kw_only(), py::arg("radius") = py::none(),
          py::arg("name") = py::none(), R"doc(
Adds recharge (rate in m/day, positive into the aquifer) over a polygon, area a
list of (x, y), or over a circle, area its centre (x, y) with radius= in m.
Problem.uniform_recharge is the recharge over the whole model.
)doc")
      .def(
          "add_inhomogeneity",
          [](ProblemHolder& self, const py::object& area, const py::object& conductivity, const py::object& radius,
             const py::object& thickness, const py::object& base, const py::object& porosity,
             const py::object& name) {
            AreaElement element;
            element.conductivity = storedReal(conductivity, "conductivity");
            // Each property left out keeps AreaElement's default, which stands for the aquifer's
            // own value. An explicit 0 is stored as a given value and is not the same as leaving
            // it out.
            if (!thickness.is_none()) element.thickness = storedReal(thickness, "thickness");
            if (!base.is_none()) element.base = storedReal(base, "base");
            if (!porosity.is_none()) element.porosity = storedReal(porosity, "porosity");
            addArea(self, "add_inhomogeneity", AreaElementKind::inhomogeneity, area, radius, element, name);
          },
          py::arg("area"), py::arg("conductivity"), py::kw_only(), py::arg("radius") = py::none(),
          py::arg("thickness") = py::none(), py::arg("base") = py::none(), py::arg("porosity") = py::none(),
          py::arg("name") = py::none(), R"doc(
Adds an area of its own conductivity (m/day), a polygon or a circle as in
add_recharge; thickness (confined) or base (unconfined) in m and porosity, left
out, are the aquifer's.
)doc")
      .def(
          "set_boundary",
          [](ProblemHolder& self, const py::object& start, const py::object& end, const std::string& condition,
             const py::object& head, bool second) {
            requirePlan(self, "set_boundary");
            PlanElements candidate = self.state.problem.elements;
            // With start None the other arguments are not looked at, and both boundaries go,
            // whatever second says.
            if (start.is_none()) {
              candidate.boundaries.clear();
            } else {
              const std::vector<float> a = realTuple(start, 2, "start", "(x, y)");
              const std::vector<float> b = realTuple(end, 2, "end", "(x, y)");
              StraightBoundary line{a[0], a[1], b[0], b[1]};
              // The 'noflow' condition sets nothing, since it relies on StraightBoundary's
              // default, and a head given with it is ignored. Any spelling other than the two is
              // refused before the list of boundaries is changed.
              if (condition == "head") {
                if (head.is_none()) throw py::value_error("set_boundary: head: a boundary of constant head needs head=");
                line.condition = BoundaryCondition::head;
                line.head = storedReal(head, "head");
              } else if (condition != "noflow") {
                throw py::value_error("set_boundary: condition: expected 'noflow' or 'head', got '" + condition + "'");
              }
              if (second) {
                if (candidate.boundaries.empty())
                  throw py::value_error("set_boundary: second: set the first boundary before the second");
                // Cutting the list to the first boundary before the push makes a repeated
                // second=True replace the second one instead of adding a third. Setting the first
                // boundary clears the list, so it removes an existing second one too, which must
                // then be set again. The list never grows past two this way.
                candidate.boundaries.resize(1);
              } else {
                candidate.boundaries.clear();
              }
              candidate.boundaries.push_back(line);
            }
            store(self, "set_boundary", candidate, self.state.problem.wells);
          },
          py::arg("start"), py::arg("end") = py::none(), py::arg("condition") = "noflow", py::kw_only(),
          py::arg("head") = py::none(), py::arg("second") = false, R"doc(
Sets the straight boundary through start and end, (x, y) each, the aquifer on its
left: condition 'noflow' or 'head' (head= in m). second=True sets a second one,
perpendicular to the first; set_boundary(None) removes both.
)doc")
      .def_property(
          "reference",
          [](const ProblemHolder& self) -> py::object {
            const ReferencePoint& r = self.state.problem.elements.reference;
            // The coordinates of an absent point are not shown as zeros: present decides, and the
            // property reads as None. Assigning None resets the whole point below.
            if (!r.present) return py::none();
            return py::make_tuple(r.x, r.y, r.head);
          },
          [](ProblemHolder& self, const py::object& value) {
            requirePlan(self, "reference");
            PlanElements candidate = self.state.problem.elements;
            if (value.is_none()) {
              candidate.reference = {};
            } else {
              const std::vector<float> v = realTuple(value, 3, "reference", "(x, y, head)");
              candidate.reference = {true, v[0], v[1], v[2]};
            }
            store(self, "reference", candidate, self.state.problem.wells);
          },
          "The reference point (x, y, head in m) that fixes the potential's constant, or None.")
      .def_property(
          "aquifer",
          [](const ProblemHolder& self) {
            return self.state.problem.elements.aquifer.type == AquiferType::unconfined ? "unconfined" : "confined";
          },
          [](ProblemHolder& self, const std::string& type) {
            requirePlan(self, "aquifer");
            PlanElements candidate = self.state.problem.elements;
            if (type == "confined")
              candidate.aquifer.type = AquiferType::confined;
            else if (type == "unconfined")
              candidate.aquifer.type = AquiferType::unconfined;
            else
              throw py::value_error("aquifer: expected 'confined' or 'unconfined', got '" + type + "'");
            // Like the other setters, this goes through store, so changing the type checks the
            // existing elements against it. If one of them does not fit, the assignment raises
            // ValueError and the old type stays.
            store(self, "aquifer", candidate, self.state.problem.wells);
          },
          "'confined' (aquifer_thickness and hydraulic_conductivity; unconfined where the head falls below its\n"
          "top) or 'unconfined' (over aquifer_base).")
      .def_property(
          "aquifer_base", [](const ProblemHolder& self) { return self.state.problem.elements.aquifer.base; },
          [](ProblemHolder& self, const py::object& value) {
            requirePlan(self, "aquifer_base");
            PlanElements candidate = self.state.problem.elements;
            // A plain assignment in Python still drops the results and the solved model, by way of
            // store, even when the value is the same as before.
            candidate.aquifer.base = storedReal(value, "aquifer_base");
            store(self, "aquifer_base", candidate, self.state.problem.wells);
          },
          "The aquifer's base elevation in m (its top is the base plus aquifer_thickness when confined).")
      .def_property(
          "uniform_recharge", [](const ProblemHolder& self) { return self.state.problem.elements.uniformRecharge; },
          [](ProblemHolder& self, const py::object& value) {
            requirePlan(self, "uniform_recharge");
            PlanElements candidate = self.state.problem.elements;
            candidate.uniformRecharge = storedReal(value, "uniform_recharge");
            store(self, "uniform_recharge", candidate, self.state.problem.wells);
          },
          "Recharge over the whole model in m/day (positive into the aquifer), centred at recharge_center.")
      .def_property(
          "recharge_center",
          [](const ProblemHolder& self) {
            return optionalPoint(self.state.problem.elements.rechargeCentreX,
                                 self.state.problem.elements.rechargeCentreY);
          },
          [](ProblemHolder& self, const py::object& value) {
            requirePlan(self, "recharge_center");
            const std::vector<float> v = realTuple(value, 2, "recharge_center", "(x, y)");
            PlanElements candidate = self.state.problem.elements;
            candidate.rechargeCentreX = v[0];
            candidate.rechargeCentreY = v[1];
            store(self, "recharge_center", candidate, self.state.problem.wells);
          },
          "The point (x, y) the uniform recharge is centred at.")
      .def_property(
          "origin",
          [](const ProblemHolder& self) {
            return py::make_tuple(self.state.problem.elements.originX, self.state.problem.elements.originY);
          },
          [](ProblemHolder& self, const py::object& value) {
            requirePlan(self, "origin");
            // Read with items and py::float_ instead of realTuple, because realTuple gives single
            // precision. Projected metres need more: near 5200000 neighbouring floats are 0.5
            // apart, so 5200000.25 would be stored as 5200000.
            const std::vector<py::object> xy = items(value, "origin", "(x, y)");
            if (xy.size() != 2) throw py::value_error("origin: expected (x, y) in projected metres");
            PlanElements candidate = self.state.problem.elements;
            candidate.originX = py::float_(xy[0]);
            candidate.originY = py::float_(xy[1]);
            store(self, "origin", candidate, self.state.problem.wells);
          },
          "The model origin (x, y) in projected metres: read_elements and write_elements subtract and add it in\n"
          "double precision; every other coordinate is relative to it.")
      .def_property_readonly(
          "elements", &elementList,
          "The wells and elements as typed objects (quorlan.Well, River, ...), in the order write_elements\n"
          "writes them; each has its discharge (m³/day out of the aquifer) once solved, else None.")
      .def(
          "clear_elements",
          [](ProblemHolder& self) {
            // PlanElements also holds the well names, the boundaries, the reference, the uniform
            // recharge and the origin, so these return to their defaults as well. The wells
            // themselves are in problem.wells and stay. This does not go through store, so the
            // results have to be dropped by the call that follows.
            self.state.problem.elements = PlanElements{};
            parametersChanged(self);
          },
          "Removes every element but the wells of given rate (and their names), the aquifer settings included.")
      .def(
          "solve",
          [](ProblemHolder& self) {
            // Must come first: it fills self.solved, from which elementList takes the discharges.
            // A second solve() without a change between returns the same discharges without
            // calculating again.
            solvedModel(self);
            return elementList(self);
          },
          R"doc(
Solves the elements' unknown strengths together (without a grid) and returns
Problem.elements with their discharges. Raises Refused with the program's message
(a model with heads and no reference, a system that cannot be solved, a drain that
does not settle); the GIL is released meanwhile.
)doc")
      .def(
          "plan_budget",
          [](ProblemHolder& self) {
            // The shared pointer is held for the whole call, so the model outlives the budget
            // calculation even if another thread changes a parameter while it runs and the holder
            // drops its own.
            const std::shared_ptr<const PlanModel> model = solvedModel(self);
            const analysis::ElementsField field(self.state.problem, model);
            std::atomic<bool> cancel{false};
            const analysis::PlanBudget b = interruptibly(cancel, [&field] { return analysis::planBudget(field); });
            py::list elements;
            for (const analysis::ElementDischarge& d : b.elements) {
              py::dict e;
              e["element"] = d.element;
              e["name"] = d.name;
              e["discharge"] = d.discharge;
              e["within_plan"] = d.withinPlan;
              e["parts"] = d.parts;
              elements.append(e);
            }
            py::dict totals;
            // Keyed by the kind's name, so a kind is looked up directly, as in totals["river"].
            // The edges below stay a list of (name, outflow) pairs, which keeps their order and
            // allows a name to occur twice.
            for (const analysis::DischargeTotal& t : b.totals) totals[py::str(t.element)] = t.discharge;
            py::list edges;
            for (const analysis::PlanEdgeFlow& e : b.edges) edges.append(py::make_tuple(e.name, e.outflow));
            py::dict out;
            out["elements"] = elements;
            out["totals"] = totals;
            out["edges"] = edges;
            out["elements_inside"] = b.elementsInside;
            out["edge_inflow"] = b.edgeInflow;
            out["imbalance"] = b.imbalance;
            out["every_element_inside"] = b.everyElementInside;
            return out;
          },
          R"doc(
The plan's water budget, as the summary's planBudget (m³/day taken out of the
aquifer): a dict of "elements" (each a dict of element, name, discharge, its share
within_plan and its parts, a line's segments), "totals" by kind, "edges" (name and
outflow of each stretch of the plan's outline), "elements_inside", "edge_inflow"
and "imbalance" (edge_inflow less elements_inside: zero in steady flow), and
"every_element_inside". Solves first; raises Refused as solve() does.
)doc")
      .def(
          "read_elements",
          [](ProblemHolder& self, const py::object& given) {
            requirePlan(self, "read_elements");
            const std::string path = pathText(given);
            std::error_code ignored;
            // Tested before the reader opens the file, so that a wrong path raises the usual
            // Python file errors and Refused is left for bad content. The error_code overloads do
            // not throw; a path that cannot be examined counts as not existing.
            if (!std::filesystem::exists(path, ignored)) raiseFileError(ENOENT, path);
            if (std::filesystem::is_directory(path, ignored)) raiseFileError(EISDIR, path);
            auto read = readElementsGeoJsonFile(path);
            // Everything that can refuse the file happens before the first assignment below, so
            // the wells and elements in the holder are still the old ones when this throws.
            if (auto* error = std::get_if<std::string>(&read)) throw Refused(*error);
            const ElementsFile& file = std::get<ElementsFile>(read);
            // Does not go through store, whose index handling expects one appended well. Here the
            // whole list is replaced, so givenIndex is rebuilt from scratch: three wells in the
            // file give 0, 1, 2, the order of the file being the order as given.
            replaceWells(self.state, file.wells);
            self.state.problem.elements = file.elements;
            self.givenIndex.clear();
            for (size_t k = 0; k < file.wells.size(); ++k) self.givenIndex.push_back(static_cast<int32_t>(k));
            parametersChanged(self);
          },
          py::arg("path"), R"doc(
Reads the wells and elements from a GeoJSON FeatureCollection, as the batch
command's --elements: they replace the problem's. Raises Refused with one line
naming the feature and the property for a bad file; the problem is then unchanged.
)doc")
      .def(
          "write_elements",
          [](ProblemHolder& self, const py::object& given) {
            const std::string path = pathText(given);
            std::optional<SolvedElementValues> solved;
            // A plan with wells alone has nothing to solve, and solvedModel would refuse it, so it
            // is written without solved values. With elements, a refusal is raised here, before
            // the file is touched.
            if (planHasElements(self.state.problem))
              solved = analysis::solvedElementValues(analysis::elementDischarges(*solvedModel(self)), self.state.problem);
            // The elements are passed with their real origin, unlike in elementList, so the writer
            // can add it to the coordinates. The text is complete in memory before saving starts.
            const std::string json =
                elementsGeoJson(self.state.problem.wells, self.state.problem.elements, solved ? &*solved : nullptr);
            if (auto error = saveFileAtomically(path, [&json](std::ostream& out) {
                  // The stream's state is returned so that a failed write, such as on a full disk,
                  // reaches saveFileAtomically as a failure. Its message then becomes an OSError
                  // without an errno, since only a text is at hand.
                  out << json;
                  return static_cast<bool>(out);
                })) {
              PyErr_SetString(PyExc_OSError, error->c_str());
              throw py::error_already_set();
            }
          },
          py::arg("path"), R"doc(
Writes the wells and elements as GeoJSON, as the batch command's --write-elements:
solved first when the plan has elements, every feature then with its discharge.
)doc");
}

}  // namespace quorlan::python

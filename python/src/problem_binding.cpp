/*
 * Makes the Python class Problem around a ProblemHolder and runs its calculation. Assigned values
 * are first converted and checked in full, then stored, and then parametersChanged drops the
 * results that no longer fit. A calculation works on a copy of the state and puts it in place only
 * after the progress callback's failure and the refusal have been ruled out. Because it may
 * reorder the wells, givenIndex runs parallel to the stored wells and leads each back to its place
 * in the list the user gave.
 */
#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "forms/parameter_forms.h"
#include "interruptible.h"
#include "model/limits.h"
#include "model/named_fields.h"
#include "model/problem_kind.h"
#include "model/problem_lists.h"
#include "solvers/calculate.h"

namespace quorlan::python {

namespace {

constexpr int kMaxThreads = 256;

// Shared by the constructor and the problem_type setter, so both refuse an unknown name with the
// same ValueError.
int32_t problemTypeFromName(const std::string& name) {
  const ProblemKindInfo* info = problemKindNamed(name);
  if (info == nullptr)
    throw py::value_error("problem_type: expected 'single', 'multiple', 'layered' or 'wells', got '" + name +
                          "'");
  return static_cast<int32_t>(info->kind);
}

}  // namespace

// An iterator's items live only as long as someone holds them.
std::vector<py::object> items(const py::handle& list, const std::string& what, const std::string& shape) {
  // A string is iterable too, but is refused here, as its characters would otherwise be taken for
  // items and fail later with a less clear message.
  if (!py::isinstance<py::iterable>(list) || py::isinstance<py::str>(list))
    throw py::type_error(what + ": expected an iterable of " + shape + ", got " +
                         std::string(py::str(py::type::of(list).attr("__name__"))));
  std::vector<py::object> result;
  // Borrowing adds a reference, so the item outlives the loop's handle. Draining the iterable into
  // a vector also lets a generator be counted before its items are converted.
  for (const py::handle item : list) result.push_back(py::reinterpret_borrow<py::object>(item));
  return result;
}

namespace {

// Builds the whole list before the caller stores it, so one bad item raises and leaves the problem
// as it was. The item's index goes into the message, as in wells[2].
std::vector<Well> wellsFrom(const py::object& list) {
  const std::vector<py::object> given = items(list, "wells", "(x, y, rate)");
  // The count is checked before the items are converted, so a list that is too long is refused for
  // its length and not for a bad item in it.
  if (given.size() > static_cast<size_t>(limits::kMaxWells))
    throw py::value_error("wells: at most " + std::to_string(limits::kMaxWells) + " wells, got " +
                          std::to_string(given.size()));
  std::vector<Well> wells;
  for (size_t k = 0; k < given.size(); ++k) {
    const std::vector<float> v = realTuple(given[k], 3, "wells[" + std::to_string(k) + "]", "(x, y, rate)");
    wells.push_back({v[0], v[1], v[2]});
  }
  return wells;
}

// Works as wellsFrom does, except that an empty list is refused: the water table needs a segment,
// while a plan may have no wells.
std::vector<Segment> segmentsFrom(const py::object& list) {
  const std::vector<py::object> given = items(list, "segments", "(x_end, slope)");
  if (given.empty()) throw py::value_error("segments: the water table needs at least one segment");
  if (given.size() > static_cast<size_t>(limits::kMaxSegments))
    throw py::value_error("segments: at most " + std::to_string(limits::kMaxSegments) + " segments, got " +
                          std::to_string(given.size()));
  std::vector<Segment> segments;
  for (size_t k = 0; k < given.size(); ++k) {
    const std::vector<float> v =
        realTuple(given[k], 2, "segments[" + std::to_string(k) + "]", "(x_end, slope)");
    segments.push_back({v[0], v[1]});
  }
  return segments;
}

// The mapping for wells that still stand as they were given: three wells give {0, 1, 2}.
std::vector<int32_t> identityOrder(size_t count) {
  std::vector<int32_t> order(count);
  for (size_t k = 0; k < count; ++k) order[k] = static_cast<int32_t>(k);
  return order;
}

// The given indices after the calculation stored the wells in `order` (its
// wellOrder; empty when it kept them as they were).
std::vector<int32_t> followedOrder(std::vector<int32_t> given, size_t wells,
                                   const std::vector<int32_t>& order) {
  // A mapping of another length does not belong to these wells, so the stored order is taken as
  // the given one.
  if (given.size() != wells) given = identityOrder(wells);
  if (order.size() != given.size()) return given;
  std::vector<int32_t> followed(order.size());
  // order[k] is the old place of the well now at k. With given {2, 0, 1} and order {1, 2, 0}, the
  // result is {given[1], given[2], given[0]} = {0, 1, 2}.
  for (size_t k = 0; k < order.size(); ++k) followed[k] = given[static_cast<size_t>(order[k])];
  return followed;
}

// Without a number, or with None, the result is 0, which leaves the choice to the calculation. An
// explicit 0 is refused, so a caller cannot pass that value by accident.
int threadCount(const std::optional<py::object>& threads) {
  if (!threads || threads->is_none()) return 0;
  const long long count = storedInteger(*threads, "threads");
  if (count < 1 || count > kMaxThreads)
    throw py::value_error("threads: expected an integer from 1 to " + std::to_string(kMaxThreads) +
                          " or None, got " + std::to_string(count));
  return static_cast<int>(count);
}

// Forwards the calculation's progress from its worker threads to a Python callable,
// one call at a time under the GIL. An exception in the callable stops the
// calculation and is raised again once it has ended.
class ProgressForwarder {
 public:
  // Keeps a reference to the flag, which therefore has to outlive this object.
  ProgressForwarder(py::function callback, std::atomic<bool>& cancel)
      : callback_(std::move(callback)), cancel_(cancel) {}
  // Dropping Python references needs the GIL, and the members are destroyed only after this body
  // has given it up again. Both are therefore emptied here, while it is held.
  ~ProgressForwarder() {
    py::gil_scoped_acquire gil;
    callback_ = py::function();
    error_.reset();
  }

  // Called on the calculation's threads, where no Python caller could receive an exception;
  // failures are kept for raiseIfFailed instead.
  void report(double fraction) noexcept {
    // Once stopped, a thread returns without waiting for the GIL. One already waiting for it may
    // still call the callback once more.
    if (cancel_.load()) return;
    py::gil_scoped_acquire gil;
    try {
      callback_(fraction);
    } catch (py::error_already_set& failure) {
      // Only the first exception is kept. The GIL held here also guards error_ against other
      // threads reporting at the same time.
      if (!error_) error_.emplace(std::move(failure));
      cancel_.store(true);
    } catch (...) {
      // A failure that is no Python exception leaves error_ empty; the set flag alone tells
      // raiseIfFailed about it.
      cancel_.store(true);
    }
  }

  // Raises the callable's exception, if it raised one; needs the GIL.
  void raiseIfFailed() {
    if (error_) {
      py::error_already_set failure = std::move(*error_);
      error_.reset();
      throw failure;
    }
    // Reached when the flag is set but no Python exception was stored. Ctrl-C sets the same flag,
    // but interruptibly raises in that case, so control does not get here.
    if (cancel_.load()) throw py::value_error("progress: the callback failed and stopped the calculation");
  }

 private:
  py::function callback_;
  // Written and read under the GIL only.
  std::optional<py::error_already_set> error_;
  std::atomic<bool>& cancel_;
};

// Converts the options, calculates on a copy, then checks for failures before it touches the
// problem. The order of these checks decides which error the caller sees and that a stopped
// calculation is not stored.
py::object calculateProblem(ProblemHolder& self, const std::optional<py::object>& threads,
                            const std::optional<py::function>& progress) {
  CalculationOptions options;
  options.threads = threadCount(threads);
  std::atomic<bool> cancel{false};
  // One flag with two writers: interruptibly sets it for a signal, the forwarder for a failed
  // callback. The calculation reads it through this pointer.
  options.cancel = &cancel;
  // Declared after `cancel`, so it is destroyed first and its reference stays valid.
  std::optional<ProgressForwarder> forwarder;
  if (progress && !progress->is_none()) {
    forwarder.emplace(*progress, cancel);
    // Capturing by reference holds because interruptibly returns or raises only after the work has
    // ended, so no thread calls this after the forwarder is gone.
    options.progress = [&forwarder](double fraction) { forwarder->report(fraction); };
  }
  // The calculation runs on a copy without the GIL, so other Python threads go on
  // and may even change this problem meanwhile; the copy replaces it at the end.
  ProblemState work = self.state;
  std::vector<int32_t> order;
  const std::optional<std::string> refusal =
      interruptibly(cancel, [&work, &options, &order] { return calculate(work, options, &order); });
  // Comes before the refusal and before the state is replaced: the caller gets the callback's own
  // exception, and the partial work is thrown away with the copy.
  if (forwarder) forwarder->raiseIfFailed();
  if (refusal) throw Refused(pythonNames(*refusal));
  // Builds on the earlier mapping, so after several calculations an index still leads to the list
  // as it was assigned.
  self.givenIndex = followedOrder(self.givenIndex, self.state.problem.wells.size(), order);
  self.state = std::move(work);
  self.result = currentResult(self.state);
  if (!self.result) throw Refused("the calculation left no results that can be read");
  return makeResult(self.result);
}

// Makes a new list on each read, so appending to problem.wells changes nothing; a whole list has
// to be assigned.
py::list wellList(const ProblemHolder& self) {
  py::list list;
  for (const Well& well : self.state.problem.wells) list.append(py::make_tuple(well.x, well.y, well.rate));
  return list;
}

// A new list on each read, as for the wells.
py::list segmentList(const ProblemHolder& self) {
  py::list list;
  for (const Segment& segment : self.state.problem.segments)
    list.append(py::make_tuple(segment.xEnd, segment.slope));
  return list;
}

// The kind, then its form's fields as keyword arguments, the wells or segments it
// uses, and whether results are current.
std::string problemRepr(const ProblemHolder& self) {
  const ProblemState& s = self.state;
  std::string text = "quorlan.Problem('" + problemTypeName(s.problem.problemType) + "'";
  // A type without a form shows no fields, only its name and what follows below.
  if (const std::optional<ParameterForm> form = formForProblemType(s.problem.problemType)) {
    ProblemState& state = const_cast<ProblemState&>(s);  // read through the shared table only
    std::string triple;
    for (const FieldSpec& field : formFields(*form)) {
      if (const int32_t* integer = integerFieldNamed(state, field.name)) {
        text += ", " + snakeCase(field.name) + "=" + std::to_string(*integer);
        continue;
      }
      const float* real = realFieldNamed(state, field.name);
      // A name that is neither an integer nor a real field is left out.
      if (real == nullptr) continue;
      const size_t bracket = field.name.find('[');
      if (bracket == std::string::npos) {
        text += ", " + snakeCase(field.name) + "=" + shortReal(*real);
      } else {
        // Gathers an indexed field into one tuple: a[0], a[1] and a[2], shown as 1, 2 and 3,
        // become ", a=(1, 2, 3)". The first element adds the name and the opening bracket, the
        // later ones a comma.
        triple += (triple.empty() ? ", " + snakeCase(field.name.substr(0, bracket)) + "=(" : ", ") +
                  shortReal(*real);
        // Index 2 closes the tuple, so the form has to list the three elements one after another
        // and in order.
        if (field.name.substr(bracket) == "[2]") {
          text += triple + ")";
          triple.clear();
        }
      }
    }
  }
  const ProblemKindInfo* info = problemKindInfo(s.problem.problemType);
  if (info != nullptr && info->plan)
    text +=
        ", " + std::to_string(s.problem.wells.size()) + (s.problem.wells.size() == 1 ? " well" : " wells");
  if (info != nullptr && info->kind == ProblemKind::layered)
    text += ", " + std::to_string(s.problem.segments.size()) +
            (s.problem.segments.size() == 1 ? " segment" : " segments");
  return text + (self.result ? ", calculated)" : ")");
}

}  // namespace

// Turns the index of a stored well into its place in the list the user gave: with givenIndex {2,
// 0, 1}, stored 0 gives 2. Negative input gives -1, and when the mapping does not match the wells
// the stored index comes back unchanged.
int32_t givenWellIndex(const ProblemHolder& holder, int32_t stored) {
  if (stored < 0) return -1;
  const size_t k = static_cast<size_t>(stored);
  return k < holder.givenIndex.size() && holder.givenIndex.size() == holder.state.problem.wells.size()
             ? holder.givenIndex[k]
             : stored;
}

// An unknown type gives its number as text, so messages and repr can still name it.
std::string problemTypeName(int32_t problemType) {
  const ProblemKindInfo* info = problemKindInfo(problemType);
  return info == nullptr ? std::to_string(problemType) : info->name;
}

// Has to follow each change of a parameter. It clears the readiness flags in the state as well as
// the holder's result and solved model, so neither can be used with parameters it was not made
// from.
void parametersChanged(ProblemHolder& holder) {
  holder.state.display.headReady.set(false);
  holder.state.display.psiReady.set(false);
  holder.result.reset();
  holder.solved.reset();
}

// Returns the class so that the other binding functions can add their members to it.
py::class_<ProblemHolder> bindProblem(py::module_& m) {
  py::class_<ProblemHolder> problem(m, "Problem", R"doc(
A groundwater flow problem: its parameters and, once calculated, its results.

A new problem holds the program's start values with the chosen problem type:
"single" (a single flow system under a sloping water table), "multiple" (nested
flow systems under a sinusoidal water table), "layered" (three layers under a
segmented water table) or "wells" (wells in a uniform flow, in plan).

Lengths are in metres, rates in cubic metres per day. Setting a parameter checks
it by the same rules as the batch command's --set and raises ValueError naming
the field and the rule; it also puts the last results out of date (result is
None until the next calculation).
)doc");
  problem
      .def(py::init([](const std::string& problemType, const py::kwargs& fields) {
             ProblemHolder holder;
             holder.state.problem.problemType = problemTypeFromName(problemType);
             // Without fields there is nothing to check, so the trip through a Python object is
             // skipped.
             if (fields.empty()) return holder;
             // Each field through its property, so it is checked as an assignment is.
             py::object problem = py::cast(holder);
             // Read from the class at run time, so the constructor accepts the same names that
             // `fields` lists. Wells and segments are properties of their own and are named apart.
             const py::tuple known = problem.attr("fields");
             for (const auto& [key, value] : fields) {
               const std::string name = py::str(key);
               bool settable = name == "wells" || name == "segments";
               for (const py::handle field : known)
                 settable = settable || py::str(field).cast<std::string>() == name;
               if (!settable)
                 throw py::type_error("Problem(): unknown field '" + name +
                                      "'; expected wells, segments or one of Problem.fields");
               // Fields are set in the order the caller wrote them. The first bad one raises, and
               // the half-filled object is dropped.
               problem.attr(key) = value;
             }
             return problem.cast<ProblemHolder>();
           }),
           py::arg("problem_type") = "wells", R"doc(
A problem of the given kind with the program's start values, then the given fields:
Problem("wells", nx=101, nz=101, wells=[(500, 500, -200)]). Each field is checked
as an assignment to it is; see Problem.fields for their names.
)doc")
      .def_property(
          "problem_type",
          [](const ProblemHolder& self) { return problemTypeName(self.state.problem.problemType); },
          [](ProblemHolder& self, const std::string& name) {
            // The name is looked up before the assignment, so an unknown one raises with type and
            // results untouched.
            self.state.problem.problemType = problemTypeFromName(name);
            parametersChanged(self);
          },
          "'single', 'multiple', 'layered' or 'wells'.")
      .def_property(
          "wells", &wellList,
          [](ProblemHolder& self, const py::object& list) {
            replaceWells(self.state, wellsFrom(list));
            // A new list starts a new mapping. It follows replaceWells because it needs the new
            // count.
            self.givenIndex = identityOrder(self.state.problem.wells.size());
            parametersChanged(self);
          },
          "The wells as a list of (x, y, rate) tuples; a positive rate injects, a negative one extracts.\n"
          "A calculation sorts them by y, as the program does.")
      .def_property(
          "segments", &segmentList,
          [](ProblemHolder& self, const py::object& list) {
            replaceSegments(self.state, segmentsFrom(list));
            parametersChanged(self);
          },
          "The water-table segments of the layered problem as (x_end, slope) tuples, at least one;\n"
          "the x_end of the last segment is not used.")
      .def("calculate", &calculateProblem, py::kw_only(), py::arg("threads") = py::none(),
           py::arg("progress") = py::none(), R"doc(
Calculates the flow net and returns its Result.

threads: the number of cores to use, None for all of them; the results are the
same bits for any number. progress: an optional callable taking the fraction
done (0 to 1); it is called from the calculation's threads, one call at a time,
and an exception it raises stops the calculation and is raised here.

The GIL is released while the calculation runs. The problem changes as the
program's calculation changes it (the wells sorted by y, the rows the layered and
wells layouts add). Raises quorlan.Refused, with the program's message, when the
parameters cannot be calculated; the problem is then unchanged.
)doc")
      .def_property_readonly(
          "result",
          [](const ProblemHolder& self) -> py::object {
            // Empty after parametersChanged, which is how an assignment makes this None.
            return self.result ? makeResult(self.result) : py::none();
          },
          "The Result of the last calculation (or of the document it was loaded from), or None when\n"
          "there is none or a parameter changed since.")
      .def(
          "copy", [](const ProblemHolder& self) { return ProblemHolder(self); },
          "An independent copy of the problem and its results.")
      .def("__copy__", [](const ProblemHolder& self) { return ProblemHolder(self); })
      .def(py::pickle(&problemState, &problemFromState))
      .def(
          "__deepcopy__", [](const ProblemHolder& self, const py::dict&) { return ProblemHolder(self); },
          py::arg("memo"))
      .def("__repr__", &problemRepr);
  return problem;
}

}  // namespace quorlan::python

// Values at points: head, stream function, potential, Darcy flux and seepage
// velocity anywhere, from the problem's analytic solution at each point (the
// calculation's solution for head and psi, the analysis's flow field for the
// flux), never from a grid. Arrays in any shape that numpy broadcasts, arrays out.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <atomic>
#include <optional>

#include "analysis/flow_field.h"
#include "bindings.h"
#include "interruptible.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/problem_kind.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan::python {

namespace {

// What valuesAt is asked for: the first three give one number per point, the last two a pair,
// whose array gets a trailing axis of length 2.
enum class PointValue { head, psi, potential, discharge, velocity };

// How often a long evaluation looks at its cancel flag.
constexpr size_t kPointsBetweenChecks = 4096;

// The numpy arrays of x and z broadcast against each other, as contiguous float64.
struct PointArrays {
  // Equally long and both in row-major order, so index k is the same point in both and in the
  // output filled from them.
  py::array_t<double> x, z;
  std::vector<py::ssize_t> shape;
};

// Converts both inputs to float64, then lets numpy broadcast them: x of shape (3, 1) with z of
// shape (4,) gives shape (3, 4) and 12 points. It calls Python throughout, so it needs the GIL and
// has to run before the evaluation releases it.
PointArrays pointArrays(const py::object& x, const py::object& z, const char* zName) {
  const py::module_ np = py::module_::import("numpy");
  PointArrays points;
  py::tuple both;
  try {
    both = np.attr("broadcast_arrays")(np.attr("asarray")(x, "float64"), np.attr("asarray")(z, "float64"));
  } catch (py::error_already_set& failure) {
    // Only complaints about the values are reworded with the argument names; anything else, such
    // as KeyboardInterrupt or MemoryError, goes on unchanged.
    if (!failure.matches(PyExc_ValueError) && !failure.matches(PyExc_TypeError)) throw;
    throw py::value_error(std::string("x, ") + zName +
                          ": expected numbers or arrays of numbers that broadcast together (" +
                          failure.what() + ")");
  }
  // A broadcast array may repeat its elements through zero strides, so the bare pointers used by
  // the loops need a contiguous copy.
  const auto contiguous = [&np](const py::handle& array) {
    return np.attr("ascontiguousarray")(array, "float64").cast<py::array_t<double>>();
  };
  points.x = contiguous(both[0]);
  points.z = contiguous(both[1]);
  // The shape is read from the broadcast array and not from points.x, because ascontiguousarray
  // turns a scalar into shape (1,); two scalars thus give a result with no dimensions.
  const auto broadcast = both[0].cast<py::array>();
  for (py::ssize_t d = 0; d < broadcast.ndim(); ++d) points.shape.push_back(broadcast.shape(d));
  return points;
}

// The plan with elements: head (m) and Psi from the calculation's solution (a
// node's bits at a node); Phi (m³/day) and the flux from the solved model, the
// Darcy flux being the discharge vector over the saturated thickness there.
py::object elementValuesAt(ProblemHolder& self, PointValue value, const PointArrays& points) {
  // Held as a shared_ptr for the whole call: the GIL is released below, and another Python thread
  // may then change the problem and reset what the holder keeps.
  const std::shared_ptr<const PlanModel> model = solvedModel(self);
  const size_t n = static_cast<size_t>(points.x.size());
  const double* xs = points.x.data();
  const double* zs = points.z.data();
  std::atomic<bool> cancel{false};
  if (value == PointValue::potential) {
    py::array_t<double> out(points.shape);
    double* values = out.mutable_data();
    // The work uses only plain pointers, numbers and the model, no Python object, because it runs
    // without the GIL.
    interruptibly(cancel, [&] {
      // The flag is read at k = 0, 4096, 8192 and so on. A loop it ends leaves the rest of the
      // array unset, but interruptibly then raises, so that array is not returned.
      for (size_t k = 0; k < n && !(k % kPointsBetweenChecks == 0 && cancel.load()); ++k)
        values[k] = model->field(xs[k], zs[k]).phi;
      return 0;
    });
    return std::move(out);
  }
  // One more axis for the components: points of shape (3, 4) give (3, 4, 2), with point k at
  // places 2k and 2k + 1.
  std::vector<py::ssize_t> shape = points.shape;
  shape.push_back(2);
  py::array_t<double> out(shape);
  double* vectors = out.mutable_data();
  const bool velocity = value == PointValue::velocity;
  interruptibly(cancel, [&] {
    for (size_t k = 0; k < n && !(k % kPointsBetweenChecks == 0 && cancel.load()); ++k) {
      const PlanPointValue v = model->at(xs[k], zs[k]);
      // The point is evaluated first because the saturated thickness depends on its head.
      const double thickness = model->aquiferAt(xs[k], zs[k]).saturatedThickness(v.head);
      // With qx = 2 m²/day, a saturated thickness of 10 m and a porosity of 0.25, the Darcy flux
      // is 2 / 10 = 0.2 m/day and the velocity 2 / 2.5 = 0.8 m/day.
      const double divisor = thickness * (velocity ? model->porosityAt(xs[k], zs[k]) : 1.0);
      // Where the divisor is zero, negative or NaN the vector is zero, so no infinity comes from
      // the division.
      vectors[2 * k] = divisor > 0.0 ? v.qx / divisor : 0.0;
      vectors[2 * k + 1] = divisor > 0.0 ? v.qy / divisor : 0.0;
    }
    return 0;
  });
  return std::move(out);
}

// Common path of the bound methods: it refuses what the analysis cannot take, converts the points,
// then picks an evaluator. Head and psi come from the calculation's solution, the other values of
// a plan with elements from its solved model, and the remaining vectors from the analysis's flow
// field. `call` and `zName` serve error messages only.
py::object valuesAt(ProblemHolder& self, PointValue value, const py::object& x, const py::object& z,
                    const char* call, const char* zName) {
  const ProblemDefinition& problem = self.state.problem;
  if (auto refusal = analysis::analysisRefusal(problem)) throw Refused(pythonNames(*refusal));
  PointArrays points = pointArrays(x, z, zName);
  const size_t n = static_cast<size_t>(points.x.size());
  const double* xs = points.x.data();
  const double* zs = points.z.data();
  std::atomic<bool> cancel{false};
  const bool elements = planHasElements(problem);
  // Has to come before potential is turned into head below: with elements, Phi and head are
  // different quantities in different units.
  if (elements && value != PointValue::head && value != PointValue::psi)
    return elementValuesAt(self, value, points);
  if (value == PointValue::potential) value = PointValue::head;  // the classic plan's grid holds Phi

  if (value == PointValue::head || value == PointValue::psi) {
    py::array_t<float> out(points.shape);
    float* values = out.mutable_data();
    if (elements) solvedModel(self);  // refuses in the program's words
    std::unique_ptr<FlowSolution> solution;
    try {
      solution = prepareSolution(solvedDefinition(problem));
    } catch (const SolutionRefused& refused) {
      // The solver's own exception is turned into Refused here, so Python sees the same type for
      // each refusal of this function.
      throw Refused(pythonNames(refused.what()));
    }
    if (!solution) throw Refused(std::string(call) + ": the problem has no solution");
    const bool head = value == PointValue::head;
    interruptibly(cancel, [&] {
      for (size_t k = 0; k < n && !(k % kPointsBetweenChecks == 0 && cancel.load()); ++k) {
        // The coordinates are rounded to float here. Neighbouring floats near 1000 lie about
        // 0.00006 apart, so points closer than that may give the same value.
        const HeadAndPsi at = solution->at(static_cast<float>(xs[k]), static_cast<float>(zs[k]));
        values[k] = head ? at.head : at.psi;
      }
      return 0;
    });
    return std::move(out);
  }

  std::vector<py::ssize_t> shape = points.shape;
  shape.push_back(2);
  py::array_t<double> out(shape);
  double* vectors = out.mutable_data();
  // Prepared while the GIL is still held, so reading the problem does not overlap with another
  // Python thread assigning to it.
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  const bool velocity = value == PointValue::velocity;
  interruptibly(cancel, [&] {
    for (size_t k = 0; k < n && !(k % kPointsBetweenChecks == 0 && cancel.load()); ++k) {
      const analysis::Vector2 v = velocity ? field->velocity(xs[k], zs[k]) : field->flux(xs[k], zs[k]);
      vectors[2 * k] = v.x;
      vectors[2 * k + 1] = v.z;
    }
    return 0;
  });
  return std::move(out);
}

// A problem type without an entry in the kind table counts as no plan. The bound methods also use
// the answer to call the second axis y or z in messages.
bool isPlan(const ProblemHolder& self) {
  const ProblemKindInfo* info = problemKindInfo(self.state.problem.problemType);
  return info != nullptr && info->plan;
}

}  // namespace

// Samples the seepage velocity on a regular grid over the extent of a result and returns (x, y, u,
// v). Needs at least two columns and two rows, since the steps divide by one less than each count.
py::tuple velocityGrid(const ProblemDefinition& problem, const FlowResult& extent, long long columns,
                       long long rows) {
  if (auto refusal = analysis::analysisRefusal(problem)) throw Refused(pythonNames(*refusal));
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  py::array_t<double> x(columns), y(rows);
  // Shaped (rows, columns), so u[j, i] belongs to (x[i], y[j]). In the flat memory that is j *
  // columns + i: with 5 columns, row 1 and column 2 are element 7.
  py::array_t<double> u({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
  py::array_t<double> v({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
  double* xs = x.mutable_data();
  double* ys = y.mutable_data();
  double* us = u.mutable_data();
  double* vs = v.mutable_data();
  // Evenly spaced from edge to edge, as the calculation lays out its columns.
  const double xStep =
      (static_cast<double>(extent.plotXMax) - extent.plotXMin) / static_cast<double>(columns - 1);
  // The cast makes the subtraction run in double. An extent from 0 to 1000 with 101 rows gives a
  // step of 1000 / 100 = 10.
  const double yStep =
      (static_cast<double>(extent.plotZMax) - extent.plotZMin) / static_cast<double>(rows - 1);
  for (long long i = 0; i < columns; ++i) xs[i] = extent.plotXMin + xStep * static_cast<double>(i);
  for (long long j = 0; j < rows; ++j) ys[j] = extent.plotZMin + yStep * static_cast<double>(j);
  xs[columns - 1] = extent.plotXMax;  // the far edges exactly, not a rounding short of them
  ys[rows - 1] = extent.plotZMax;
  std::atomic<bool> cancel{false};
  interruptibly(cancel, [&] {
    // Here the flag is read once per row, so a stop waits for at most the row in progress.
    for (long long j = 0; j < rows && !cancel.load(); ++j)
      for (long long i = 0; i < columns; ++i) {
        const analysis::Vector2 velocity = field->velocity(xs[i], ys[j]);
        us[j * columns + i] = velocity.x;
        // The field's second component is named z in sections and plan alike; in the plan it is
        // the y component.
        vs[j * columns + i] = velocity.z;
      }
    return 0;
  });
  return py::make_tuple(x, y, u, v);
}

// Adds the point methods to the class that bindProblem made. Each is a thin call of valuesAt with
// its own quantity and the name to show in messages.
void bindPointValues(py::class_<ProblemHolder>& problem) {
  problem
      .def(
          "head",
          [](ProblemHolder& self, const py::object& x, const py::object& z) {
            return valuesAt(self, PointValue::head, x, z, "head", isPlan(self) ? "y" : "z");
          },
          py::arg("x"), py::arg("z"), R"doc(
The head at the points (x, z) (plan: (x, y)), from the analytic solution at each
point, not from a grid: float32 in the shape x and z broadcast to. At a node of a
calculated grid it is that node's value, bit for bit. Sections: metres. Plan: the
potential Phi of the Darcy flux in m²/day (see potential); a plan with elements (a
reference head, rivers, ...): the head in metres. Uses the current parameters,
calculated or not; raises Refused when they cannot be evaluated.
)doc")
      .def(
          "psi",
          [](ProblemHolder& self, const py::object& x, const py::object& z) {
            return valuesAt(self, PointValue::psi, x, z, "psi", isPlan(self) ? "y" : "z");
          },
          py::arg("x"), py::arg("z"), R"doc(
The stream function at the points, float32, in the units of Result.psi: per unit
conductivity (metres) in 'single' and 'multiple', divided by the layer's own
conductivity in 'layered', Psi in m²/day in the plan (m³/day in a plan with elements).
)doc")
      .def(
          "stream_function",
          [](ProblemHolder& self, const py::object& x, const py::object& z) {
            // Differs from psi only in the method name a refusal shows and in the keyword of the
            // second argument.
            return valuesAt(self, PointValue::psi, x, z, "stream_function", isPlan(self) ? "y" : "z");
          },
          py::arg("x"), py::arg("y"), R"doc(
The stream function at the points: the same values as psi(x, y).
)doc")
      .def(
          "potential",
          [](ProblemHolder& self, const py::object& x, const py::object& y) {
            // Tested before valuesAt, which would otherwise answer a section's potential with its
            // head.
            if (!isPlan(self))
              throw py::value_error("potential: the wells problem only, not the '" +
                                    problemTypeName(self.state.problem.problemType) +
                                    "' problem; a section has head(x, z)");
            return valuesAt(self, PointValue::potential, x, y, "potential", "y");
          },
          py::arg("x"), py::arg("y"), R"doc(
The potential Phi of the plan's Darcy flux at the points (x, y), m²/day, float32,
q = -grad Phi: the values Result.head holds for the wells problem. In a plan with
elements, the discharge potential of the solved model in m³/day (float64), whose
negative gradient is the discharge vector (m²/day). Raises ValueError for a section.
)doc")
      .def(
          "discharge",
          [](ProblemHolder& self, const py::object& x, const py::object& z) {
            return valuesAt(self, PointValue::discharge, x, z, "discharge", isPlan(self) ? "y" : "z");
          },
          py::arg("x"), py::arg("z"), R"doc(
The Darcy flux (specific discharge) q at the points, m/day, as the analysis
evaluates it: float64 of shape (..., 2), the x and z (plan: y) components.
Sections: q = -K grad h with the problem's hydraulic_conductivity (the layer's own
in 'layered'); plan: q = -grad Phi, the uniform flow and the wells' rates spread
over the aquifer's thickness; with elements, the solved model's discharge vector
over the saturated thickness at the point.
)doc")
      .def(
          "velocity",
          [](ProblemHolder& self, const py::object& x, const py::object& z) {
            return valuesAt(self, PointValue::velocity, x, z, "velocity", isPlan(self) ? "y" : "z");
          },
          py::arg("x"), py::arg("z"), R"doc(
The seepage velocity at the points, m/day: the Darcy flux divided by the porosity,
what the pathlines follow. float64 of shape (..., 2).
)doc");
}

}  // namespace quorlan::python

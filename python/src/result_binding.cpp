// Result: the arrays of one calculation as read-only numpy views into one frozen
// copy of its results, made once per Result and shared by every view.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "bindings.h"
#include "exact_bytes.h"
#include "model/problem_kind.h"
#include "plot/flow_net_contours.h"
#include "plot/plot_kind.h"

namespace quorlan::python {

namespace {

// Guards the raw pointers that ResultView later hands to numpy: each vector must hold at least as
// many values as the counts claim. Longer vectors pass, because the views take their shapes from
// the counts and not from the vector sizes.
bool holdsWholeGrid(const ProblemState& s) {
  const FlowResult& r = s.result;
  // Zero and negative sizes must go first: the lines below cast both to size_t, where -1 would
  // become a huge number, and divide by rows.
  if (r.resultNx < 1 || r.resultNz < 1) return false;
  const size_t columns = static_cast<size_t>(r.resultNx), rows = static_cast<size_t>(r.resultNz);
  const ContourLevels& l = s.levels;
  // Dividing the grid size by rows asks the same as size >= rows * columns, but without a product
  // that could overflow. With 50 rows and 41 columns, 2040 values give 2040 / 50 = 40 and are
  // refused, while 2050 give 41 and pass. The level counts are tested for a negative value before
  // their casts for the same reason as the sizes.
  return r.xCoords.size() >= columns && r.zCoords.size() >= rows && r.headGrid.size() / rows >= columns &&
         r.psiGrid.size() / rows >= columns && l.headLevelCount >= 0 && l.psiLevelCount >= 0 &&
         l.headLevels.size() >= static_cast<size_t>(l.headLevelCount) &&
         l.psiLevels.size() >= static_cast<size_t>(l.psiLevelCount);
}

// Holds one ResultData through a shared pointer to const and builds its six numpy arrays once, in
// the constructor. The methods that need a ProblemState or other levels fill a local copy, so the
// shared data stays as it was when the views were made.
class ResultView {
 public:
  explicit ResultView(std::shared_ptr<const ResultData> data) : data_(std::move(data)) {
    // The capsule keeps the frozen results alive for as long as any view of them.
    const py::capsule owner(new std::shared_ptr<const ResultData>(data_),
                            [](void* kept) { delete static_cast<std::shared_ptr<const ResultData>*>(kept); });
    // Read through data_, since the parameter was moved from and is empty by now.
    const FlowResult& r = data_->result;
    const py::ssize_t columns = r.resultNx, rows = r.resultNz, size = sizeof(float);
    // Passing owner as the base makes pybind11 wrap the vector's memory instead of copying it, and
    // ties that memory's life to the array.
    x_ = readOnly(py::array_t<float>({columns}, {size}, r.xCoords.data(), owner));
    z_ = readOnly(py::array_t<float>({rows}, {size}, r.zCoords.data(), owner));
    // Rows fastest in memory: the (rows, columns) view steps one float down a
    // column and a whole column across a row.
    head_ = readOnly(py::array_t<float>({rows, columns}, {size, rows * size}, r.headGrid.data(), owner));
    // With 3 rows and 4 columns the strides are 4 and 12 bytes, so psi[1, 2] lies 4 + 24 = 28
    // bytes in, at float 7 = 2 * 3 + 1.
    psi_ = readOnly(py::array_t<float>({rows, columns}, {size, rows * size}, r.psiGrid.data(), owner));
    const ContourLevels& l = data_->levels;
    // The length comes from the level count, so entries beyond it in the vector stay out of the
    // array.
    headLevels_ =
        readOnly(py::array_t<float>({py::ssize_t{l.headLevelCount}}, {size}, l.headLevels.data(), owner));
    psiLevels_ =
        readOnly(py::array_t<float>({py::ssize_t{l.psiLevelCount}}, {size}, l.psiLevels.data(), owner));
  }

  const py::array& x() const { return x_; }
  const py::array& z() const { return z_; }
  const py::array& head() const { return head_; }
  const py::array& psi() const { return psi_; }
  const py::array& headLevels() const { return headLevels_; }
  const py::array& psiLevels() const { return psiLevels_; }
  float interval() const { return data_->levels.headInterval; }
  std::pair<float, float> headRange() const { return {data_->result.headMin, data_->result.headMax}; }
  std::pair<float, float> psiRange() const { return {data_->result.psiMin, data_->result.psiMax}; }
  std::string problemType() const { return problemTypeName(data_->problemType); }

  // Turns each band's first row and count into a half-open range that slices an array directly:
  // first 10 with count 5 becomes (10, 15). The rules take a ProblemState, so a scratch one is
  // filled with just the fields they read; a rule that starts to read another field needs it
  // copied here as well.
  std::vector<std::pair<int32_t, int32_t>> psiBands() const {
    ProblemState bandsOf;  // the band rules read the layout fields only
    bandsOf.problem.problemType = data_->problemType;
    bandsOf.result.resultNz = data_->result.resultNz;
    bandsOf.result.psiBandCount = data_->result.psiBandCount;
    bandsOf.result.psiBandEnd = data_->result.psiBandEnd;
    // A problem type without a plot kind gives null here and falls back to wholePsiBand.
    const PlotKind* kind = plotKind(data_->problemType);
    const std::vector<RowBand> bands = kind != nullptr ? kind->psiBands(bandsOf) : wholePsiBand(bandsOf);
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const RowBand& band : bands) ranges.emplace_back(band.first, band.first + band.count);
    return ranges;
  }

  // The lines of one field as the flow net traces them, each piece as an (n, 2)
  // array of x and z (plan: y).
  py::list contours(const std::string& field, int threads,
                    const std::optional<std::vector<float>>& levels) const {
    // Must stay ahead of the tracing, because every later test in this method asks only whether
    // the field is "head" and takes anything else as psi.
    if (field != "head" && field != "psi")
      throw py::value_error("field: expected 'head' or 'psi', got '" + field + "'");
    // A copy, so that levels given for this call do not reach the frozen result.
    ContourLevels traceLevels = data_->levels;
    if (levels) {
      std::vector<float>& list = field == "head" ? traceLevels.headLevels : traceLevels.psiLevels;
      list = *levels;
      // Given levels may come in any order, while the result's own lists ascend. Duplicates stay:
      // 2, 1, 1 becomes 1, 1, 2. The count has to be set together with the list, as it says how
      // many entries are in use.
      std::sort(list.begin(), list.end());
      (field == "head" ? traceLevels.headLevelCount : traceLevels.psiLevelCount) =
          static_cast<int32_t>(list.size());
    }
    // Plain C++ data with its own copy of the points, because the pieces are gathered while the
    // GIL is released and turned into Python objects only afterwards.
    struct Piece {
      float level;
      int band;
      std::vector<WorldPoint> points;
    };
    // Called back from traceFieldContours without the GIL, so it must not create or touch any
    // Python object.
    class Collect : public ContourSink {
     public:
      void piece(const ContourPiece& piece) override {
        pieces.push_back({piece.level, piece.band, {piece.points.begin(), piece.points.end()}});
      }
      std::vector<Piece> pieces;
    } collect;
    {
      // Holds for this block only; its closing brace takes the GIL back before the list below is
      // built. Everything in between works on locals and on the const result data.
      py::gil_scoped_release release;
      ProblemState traced;
      traced.problem.problemType = data_->problemType;
      traced.result = data_->result;
      traced.levels = traceLevels;
      TraceOptions options;
      // The binding passes 0 when Python gave no thread count.
      options.threads = threads;
      traceFieldContours(traced, field == "head" ? FlowNetField::head : FlowNetField::psi, collect, options);
    }
    py::list lines;
    for (const Piece& piece : collect.pieces) {
      // A fresh array for each piece, owned by Python and writable, unlike the views of the grids.
      py::array_t<float> points({static_cast<py::ssize_t>(piece.points.size()), py::ssize_t{2}});
      // Unchecked access skips the bounds tests; the loop stays inside because the shape and its
      // limit both come from piece.points.size().
      auto view = points.mutable_unchecked<2>();
      for (size_t k = 0; k < piece.points.size(); ++k) {
        view(static_cast<py::ssize_t>(k), 0) = piece.points[k].x;
        view(static_cast<py::ssize_t>(k), 1) = piece.points[k].z;
      }
      lines.append(py::make_tuple(piece.level, piece.band, points));
    }
    return lines;
  }

  py::tuple velocityGridOf(const std::optional<py::object>& columns,
                           const std::optional<py::object>& rows) const {
    const auto count = [](const std::optional<py::object>& value, const char* what, long long otherwise) {
      // An omitted argument and an explicit None both take the default, which is not held to the
      // range from 2 to 10000 below.
      if (!value || value->is_none()) return otherwise;
      const long long n = storedInteger(*value, what);
      if (n < 2 || n > 10000)
        throw py::value_error(std::string(what) + ": expected an integer from 2 to 10000 or None, got " +
                              std::to_string(n));
      return n;
    };
    const long long nx = count(columns, "columns", data_->result.resultNx);
    // The requested nz, not resultNz, which also counts rows the layout added and would change the
    // default spacing.
    const long long ny = count(rows, "rows", data_->problem.nz);
    return velocityGrid(data_->problem, data_->result, nx, ny);
  }

  py::array ages(const std::optional<py::object>& timeLimit, const std::optional<py::object>& threads) const {
    return agesAtNodes(*data_, timeLimit, threads);
  }

  // The four parts follow one another without names or separators, so their order is the format:
  // unpickled must read them in the same order. The numpy arrays are left out, since the
  // constructor makes them again.
  py::bytes pickled() const {
    const std::string bytes = exactBytes(data_->problemType) + exactBytes(data_->problem) +
                              exactBytes(data_->result) + exactBytes(data_->levels);
    return py::bytes(bytes);
  }
  // Each call to exactly takes the next part from the one reader, so the order here has to match
  // pickled. The constructor then builds new views over the restored data.
  static ResultView unpickled(const py::bytes& pickle) {
    const std::string bytes = pickle;
    ByteReader reader(bytes);
    auto data = std::make_shared<ResultData>();
    exactly(reader, data->problemType);
    exactly(reader, data->problem);
    exactly(reader, data->result);
    exactly(reader, data->levels);
    // Bytes left over mean that the pickle does not have the layout read above.
    if (!reader.atEnd()) throw py::value_error("pickle: the result's bytes are longer than the result");
    return ResultView(std::move(data));
  }

  std::string repr() const {
    return "quorlan.Result('" + problemType() + "', " + std::to_string(data_->result.resultNz) + " rows x " +
           std::to_string(data_->result.resultNx) + " columns)";
  }

 private:
  // pybind11 marks an array over a capsule as writable, which would let Python change data the C++
  // side holds as const. The flag is cleared in numpy's own array struct. Taking the array by
  // value copies only the reference, so the caller gets the same array back.
  static py::array readOnly(py::array array) {
    py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
  }

  // Shared with the capsule and read by contours without the GIL, so the data must not change once
  // it is here.
  std::shared_ptr<const ResultData> data_;
  py::array x_, z_, head_, psi_, headLevels_, psiLevels_;
};

// The levels a contours() call asks for instead of the result's own, if any.
std::optional<std::vector<float>> chosenLevels(const ResultView& self, const std::string& field,
                                               const py::object& levels, const py::object& interval) {
  if (!levels.is_none() && !interval.is_none())
    throw py::value_error("levels, interval: give one of them, not both");
  if (!levels.is_none()) {
    // A str is iterable too, and is refused as a whole instead of being walked character by
    // character.
    if (!py::isinstance<py::iterable>(levels) || py::isinstance<py::str>(levels))
      throw py::type_error("levels: expected an iterable of contour values, got " +
                           std::string(py::str(py::type::of(levels).attr("__name__"))));
    std::vector<float> list;
    size_t k = 0;
    // The index goes into the name, so an error points at the item, such as levels[2].
    for (const py::handle level : levels)
      list.push_back(storedReal(level, "levels[" + std::to_string(k++) + "]"));
    if (list.size() > 10000)
      throw py::value_error("levels: at most 10000 levels, got " + std::to_string(list.size()));
    return list;
  }
  // No value tells contours to keep the result's own levels.
  if (interval.is_none()) return std::nullopt;
  const float step = storedReal(interval, "interval");
  // A positive interval too small for single precision, such as 1e-60, has become 0 in storedReal
  // and is refused here, before it would be a divisor.
  if (!(step > 0.0f))
    throw py::value_error("interval: must be above 0, got " + std::string(py::repr(interval)));
  const std::pair<float, float> range = field == "head" ? self.headRange() : self.psiRange();
  // The first multiple of the step at or above the minimum, worked out in double. For a range of
  // 10.3 to 12.1 and a step of 0.5, ceil(20.6) = 21 gives 10.5, and the count is floor(3.2) + 1 =
  // 4: 10.5, 11, 11.5 and 12.
  const double first = std::ceil(static_cast<double>(range.first) / step) * step;
  const double count = std::floor((static_cast<double>(range.second) - first) / step) + 1.0;
  // Written as a negation so that a NaN count fails too. It has to come before the cast to int32_t
  // below, which a larger count could overflow.
  if (!(count <= 10000.0))
    throw py::value_error("interval: " + std::string(py::repr(interval)) +
                          " gives more than 10000 levels over " + field + " " + shortReal(range.first) +
                          " to " + shortReal(range.second));
  // A range that contains no multiple gives no levels: 10.1 to 10.3 with step 0.5 starts at 10.5
  // and counts floor(-0.4) + 1 = 0. The test for a negative count covers a range whose end lies
  // below its start.
  return steppedLevels(static_cast<float>(first), step, count < 0.0 ? 0 : static_cast<int32_t>(count));
}

}  // namespace

// Copies the problem, results and levels out of the state, so later edits there do not reach the
// copy. Returns null unless both fields are marked ready and the arrays fill the grid; callers
// must test for that, because ResultView dereferences the pointer at once.
std::shared_ptr<const ResultData> currentResult(const ProblemState& state) {
  if (!state.display.headReady.isOn() || !state.display.psiReady.isOn() || !holdsWholeGrid(state))
    return nullptr;
  auto data = std::make_shared<ResultData>();
  data->problemType = state.problem.problemType;
  data->problem = state.problem;
  data->result = state.result;
  data->levels = state.levels;
  return data;
}

// Needs non-null data and the GIL, as the constructor creates numpy arrays. Moving the view into
// its Python object leaves the arrays valid: they point into the shared data, not into the
// ResultView.
py::object makeResult(std::shared_ptr<const ResultData> data) {
  return py::cast(ResultView(std::move(data)));
}

// Has to run before the first makeResult, since py::cast works only for a registered class.
void bindResult(py::module_& m) {
  py::class_<ResultView>(m, "Result", R"doc(
The results of one calculation, frozen: later changes of the problem do not
change them. Every array is a read-only view into the result's own memory, made
once, so reading r.head twice gives the same array and copies nothing.

The grids are 2-D arrays of shape (rows, columns), as matplotlib's
contour(x, z, values) expects: row j is at height z[j] (the plan's y for the
wells problem), column i at x[i].
)doc")
      .def_property_readonly("x", &ResultView::x, "The x of each grid column (1-D float32, metres).")
      .def_property_readonly("z", &ResultView::z,
                             "The height of each grid row, ascending (1-D float32, metres; y in plan).")
      .def_property_readonly("head", &ResultView::head, R"doc(
Hydraulic head at every node, shape (rows, columns), float32.

In the sections ('single', 'multiple', 'layered') the head in metres. In the plan
('wells') the potential Phi of the Darcy flux in m²/day, q = -grad Phi: the head
times the conductivity, up to a constant; it is not a head in metres.
)doc")
      .def_property_readonly("psi", &ResultView::psi, R"doc(
Stream function at every node, shape (rows, columns), float32.

In 'single' and 'multiple' psi per unit hydraulic conductivity, in metres (the
flux between two streamlines, in m²/day per metre of section width, divided by
K). In 'layered' the same divided by each layer's own conductivity, so that its
values jump at the layer boundaries and are contoured layer by layer (see
psi_bands). In the plan ('wells') the stream function Psi in m²/day: the Darcy
flux between two streamlines per metre of aquifer thickness.
)doc")
      .def_property_readonly("psi_bands", &ResultView::psiBands, R"doc(
The row ranges (start, stop) in which the stream function is contoured on its
own, as the program draws it: one range for the single and multiple flow
systems, the three layers of the layered problem, and the bands between the
wells' cuts in the wells problem. Contouring psi[start:stop] separately keeps
every streamline from crossing a layer boundary or a well's cut.
)doc")
      .def_property_readonly("head_levels", &ResultView::headLevels,
                             "The head contour levels, ascending (the unit of head).")
      .def_property_readonly("psi_levels", &ResultView::psiLevels,
                             "The stream-function contour levels, ascending (the unit of psi).")
      .def_property_readonly("interval", &ResultView::interval,
                             "The contour interval the calculation gave both fields.")
      .def_property_readonly("head_range", &ResultView::headRange, "(smallest, largest) head.")
      .def_property_readonly("psi_range", &ResultView::psiRange, "(smallest, largest) stream function.")
      .def(
          "contours",
          [](const ResultView& self, const std::string& field, const py::object& levels,
             const py::object& interval, const std::optional<py::object>& threads) {
            long long count = 0;
            if (threads && !threads->is_none()) {
              count = storedInteger(*threads, "threads");
              // Checked as a long long, before the cast to int below could cut a large number down
              // to one in range.
              if (count < 1 || count > 256)
                throw py::value_error("threads: expected an integer from 1 to 256 or None, got " +
                                      std::to_string(count));
            }
            // chosenLevels runs first, as an argument, while the GIL is still held; it reads
            // Python objects, which the tracing in contours could not do.
            return self.contours(field, static_cast<int>(count), chosenLevels(self, field, levels, interval));
          },
          py::arg("field") = "psi", py::kw_only(), py::arg("levels") = py::none(),
          py::arg("interval") = py::none(), py::arg("threads") = py::none(), R"doc(
The contour lines of "head" or "psi" at the result's levels (or at the given
levels, or every interval from the first multiple of it at or above the field's
minimum, as the Contours form steps them), traced as the program draws them (the stream function band by band), in world coordinates:
a list of (level, band, points) with points an (n, 2) float32 array of x and z
(plan: y). Lines come in pieces of at most 50 points, in the order traced; band
is 1, 2, ... from the bottom for the banded stream functions, else 0. The GIL is
released while tracing.
)doc")
      .def("velocity_grid", &ResultView::velocityGridOf, py::kw_only(), py::arg("columns") = py::none(),
           py::arg("rows") = py::none(), R"doc(
The seepage velocity on a regular grid over the result's extent, for
matplotlib's streamplot: (x, y, u, v) with x of `columns` and y of `rows` evenly
spaced float64 values (defaults: the result's columns and the requested nz) and u,
v of shape (rows, columns) in m/day, from the analytic solution at each point of
the problem the result was calculated from. Unlike Result.z it has no rows added
at the wells, so plt.streamplot(x, y, u, v) takes it as it is.
)doc")
      .def(
          "ages",
          [](const ResultView& self, const std::optional<py::object>& timeLimit,
             const std::optional<py::object>& threads) { return self.ages(timeLimit, threads); },
          py::kw_only(), py::arg("time_limit") = py::none(), py::arg("threads") = py::none(), R"doc(
The age of the water at every node, shape (rows, columns) like head, float32, in
days: its backward travel time to the water table along the seepage velocity
(with the problem's porosity), from the problem the result was calculated from.
A node whose water reaches no recharge point within time_limit (days, default a
million years), in a stagnant zone, gets the time limit. A new array each call;
the GIL is released while tracing. Raises ValueError for the plan.
)doc")
      .def_property_readonly("problem_type", &ResultView::problemType,
                             "The problem type the results belong to.")
      .def(py::pickle([](const ResultView& self) { return self.pickled(); },
                      [](const py::bytes& pickle) { return ResultView::unpickled(pickle); }))
      .def("__repr__", &ResultView::repr);
}

}  // namespace quorlan::python

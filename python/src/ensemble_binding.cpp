// Realisations from Python: one batch of an ensemble (realisations first ..
// first + count - 1) through the core's runEnsemble, and the statistics of
// gathered scalars. quorlan.ensemble (quorlan/_ensemble.py) splits a run into
// batches, on local threads or over a dask cluster, and sums what they give:
// integer counts and scalars kept by realisation number, so every split, order
// and worker count gives the same bits.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <span>

#include "bindings.h"
#include "ensemble/capture_ensemble.h"
#include "interruptible.h"

namespace quorlan::python {

namespace {

using ensemble::CaptureEnsembleRequest;

// Goes through Python's str() first, so a setting may be a number as well as a text: 0.5 becomes
// "0.5".
std::string text(const py::handle& value) { return py::cast<std::string>(py::str(value)); }

// The request of a batch from the settings quorlan.ensemble builds (names already in
// the batch command's spelling).
CaptureEnsembleRequest requestOf(const py::dict& settings, int64_t first, int64_t count, int threads) {
  CaptureEnsembleRequest r;
  // reinterpret_borrow does no type check, so the items of "vary" and "correlate" must already be
  // tuples when they get here.
  for (const py::handle item : settings["vary"]) {
    const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
    // The pair is joined into one text, so ("kx", 2) becomes "kx=2", and parseVariedParameter
    // decides whether it is valid. A refusal comes back as the string alternative of the variant,
    // which is why the error is tested before std::get.
    auto varied = ensemble::parseVariedParameter(text(pair[0]) + "=" + text(pair[1]));
    if (auto* error = std::get_if<std::string>(&varied)) throw py::value_error("vary: " + pythonNames(*error));
    r.varied.push_back(std::get<ensemble::VariedParameter>(std::move(varied)));
  }
  for (const py::handle item : settings["correlate"]) {
    const py::tuple c = py::reinterpret_borrow<py::tuple>(item);
    r.correlations.push_back({text(c[0]), text(c[1]), py::cast<double>(c[2])});
  }
  r.seed = py::cast<uint64_t>(settings["seed"]);
  r.first = first;
  r.count = count;
  r.maps = py::cast<bool>(settings["maps"]);
  r.isochrones = py::cast<std::vector<double>>(settings["times"]);
  // None leaves the request's timeLimit as it was constructed; a number sets it.
  if (!settings["time_limit"].is_none()) r.timeLimit = py::cast<double>(settings["time_limit"]);
  // One setting gives both directions: map_nodes of 50 asks for 50 by 50.
  r.mapNx = r.mapNy = py::cast<int>(settings["map_nodes"]);
  for (const py::handle item : settings["starts"]) {
    // The third member picks the direction: True tracks backward, False forward.
    const auto s = py::cast<std::tuple<double, double, bool>>(item);
    r.starts.push_back({std::get<0>(s), std::get<1>(s),
                        std::get<2>(s) ? analysis::Direction::backward : analysis::Direction::forward});
  }
  r.budget = py::cast<bool>(settings["budget"]);
  for (const py::handle item : settings["lines"]) {
    const auto l = py::cast<std::tuple<double, double, double, double>>(item);
    r.fluxLines.push_back({std::get<0>(l), std::get<1>(l), std::get<2>(l), std::get<3>(l)});
  }
  r.threads = threads;
  return r;
}

py::dict batch(const ProblemHolder& self, const py::dict& settings, int64_t first, int64_t count, int threads) {
  // Checked before the settings are read. Numbering starts at 0, so a first of 0 is valid, while a
  // count of 0 is refused: a batch holds at least one realisation.
  if (first < 0 || count < 1 || count > ensemble::kMostRealisations)
    throw py::value_error("n: expected a count of realisations from 1 to " +
                          std::to_string(ensemble::kMostRealisations));
  // The Python settings become plain C++ values here, so the run below reads the request and
  // touches no Python object.
  CaptureEnsembleRequest request = requestOf(settings, first, count, threads);
  // The request keeps a pointer to this flag and interruptibly gets the same flag, which is how an
  // interruption reaches the running ensemble. It has to stay alive until the run has returned.
  std::atomic<bool> cancel{false};
  request.cancel = &cancel;
  // The run works on its own copy of the state, not on the one inside the Python object.
  const ProblemState state = self.state;
  auto result = interruptibly(cancel, [&] { return ensemble::runEnsemble(state, request); });
  // The result is a variant: a string is the core's refusal, raised with the names Python callers
  // know.
  if (auto* error = std::get_if<std::string>(&result)) throw Refused(pythonNames(*error));
  const ensemble::EnsembleResult& r = std::get<ensemble::EnsembleResult>(result);

  py::dict out;
  out["names"] = r.scalars.names();
  const std::vector<int64_t> numbers = r.scalars.numbers();
  const std::vector<double> values = r.scalars.values();
  const auto n = static_cast<py::ssize_t>(numbers.size());
  const auto width = static_cast<py::ssize_t>(r.scalars.names().size());
  py::array_t<int64_t> numberArray(n);
  std::copy(numbers.begin(), numbers.end(), numberArray.mutable_data());
  // One row per realisation, one column per scalar name. The copy below runs to the end of values,
  // so values must hold exactly n * width numbers, row after row: 3 realisations of 4 scalars are
  // 12 values, and realisation 1 starts at index 4.
  py::array_t<double> valueArray({n, width});
  std::copy(values.begin(), values.end(), valueArray.mutable_data());
  out["numbers"] = numberArray;
  out["values"] = valueArray;
  if (r.maps) {
    const ensemble::CaptureCounts& maps = *r.maps;
    const ensemble::MapGrid& grid = maps.grid();
    // Each key becomes (well, time) as Python sees it; a key without a time gets infinity, so the
    // second member is a float in both cases.
    py::list keys;
    for (const ensemble::MapKey& key : maps.keys())
      keys.append(py::make_tuple(givenWellIndex(self, key.well),
                                 key.time ? static_cast<double>(*key.time) : INFINITY));
    out["keys"] = keys;
    const auto k = static_cast<py::ssize_t>(maps.keys().size());
    // The axes are (key, y, x), with x running fastest in memory.
    py::array_t<int64_t> counts({k, static_cast<py::ssize_t>(grid.ny), static_cast<py::ssize_t>(grid.nx)});
    int64_t* data = counts.mutable_data();
    // The pointer moves on by one per node, so this depends on the grid numbering its nodes along
    // x first and on nodes() being nx * ny. With ny = 3 and nx = 4, key 1 and node 5 land at 12 +
    // 5 = 17, which is counts[1, 1, 1].
    for (size_t key = 0; key < maps.keys().size(); ++key)
      for (size_t node = 0; node < grid.nodes(); ++node) *data++ = maps.count(key, node);
    out["counts"] = counts;
    std::vector<double> xs, ys;
    for (int i = 0; i < grid.nx; ++i) xs.push_back(grid.x(i));
    for (int j = 0; j < grid.ny; ++j) ys.push_back(grid.y(j));
    // Built from a pointer without an owner, the array copies the numbers, so the local vectors
    // may go away when the function returns.
    out["x"] = py::array_t<double>(static_cast<py::ssize_t>(xs.size()), xs.data());
    out["y"] = py::array_t<double>(static_cast<py::ssize_t>(ys.size()), ys.data());
  } else {
    // Without maps the dict still has "keys" and "counts", but no "x" or "y"; callers should test
    // counts for None before they read the axes.
    out["keys"] = py::list();
    out["counts"] = py::none();
  }
  return out;
}

// The statistics of gathered scalars, by realisation number whatever order the
// rows come in.
py::list statistics(const std::vector<std::string>& names, const py::array_t<int64_t>& numbers,
                    const py::array_t<double, py::array::c_style | py::array::forcecast>& values) {
  ensemble::ScalarSamples samples(names);
  const auto n = static_cast<size_t>(numbers.size());
  // Compares the total number of values, not the shape, before the pointer walk below: 3
  // realisations of 4 names need 12 values, whether flat or in rows.
  if (values.size() != static_cast<py::ssize_t>(n * names.size()))
    throw py::value_error("values: expected one row of " + std::to_string(names.size()) + " per realisation");
  const int64_t* number = numbers.data();
  // The parameter's c_style and forcecast flags make pybind11 hand over contiguous rows of double,
  // converting a strided or integer array first. The offsets below need that layout.
  const double* row = values.data();
  // Row k starts at k * names.size(): with 4 names, row 2 is values 8 to 11.
  for (size_t k = 0; k < n; ++k) samples.add(number[k], std::span<const double>(row + k * names.size(), names.size()));
  py::list list;
  const std::vector<ensemble::ScalarStatistics> all = samples.statistics();
  for (size_t k = 0; k < all.size(); ++k) {
    const ensemble::ScalarStatistics& s = all[k];
    // The dict carries no scalar name, so the caller has to match it by its position in the list.
    py::dict d;
    d["realisations"] = s.count;
    d["finite"] = s.finite;
    d["finite_share"] = s.finiteShare;
    d["finite_share_stderr"] = s.finiteShareError;
    d["mean"] = s.mean;
    d["mean_stderr"] = s.meanError;
    d["sd"] = s.sd;
    d["sd_stderr"] = s.sdError;
    d["min"] = s.min;
    d["max"] = s.max;
    for (const ensemble::QuantileEstimate& q : s.quantiles) {
      // Two digits for the usual percentiles: 0.05 gives "p05" and 0.5 gives "p50". The limit is
      // 0.095 because 9.5 already rounds to 10, which needs no leading zero. lround matters
      // because 100 * 0.29 comes out just below 29 and a plain cast would name it p28.
      const std::string name = "p" + std::string(q.probability < 0.095 ? "0" : "") +
                               std::to_string(static_cast<int>(std::lround(100.0 * q.probability)));
      d[py::str(name)] = q.value;
      d[py::str(name + "_stderr")] = q.standardError;
    }
    list.append(d);
  }
  return list;
}

}  // namespace

void bindEnsemble(py::module_& m) {
  // None of the five arguments has a default, so the Python side has to pass them all.
  m.def("_ensemble_batch", &batch, py::arg("problem"), py::arg("settings"), py::arg("first"), py::arg("count"),
        py::arg("threads"), "One batch of an ensemble's realisations (see quorlan.ensemble).");
  m.def("_ensemble_statistics", &statistics, py::arg("names"), py::arg("numbers"), py::arg("values"),
        "The statistics of an ensemble's scalars (see quorlan.ensemble).");
}

}  // namespace quorlan::python

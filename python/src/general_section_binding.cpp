// Problem's general-section properties: the layers and the water table. Each is
// checked as the batch command's --layer and --water-table options are; the
// calculation refuses what only the whole problem can tell (a layer's Kz of 0).
#include <pybind11/stl.h>

#include <fstream>

#include "bindings.h"
#include "kinds/general/model/general_water_table.h"
#include "model/problem_kind.h"

namespace quorlan::python {

namespace {

// The limit pointsFrom puts on a list from Python; exactly this many points are still accepted.
constexpr size_t kMostPoints = 1'000'000;

// The position of each name is the numeric value of its WaterTableForm, used as an index by the
// getter and cast back by the setter. The order must follow the enum, and a new form needs its
// name here: "sines" at index 2 is form 2.
const char* const kForms[] = {"points", "profile", "sines", "single", "multiple", "layered"};

// Builds the complete list or throws. The setter assigns the returned vector, so a bad layer
// leaves the Problem's old layers in place.
std::vector<GeneralLayer> layersFrom(const py::object& list) {
  const std::vector<py::object> given = items(list, "layers", "(thickness, kx, kz[, decay[, porosity]])");
  if (given.empty() || given.size() > static_cast<size_t>(kMaxGeneralLayers))
    throw py::value_error("layers: the general section takes 1 to " + std::to_string(kMaxGeneralLayers) +
                          " layers, got " + std::to_string(given.size()));
  std::vector<GeneralLayer> layers;
  for (size_t k = 0; k < given.size(); ++k) {
    const std::string what = "layers[" + std::to_string(k) + "]";
    // A str is a sequence in Python as well, so it is ruled out by name. Something that is not a
    // sequence counts as length 0 and is left for realTuple to judge.
    const size_t n = py::isinstance<py::sequence>(given[k]) && !py::isinstance<py::str>(given[k])
                         ? py::len(given[k])
                         : 0;
    // Lengths 4 and 5 are asked for as they are, and every other length is held against 3. A tuple
    // of 2 or 6 thus reaches realTuple as a mismatch, and the message shows the accepted form.
    const std::vector<float> v =
        realTuple(given[k], n == 4 || n == 5 ? n : 3, what, "(thickness, kx, kz[, decay[, porosity]])");
    // Left-out members become 0: (10, 2, 0.5) is stored with decay 0 and porosity 0, and (10, 2,
    // 0.5, 0.1) with decay 0.1 and porosity 0.
    layers.push_back({v[0], v[1], v[2], v.size() > 3 ? v[3] : 0.0f, v.size() > 4 ? v[4] : 0.0f});
  }
  return layers;
}

// Gives all five members even where fewer were set, a form that layersFrom accepts back. The list
// is new on each call, so changing it in Python has no effect on the Problem until it is assigned.
py::list layerList(const ProblemHolder& self) {
  py::list list;
  for (const GeneralLayer& l : self.state.problem.general.layers)
    list.append(py::make_tuple(l.thickness, l.kx, l.kz, l.decay, l.porosity));
  return list;
}

std::vector<WaterTablePoint> pointsFrom(const py::object& list) {
  const std::vector<py::object> given = items(list, "water_table_points", "(x, h)");
  // Compared before the loop, so an overlong list is refused without converting its points.
  if (given.size() > kMostPoints) throw py::value_error("water_table_points: too many points");
  std::vector<WaterTablePoint> points;
  for (size_t k = 0; k < given.size(); ++k) {
    // The index goes into the name, so an error in the third point speaks of
    // water_table_points[2].
    const std::vector<float> v = realTuple(given[k], 2, "water_table_points[" + std::to_string(k) + "]", "(x, h)");
    points.push_back({v[0], v[1]});
  }
  return points;
}

}  // namespace

// The setters share one order: convert and check the value, store it, then call parametersChanged.
// An exception in the first step leaves the Problem as it was. transformed_section leaves out the
// last call because it changes the drawing and not the calculation.
void bindGeneralSection(py::class_<ProblemHolder>& problem) {
  problem
      .def_property(
          "layers", &layerList,
          [](ProblemHolder& self, const py::object& list) {
            self.state.problem.general.layers = layersFrom(list);
            parametersChanged(self);
          },
          "The general section's layers from the top down, as (thickness, kx, kz, decay, porosity) tuples:\n"
          "thickness (m), Kx and Kz at the layer's top (m/d), the decay A (1/m) of K = K_top exp(-A d),\n"
          "d below the layer's top, and the porosity (0 takes the problem's). Given, decay and porosity\n"
          "may be left out (0).")
      .def_property(
          "water_table_form",
          [](const ProblemHolder& self) {
            // Indexes without a check, so the stored form must lie within kForms.
            return std::string(kForms[static_cast<size_t>(self.state.problem.general.waterTable)]);
          },
          [](ProblemHolder& self, const std::string& name) {
            // The bound is inclusive, so kForms needs an entry at kLastWaterTableForm. A name that
            // matches nothing falls out of the loop to the error below.
            for (int32_t k = 0; k <= kLastWaterTableForm; ++k)
              if (name == kForms[k]) {
                // Only the form changes. Points and sines already stored are kept, so switching to
                // "sines" and back to "points" finds the same points again.
                self.state.problem.general.waterTable = static_cast<WaterTableForm>(k);
                parametersChanged(self);
                return;
              }
            throw py::value_error("water_table_form: expected points, profile, sines, single, multiple or layered, got '" +
                                  name + "'");
          },
          "How the general section's water table is given: 'points' (water_table_points, linear\n"
          "between), 'profile' (the same, read by read_water_table), 'sines' (the depth plus\n"
          "water_table_slope x plus water_table_sines), or 'single', 'multiple', 'layered' (those kinds'\n"
          "own parameters).")
      .def_property(
          "water_table_points",
          [](const ProblemHolder& self) {
            py::list list;
            for (const WaterTablePoint& p : self.state.problem.general.points) list.append(py::make_tuple(p.x, p.h));
            return list;
          },
          [](ProblemHolder& self, const py::object& list) {
            // The points are converted before anything is stored; if one is bad, neither the
            // points nor the form changes.
            self.state.problem.general.points = pointsFrom(list);
            self.state.problem.general.waterTable = WaterTableForm::points;
            parametersChanged(self);
          },
          "The water table as (x, h) points, x rising; setting them makes the form 'points'.")
      .def_property(
          "water_table_smoothing", [](const ProblemHolder& self) { return self.state.problem.general.smoothing; },
          [](ProblemHolder& self, const py::object& value) {
            const float v = storedReal(value, "water_table_smoothing");
            // Written as a negated comparison so that a NaN is refused together with negative
            // values; 0 passes and means no smoothing.
            if (!(v >= 0.0f)) throw py::value_error("water_table_smoothing must be 0 or above");
            self.state.problem.general.smoothing = v;
            parametersChanged(self);
          },
          "The standard deviation (m) of the Gaussian the points or profile are smoothed with; 0 none.")
      .def_property(
          "water_table_slope", [](const ProblemHolder& self) { return self.state.problem.general.slope; },
          [](ProblemHolder& self, const py::object& value) {
            // The sign is not restricted here: the slope may be negative. The form stays as it is,
            // unlike in the points and sines setters, so the slope can be set before or after the
            // form.
            self.state.problem.general.slope = storedReal(value, "water_table_slope");
            parametersChanged(self);
          },
          "The slope (m per m) of the 'sines' water table.")
      .def_property(
          "water_table_sines",
          [](const ProblemHolder& self) {
            py::list list;
            for (const SineTerm& t : self.state.problem.general.sines) list.append(py::make_tuple(t.amplitude, t.waves));
            return list;
          },
          [](ProblemHolder& self, const py::object& list) {
            // Collected in a local vector and moved in at the end, so an error in a later term
            // does not leave a half-replaced list.
            std::vector<SineTerm> sines;
            const std::vector<py::object> given = items(list, "water_table_sines", "(amplitude, waves)");
            for (size_t k = 0; k < given.size(); ++k) {
              const std::vector<float> v =
                  realTuple(given[k], 2, "water_table_sines[" + std::to_string(k) + "]", "(amplitude, waves)");
              // The order is amplitude, then waves, the same as in the getter's tuples, so a list
              // that was read can be assigned back.
              sines.push_back({v[0], v[1]});
            }
            self.state.problem.general.sines = std::move(sines);
            self.state.problem.general.waterTable = WaterTableForm::sines;
            parametersChanged(self);
          },
          "The sines of the 'sines' water table as (amplitude in m, number of waves over the length);\n"
          "setting them makes the form 'sines'.")
      .def_property(
          "transformed_section", [](const ProblemHolder& self) { return self.state.problem.general.transformed; },
          [](ProblemHolder& self, bool on) {
            // Only switching it on depends on the kind of problem; False is accepted for each of
            // them.
            if (on && problemKindOf(self.state.problem.problemType) != ProblemKind::general)
              throw py::value_error("transformed_section: the general section only, not the '" +
                                    problemTypeName(self.state.problem.problemType) + "' problem");
            // How the section is drawn: the results stay those of the problem.
            self.state.problem.general.transformed = on;
          },
          "Whether pictures draw the transformed section: each layer sqrt(kx / kz) times as thick,\n"
          "where the anisotropic flow net's lines meet at right angles. Kept in saved documents.")
      .def(
          "read_water_table",
          [](ProblemHolder& self, const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            // Unlike load(), a file that cannot be opened raises ValueError here, with the
            // method's name and the path in the message.
            if (!in) throw py::value_error("read_water_table: cannot read '" + path + "'");
            ProfileReading read = readProfile(in);
            // An empty error text means success. The Problem is not touched before this check, so
            // a bad profile leaves the present water table as it was.
            if (!read.error.empty()) throw py::value_error("read_water_table: '" + path + "': " + read.error);
            // A profile is stored in the same field as water_table_points, so reading one replaces
            // points set earlier, and the points property then returns the profile's.
            self.state.problem.general.points = std::move(read.points);
            self.state.problem.general.waterTable = WaterTableForm::profile;
            parametersChanged(self);
          },
          py::arg("path"),
          "Reads the water table from a profile file (a header line, columns x and h or elevation) and\n"
          "makes the form 'profile'.");
}

}  // namespace quorlan::python

// Files: the document (save, load), the report and the picture, written by the
// same code as the batch command's --save, --report and --picture.
#include <pybind11/stl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "bindings.h"
#include "cli/batch_outputs.h"
#include "cli/batch_plan.h"
#include "cli/plan_inputs.h"
#include "interruptible.h"
#include "model/document_file.h"
#include "model/problem_kind.h"
#include "model/worked_examples.h"
#include "model/world_rect.h"
#include "output/report.h"
#include "plot/geojson_contours.h"
#include "plot/zoom_window.h"
#include "solvers/window_evaluation.h"

namespace quorlan::python {

// Runs Python code, so it needs the GIL; the functions below call it before they release the lock.
std::string pathText(const py::object& path) {
  // os.fspath returns a str as it is, asks an os.PathLike for its path and raises TypeError for
  // other types. It also lets bytes through, which is why the result is tested for str next.
  const py::object text = py::module_::import("os").attr("fspath")(path);
  if (!py::isinstance<py::str>(text)) throw py::type_error("path: expected str or os.PathLike, got bytes");
  std::string result = text.cast<std::string>();
  if (result.empty()) throw py::value_error("path: empty file name");
  return result;
}

namespace {

// Why `path` cannot be written, as an errno value, when the file system says so;
// 0 when it does not (a full disk, a failure halfway).
int writeErrno(const std::string& path) {
  namespace fs = std::filesystem;
  // Selects the overloads of std::filesystem that do not throw. A query that fails counts as a
  // plain "no", and the checks go on.
  std::error_code ignored;
  const fs::path file(path);
  if (fs::is_directory(file, ignored)) return EISDIR;
  // A bare name such as "net.qlf" has no parent path, so the current folder is checked;
  // "out/net.qlf" checks "out".
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Comes before the directory test, which is false for a missing folder too and would report
  // ENOTDIR where ENOENT is right.
  if (!fs::exists(folder, ignored)) return ENOENT;
  if (!fs::is_directory(folder, ignored)) return ENOTDIR;
  // Creating an entry in a folder takes both write and search permission. access() leaves its
  // reason in errno, which is returned before another call can change it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  // A file that does not exist yet has no permissions of its own, so only an existing one is
  // tested.
  if (fs::exists(file, ignored) && ::access(file.c_str(), W_OK) != 0) return errno;
  return 0;
}

// Raises what Python's own open() would for the reason: the OSError subclass of
// its errno (FileNotFoundError, PermissionError, IsADirectoryError, ...) with the
// path as filename. A failure the file system does not explain (a full disk, a
// write cut short) raises OSError with the program's message, which names the file.
[[noreturn]] void raiseOSError(const std::string& message, const std::string& path) {
  // The writers return a message, not an errno, so the reason is worked out afterwards by asking
  // the file system again. The caller must hold the GIL.
  const int code = writeErrno(path);
  if (code == 0) {
    PyErr_SetString(PyExc_OSError, message.c_str());
  } else {
    // PyErr_SetFromErrnoWithFilename reads the global errno and picks the subclass from it, so it
    // is set directly before the call.
    errno = code;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  }
  // error_already_set picks up the pending Python error, so one of the two branches above must
  // have set it first.
  throw py::error_already_set();
}

void save(const ProblemHolder& self, const py::object& path) {
  const std::string file = pathText(path);
  std::optional<std::string> error;
  {
    // Other Python threads can run while the file is written. The inner braces give the lock back
    // before raiseOSError, which uses the Python API.
    py::gil_scoped_release release;
    error = saveDocumentFile(file, self.state);
  }
  if (error) raiseOSError(*error, file);
}

void report(const ProblemHolder& self, const py::object& path) {
  const std::string file = pathText(path);
  std::optional<std::string> error;
  {
    // Released for the writing alone, as in save(): the path is already a C++ string, and the lock
    // is back before an error is raised.
    py::gil_scoped_release release;
    error = writeReportFile(self.state, file);
  }
  if (error) raiseOSError(*error, file);
}

int pictureSide(const py::handle& value, const char* which) {
  // Kept as a long long until the range is checked; narrowing to int first could turn a huge value
  // into one that passes.
  const long long side = storedInteger(value, std::string("size ") + which);
  if (side < 1 || side > cli::kMaxPictureSide)
    throw py::value_error(std::string("size: ") + which + " must be from 1 to " +
                          std::to_string(cli::kMaxPictureSide) + " pixels, got " + std::to_string(side));
  return static_cast<int>(side);
}

// The window a view=(x_min, x_max, z_min, z_max) shows, evaluated, or nothing for
// the whole domain; the batch command's --view rules.
std::optional<EvaluatedWindow> viewed(const ProblemState& state, const py::object& view) {
  if (view.is_none()) return std::nullopt;
  const std::vector<float> v = realTuple(view, 4, "view", "(x_min, x_max, z_min, z_max)");
  // Written as negated comparisons so that a NaN bound is refused too. Equal bounds are refused as
  // well: (5, 5, 0, 10) has no width.
  if (!(v[0] < v[1]) || !(v[2] < v[3]))
    throw py::value_error("view: expected x_min < x_max and z_min < z_max, got " +
                          std::string(py::repr(view)));
  // Has to come before extentOf, which takes the domain from the results.
  if (!currentResult(state)) throw py::value_error("view: needs current results; calculate first");
  const WorldRect domain = extentOf(state.result);
  const WorldRect requested{v[0], v[1], v[2], v[3]};
  // What is shown may differ from what was asked, so the steps below use *visible and not the
  // requested rectangle. An empty answer means that the two do not meet.
  const std::optional<WorldRect> visible = windowShowing(domain, requested);
  if (!visible)
    throw py::value_error("view: the rectangle " + std::string(py::repr(view)) +
                          " lies outside the domain (x " + shortReal(static_cast<float>(domain.xMin)) +
                          " to " + shortReal(static_cast<float>(domain.xMax)) + ", " +
                          shortReal(static_cast<float>(domain.zMin)) + " to " +
                          shortReal(static_cast<float>(domain.zMax)) + ")");
  // A view that comes to the whole domain is treated as no view: callers then draw the state they
  // have, and nothing is evaluated again.
  if (showsWholeDomain(domain, *visible)) return std::nullopt;
  std::optional<EvaluatedWindow> window;
  std::atomic<bool> cancel{false};
  CalculationOptions options;
  // The evaluation watches the same flag that interruptibly is given, so both must refer to this
  // one variable.
  options.cancel = &cancel;
  window = interruptibly(cancel, [&] { return evaluateWindow(state, *visible, options); });
  if (!window) throw py::value_error("view: the window could not be evaluated");
  return window;
}

// The state as the picture options draw it: the layered streamlines of equal
// discharge, every annotation on.
ProblemState drawnState(const ProblemHolder& self, bool equalDischarge, bool annotate) {
  // The plan is only a carrier for the two options here, so that applyDisplayOptions treats them
  // as it does for the batch command.
  cli::BatchPlan plan;
  plan.equalDischarge = equalDischarge;
  plan.annotate = annotate;
  if (equalDischarge && problemKindOf(self.state.problem.problemType) != ProblemKind::layered)
    throw py::value_error("equal_discharge: the layered problem only, not the '" +
                          problemTypeName(self.state.problem.problemType) + "' problem");
  // The options are applied to a copy; the Problem the caller holds keeps its own display
  // settings.
  ProblemState state = self.state;
  if (auto error = cli::applyDisplayOptions(plan, state)) throw py::value_error(pythonNames(*error));
  return state;
}

void picture(const ProblemHolder& self, const py::object& path, const py::object& size, bool equalDischarge,
             bool annotate, bool smooth, const py::object& view) {
  // The arguments are checked in turn, path, type, smooth, size, options and view, before the
  // drawing starts, so a bad one raises without a picture being written.
  cli::BatchPlan plan;
  plan.picturePath = pathText(path);
  if (!cli::pictureFormatOf(*plan.picturePath))
    throw py::value_error("picture \"" + *plan.picturePath +
                          "\": unknown picture type (use .png, .svg, .pdf, .bmp or .emf)");
  // The format is known to be present after the check above, so the comparison is between two real
  // formats.
  if (smooth && cli::pictureFormatOf(*plan.picturePath) != cli::PictureFormat::kPng)
    throw py::value_error("smooth: .png pictures only, not \"" + *plan.picturePath + "\"");
  plan.smooth = smooth;
  // The type is tested first, because len() of a plain number such as 800 would raise TypeError
  // instead of this message. The test also allows the unchecked reinterpret_borrow below.
  if (!py::isinstance<py::sequence>(size) || py::len(size) != 2)
    throw py::value_error("size: expected (width, height) in pixels");
  const auto sides = py::reinterpret_borrow<py::sequence>(size);
  plan.pictureWidth = pictureSide(sides[0], "width");
  plan.pictureHeight = pictureSide(sides[1], "height");
  const ProblemState state = drawnState(self, equalDischarge, annotate);
  // Named here and not inside the lambda, because the drawing gets a pointer into it. An empty
  // window becomes a null pointer, which stands for the whole domain.
  const std::optional<EvaluatedWindow> window = viewed(state, view);
  // Comes before the worker is started, so that the application is there when the drawing begins,
  // and runs on the thread that called picture().
  ensureGuiApplication();
  // Drawn on a worker, so that Ctrl-C stops the drawing at its next contour piece.
  std::atomic<bool> cancel{false};
  // The lambda captures by reference, so plan, state, window and cancel all have to live until
  // interruptibly returns.
  const std::optional<std::string> error = interruptibly(cancel, [&] {
    return cli::writeOutputFiles(plan, state, window ? &*window : nullptr, nullptr, nullptr, nullptr, &cancel);
  });
  if (error) raiseOSError(*error, *plan.picturePath);
}

// The lines the picture would draw, as the batch command's --contours writes them.
std::string contoursGeoJson(const ProblemHolder& self, bool equalDischarge, const py::object& view) {
  // Annotations are left off, since the output holds contour lines alone.
  const ProblemState state = drawnState(self, equalDischarge, false);
  // Needs the GIL for its arguments and errors, so it is finished before the lock is released
  // below.
  const std::optional<EvaluatedWindow> window = viewed(state, view);
  std::ostringstream out;
  {
    py::gil_scoped_release release;
    // With a view, the lines come from the window's own evaluated state, and its rectangle goes
    // along; without one, from the problem's state and a null rectangle.
    writeContoursGeoJson(window ? window->state : state, out, window ? &window->window : nullptr);
  }
  return out.str();
}

ProblemHolder load(const py::object& path) {
  const std::string file = pathText(path);
  {
    // A file that cannot be opened raises the OSError subclass of its reason.
    errno = 0;
    // Opened only to learn the reason of a failure. errno is cleared beforehand so that a value
    // left by some earlier call is not reported, and the probe closes at the end of this block,
    // before the real reading.
    std::ifstream probe(file, std::ios::binary);
    if (!probe) {
      PyErr_SetFromErrnoWithFilename(PyExc_OSError, file.c_str());
      throw py::error_already_set();
    }
  }
  ProblemHolder holder;
  std::optional<std::string> error;
  {
    py::gil_scoped_release release;
    // Reads straight into the new holder. On an error the function throws and the holder is
    // dropped, so a partly read Problem is not returned.
    error = openDocumentFile(file, holder.state);
  }
  // Tested first, because a readable file with the wrong content is a refusal and not an operating
  // system error. What is left goes to raiseOSError.
  if (error && *error == kUnexpectedFileFormat) throw Refused("\"" + file + "\": " + *error);
  if (error) raiseOSError(*error, file);
  // Taken from the state after reading, so that the holder's result belongs to the document just
  // loaded.
  holder.result = currentResult(holder.state);
  return holder;
}

// The worked examples beside this module (the build tree's share/ folder) or
// beside the interpreter (an installed package's /usr/share/quorlan/examples).
std::vector<WorkedExample> workedExamples() {
  const std::string module = py::module_::import("quorlan").attr("__file__").cast<std::string>();
  const std::string moduleFolder = std::filesystem::path(module).parent_path().string();
  // The module's folder is tried first, so a build tree uses its own examples even when a package
  // is installed too.
  for (const std::string& from : {moduleFolder, runningExecutableFolder()}) {
    if (from.empty()) continue;
    if (const std::optional<std::string> folder = findExampleFolder(from)) {
      std::vector<WorkedExample> examples = readExampleCatalogue(*folder);
      // A folder whose catalogue comes back empty does not end the search; the next place is still
      // tried.
      if (!examples.empty()) return examples;
    }
  }
  throw py::value_error(
      "example: no worked examples are installed beside the quorlan module or the interpreter");
}

ProblemHolder example(const std::string& name) {
  const std::vector<WorkedExample> examples = workedExamples();
  // Points into the vector above, so that list has to stay alive until the path has been used.
  const WorkedExample* found = findExample(examples, name);
  if (found == nullptr) {
    std::string names;
    // The separator is left out while the text is empty, which gives "a, b, c" without a leading
    // comma.
    for (const WorkedExample& e : examples) names += (names.empty() ? "" : ", ") + e.name;
    throw py::value_error("example: no example '" + name + "' (examples: " + names + ")");
  }
  // Goes through load(), so an example whose document cannot be read raises the same errors as a
  // file the user names.
  return load(py::str(found->documentPath));
}

}  // namespace

// Methods go on the class the caller has already created, free functions on the module. Default
// values such as the size (1200, 1000) are turned into Python objects once, when this runs.
void bindFiles(py::module_& m, py::class_<ProblemHolder>& problem) {
  problem
      .def("save", &save, py::arg("path"), R"doc(
Saves the problem with its results as a document (.qlf), byte for byte what the
program and the batch command's --save write. The file is replaced only by a
complete new one. Raises OSError naming the file and the reason.
)doc")
      .def("report", &report, py::arg("path"), R"doc(
Writes the calculation report: the inputs, then the head and stream-function
grids. Raises OSError naming the file and the reason.
)doc")
      .def("to_geojson", &contoursGeoJson, py::kw_only(), py::arg("equal_discharge") = false,
           py::arg("view") = py::none(), R"doc(
The lines the picture draws, as GeoJSON text (RFC 7946): the same bytes as the
batch command's --contours, one LineString Feature per contour line in world
coordinates with its field, level and band. equal_discharge and view as for
picture(). Empty before a calculation, as the picture is.
)doc")
      .def("picture", &picture, py::arg("path"), py::kw_only(), py::arg("size") = py::make_tuple(1200, 1000),
           py::arg("equal_discharge") = false, py::arg("annotate") = false, py::arg("smooth") = false,
           py::arg("view") = py::none(),
           R"doc(
Draws the flow net into a picture file chosen by its extension: .png, .svg, .pdf,
.bmp (8-bit) or .emf, the same bytes as the batch command's --picture. size is
(width, height) in pixels, each from 1 to 8192. Only results that are current
are drawn, as in the program: before a calculation the picture shows the frame
alone. Uses the running QGuiApplication, or starts one on the offscreen platform.

The batch command's picture options: equal_discharge draws the layered problem's
streamlines of equal discharge; annotate turns every annotation on; smooth
antialiases a .png; view=(x_min, x_max, z_min, z_max) (plan: y) zooms to that
rectangle, fitted to the domain and evaluated from the solution anew, as --view
does. Raises ValueError for an unknown extension, size or option, OSError (the
subclass of its reason) when the file cannot be written.
)doc");
  m.def("example", &example, py::arg("name"), R"doc(
A worked example by name, as the batch command's --example opens it: a new
calculated Problem read from its document ("toth-regional", "wells-capture", ...;
see examples()). Raises ValueError naming the examples there are.
)doc");
  m.def(
      "examples",
      [] {
        py::dict catalogue;
        // A Python dict keeps the order of insertion, so iterating over it follows the catalogue's
        // order.
        for (const WorkedExample& e : workedExamples()) catalogue[py::str(e.name)] = e.summary;
        return catalogue;
      },
      R"doc(
The worked examples, in menu order: a dict of each name and its one-line summary.
)doc");
  m.def("load", &load, py::arg("path"), R"doc(
Reads a document (.qlf) into a new Problem, with the results it holds. Raises
OSError (FileNotFoundError, PermissionError, ...) when the file cannot be read,
and quorlan.Refused with the reader's message when it is not a QUORLAN document.
)doc");
}

}  // namespace quorlan::python

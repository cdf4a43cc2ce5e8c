/*
 * Runs the page's commands against one ProblemState and derives from it what the page shows. An
 * edit typically closes an open drag, copies the state, changes it through the core functions,
 * drops the cached window evaluation and records the difference as one undo step. Frames of a
 * dragged well skip the record: the state before the first frame is held until endDrag turns the
 * whole move into one step. Drawing, zooming and reading out share the window in visible_ and its
 * lazily computed evaluation, so shownState has to run before evaluated_ is read.
 */
#include "web_session.h"

#include <cmath>
#include <new>
#include <sstream>

#include "analysis/analysis_overlay.h"
#include "analysis/flow_field.h"
#include "analysis/hinge_marks.h"
#include "analysis/settings_request.h"
#include "forms/analysis_forms.h"
#include "forms/budget_table.h"
#include "forms/command_flags.h"
#include "forms/parameter_forms.h"
#include "forms/pathline_clicks.h"
#include "forms/well_editing.h"
#include "model/document_file.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "model/parameters.h"
#include "model/problem_kind.h"
#include "model/result_fingerprint.h"
#include "model/world_rect.h"
#include "output/report.h"
#include "plot/device_mapping.h"
#include "plot/flow_net_annotations.h"
#include "plot/flow_net_drawing.h"
#include "plot/geojson_contours.h"
#include "plot/zoom_window.h"
#include "solvers/calculate.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan::web {

WebSession::WebSession() = default;

bool WebSession::plan() const {
  return isPlanProblem(state_.problem.problemType);
}

// One ready flag is enough here, so a reader that needs a particular value, as readout does, tests
// its own flag again.
bool WebSession::resultsDrawn() const {
  return state_.display.headReady.isOn() || state_.display.psiReady.isOn();
}

// The cached evaluation is computed from state_ and visible_ together. Without this reset,
// shownState would go on returning the window as it was before a recalculation or a zoom step.
void WebSession::changed() {
  evaluated_.reset();
}

void WebSession::chooseProblemType(int32_t problemType) {
  // An open drag has to be closed before state_ is edited. record takes state_ as the end of a
  // step, so an endDrag that came later would fold the new problem type into the move.
  endDrag();
  const ProblemState before = state_;
  storeProblemType(state_, problemType);
  afterParameterForm(state_, true, false);
  // The zoom window and the traced analysis were made for the previous kind, so both are dropped
  // along with the cached evaluation.
  visible_.reset();
  analysis_.reset();
  overlay_.reset();
  changed();
  record(before, "Problem type");
}

FieldTexts WebSession::formTexts() const {
  const std::optional<ParameterForm> form = formForProblemType(state_.problem.problemType);
  return form ? loadFormTexts(*form, state_) : FieldTexts{};
}

std::optional<FieldRefusal> WebSession::confirmForm(const FieldTexts& texts) {
  const std::optional<ParameterForm> form = formForProblemType(state_.problem.problemType);
  // An empty field name marks a refusal that belongs to no single field.
  if (!form) return FieldRefusal{"", "This problem type has no form."};
  endDrag();
  const ProblemState before = state_;
  // A refusal returns before anything is recorded, but a drag that was open has already become its
  // own step.
  if (auto refusal = quorlan::confirmForm(*form, texts, state_)) return refusal;
  afterParameterForm(state_, true, false);
  visible_.reset();
  changed();
  record(before, "Parameters");
  return std::nullopt;
}

std::vector<std::string> WebSession::tableTexts(TableKind kind) const {
  return fillTableTexts(kind, state_);
}

std::optional<size_t> WebSession::storeTable(TableKind kind, const std::vector<std::string>& texts) {
  endDrag();
  const ProblemState before = state_;
  if (auto refused = storeTableTexts(kind, texts, state_)) return refused;
  // Texts that leave the definition equal skip afterParameterForm, and record keeps no step either
  // if nothing else in the state differs.
  if (!(state_.problem == before.problem)) afterParameterForm(state_, false, true);
  changed();
  record(before, tableTitle(kind));
  return std::nullopt;
}

FieldTexts WebSession::countTexts(TableKind kind) const {
  return loadCountTexts(kind, state_);
}

std::optional<FieldRefusal> WebSession::confirmCount(TableKind kind, const FieldTexts& texts) {
  endDrag();
  const ProblemState before = state_;
  if (auto refusal = quorlan::confirmCount(kind, texts, state_)) return refusal;
  if (!(state_.problem == before.problem)) afterParameterForm(state_, false, true);
  changed();
  record(before, tableTitle(kind));
  return std::nullopt;
}

std::optional<std::string> WebSession::calculate() {
  endDrag();
  const ProblemState before = state_;
  if (auto refusal = quorlan::calculate(state_)) return refusal;
  changed();
  // The analysis is traced from the new results, so it can only follow a calculation that
  // succeeded. On a refusal the earlier analysis_ and overlay_ stay in place.
  analyse();
  record(before, "Calculate");
  return std::nullopt;
}

// Rebuilds everything derived from the results: hinge marks, analysis, overlay and message. The
// old values are cleared first, so each early return leaves no earlier analysis on the picture.
// Hinge marks need only drawn results, and are therefore set before the test for whether any
// analysis is asked for.
void WebSession::analyse() {
  analysis_.reset();
  overlay_.reset();
  analysisMessage_.clear();
  hinges_ = resultsDrawn() ? analysis::hingePointMarks(state_) : std::vector<WorldPoint>{};
  if (!resultsDrawn() || !state_.analysis.any()) return;
  if (auto refusal = analysis::analysisRefusal(state_.problem)) {
    analysisMessage_ = *refusal;
    return;
  }
  // The size is limited twice. The estimate refuses a request before any work is done, and
  // pointLimit stops a run that grows past the limit all the same, which arrives below as
  // AnalysisTooLarge.
  if (auto refusal = analysisSizeRefusal(estimatedAnalysisSize(state_.problem, state_.analysis), state_.analysis)) {
    analysisMessage_ = *refusal;
    return;
  }
  analysis::AnalysisRequest request = analysis::requestFrom(state_.analysis);
  request.pointLimit = limits::kMaxAnalysisPoints;
  try {
    analysis_ = analysis::runAnalysis(state_.problem, request);
    overlay_ = analysis::analysisOverlay(*analysis_);
  } catch (const analysis::AnalysisTooLarge&) {
    analysisMessage_ = analysisPointsRefusal();
  } catch (const std::bad_alloc&) {
    analysisMessage_ = "Not enough memory for this analysis; choose fewer pathlines or time markers.";
  }
}

// Evaluates the zoom window on first use and keeps the result until changed() drops it. Without a
// window, without drawn results or when the evaluation gives nothing, the plain state is shown.
// The reference may point into evaluated_, so it must not be held across a call to changed().
const ProblemState& WebSession::shownState() {
  if (!visible_ || !resultsDrawn()) return state_;
  if (!evaluated_) evaluated_ = evaluateWindow(state_, *visible_, {});
  return evaluated_ ? evaluated_->state : state_;
}

OpList WebSession::picture(int32_t width, int32_t height) {
  const DeviceRect target{0, 0, width, height};
  RecordingSurface surface(target);
  // This call comes before the window option is set because it is what fills evaluated_. The
  // options hold plain pointers to extras, overlay_ and evaluated_, which all have to outlive
  // drawFlowNet.
  const ProblemState& shown = shownState();
  const AnnotationExtras extras{hinges_, {}};
  DrawOptions options;
  options.annotations = &extras;
  options.overlay = overlay_ ? &*overlay_ : nullptr;
  if (visible_ && evaluated_) options.window = &evaluated_->window;
  drawFlowNet(shown, surface, options);
  return opListOf(surface.ops(), target);
}

std::string WebSession::contoursGeoJson() {
  std::ostringstream out;
  const ProblemState& shown = shownState();
  writeContoursGeoJson(shown, out, visible_ && evaluated_ ? &evaluated_->window : nullptr);
  return out.str();
}

// Builds the pixel-to-plan mapping from the same shown state and window as the picture. A point is
// therefore converted correctly only if its width and height are those of the picture it was taken
// from.
std::optional<PictureMapping> WebSession::mapping(const ViewPoint& at) {
  const ProblemState& shown = shownState();
  const std::optional<PlotTransform> transform =
      plotTransform(shown, visible_ && evaluated_ ? &evaluated_->window : nullptr);
  if (!transform) return std::nullopt;
  return PictureMapping::of(*transform, at.width, at.height);
}

void WebSession::zoomAt(const ViewPoint& at, double factor) {
  if (!resultsDrawn()) return;
  const WorldRect domain = extentOf(state_.result);
  if (!zoomableDomain(domain)) return;
  const std::optional<PictureMapping> map = mapping(at);
  if (!map) return;
  // The anchor is read through the mapping of the window still on show, before visible_ is
  // replaced.
  const PlanPoint anchor = map->toPlan({at.x, at.y});
  const WorldRect window = zoomedWindow(domain, visible_.value_or(domain), factor, anchor.x, anchor.y);
  // A window that covers the whole domain is stored as no window, so zoomed() turns false and the
  // stored results are drawn without a separate evaluation.
  if (showsWholeDomain(domain, window))
    visible_.reset();
  else
    visible_ = window;
  changed();
}

void WebSession::panBy(const ViewPoint& from, double dxPixels, double dyPixels) {
  if (!visible_) return;
  const std::optional<PictureMapping> map = mapping(from);
  if (!map) return;
  const PlanPoint a = map->toPlan({from.x, from.y});
  const PlanPoint b = map->toPlan({from.x + dxPixels, from.y + dyPixels});
  // The shift is start minus end, so the picture follows the pointer. At 2 plan units per pixel, a
  // drag of 10 pixels to the right gives b.x = a.x + 20 and moves the window by -20.
  visible_ = pannedWindow(extentOf(state_.result), *visible_, a.x - b.x, a.y - b.y);
  changed();
}

void WebSession::showWholeDomain() {
  visible_.reset();
  changed();
}

std::string WebSession::readout(const ViewPoint& at) {
  const std::optional<PictureMapping> map = mapping(at);
  if (!map || !map->insideFrame({at.x, at.y})) return "";
  const PlanPoint world = map->toPlan({at.x, at.y});
  std::string text = "X: " + text::formatG(world.x, 6) + "  " + (plan() ? "Y: " : "Z: ") +
                     text::formatG(world.y, 6);
  // The values come from a solution evaluated at the point itself, not from the grid. When no
  // solution can be prepared, the text keeps the coordinates alone.
  if (resultsDrawn())
    if (const std::unique_ptr<FlowSolution> solution = prepareSolution(solvedDefinition(state_.problem))) {
      const HeadAndPsi value = solution->at(static_cast<float>(world.x), static_cast<float>(world.y));
      if (state_.display.headReady.isOn()) text += "  Head: " + text::formatG(value.head, 6);
      if (state_.display.psiReady.isOn()) text += "  Stream function: " + text::formatG(value.psi, 6);
    }
  return text;
}

std::string WebSession::clickPathline(const ViewPoint& at, bool backward) {
  const std::optional<PictureMapping> map = mapping(at);
  if (!map) return "No picture to start a pathline on.";
  const PathlineClick click = pathlineClickAt(state_, *map, {at.x, at.y}, backward);
  if (!click.start) return click.refusal;
  endDrag();
  const ProblemState before = state_;
  // The start is stored and recorded even if the analysis is then refused, in which case the
  // refusal is returned instead of the status line.
  state_.analysis.points.push_back(*click.start);
  const size_t ordinal = state_.analysis.points.size();
  analyse();
  record(before, "Add pathline");
  // ordinal counts from 1, so the first point's line is pathlines[0]. traced stays null when no
  // analysis ran or it holds fewer lines than there are starts.
  const analysis::Pathline* traced =
      analysis_ && analysis_->pathlines.size() >= ordinal ? &analysis_->pathlines[ordinal - 1] : nullptr;
  if (!analysisMessage_.empty()) return analysisMessage_;
  return pathlineStatus(state_, ordinal, *click.start, traced);
}

void WebSession::clearPathlines() {
  endDrag();
  const ProblemState before = state_;
  quorlan::clearPathlines(state_.analysis);
  analyse();
  record(before, "Clear pathlines");
}

std::string WebSession::setCaptureZones(bool steady, const std::string& isochronesInDays) {
  // The typed text is wrapped as the form's own field, so confirmCaptureZones converts and checks
  // it like a confirmed form. A non-empty return can also be the analysis message, and then the
  // settings have been stored and recorded.
  FieldTexts texts{{kIsochronesField, isochronesInDays}};
  endDrag();
  const ProblemState before = state_;
  if (auto refusal = confirmCaptureZones(texts, steady, TimeUnit::days, state_)) return refusal->message;
  analyse();
  record(before, kCaptureZonesTitle);
  return analysisMessage_;
}

std::string WebSession::budgetText() const {
  if (plan()) return "The flow budget is that of a section.";
  if (!resultsDrawn()) return "Calculate first.";
  if (auto refusal = analysis::analysisRefusal(state_.problem)) return *refusal;
  // A separate request with only the budget switched on is run on each call, which leaves
  // analysis_ and the picture's overlay as they are.
  analysis::AnalysisRequest request;
  request.budget = true;
  const analysis::AnalysisResult result = analysis::runAnalysis(state_.problem, request);
  if (!result.budget) return "No budget.";
  return tabSeparated(budgetTables(*result.budget));
}

int32_t WebSession::wellAt(const ViewPoint& at) {
  if (!plan()) return -1;
  const std::optional<PictureMapping> map = mapping(at);
  if (!map) return -1;
  return quorlan::wellAt(state_.problem.wells, *map, {at.x, at.y}).value_or(-1);
}

std::string WebSession::addWellAt(const ViewPoint& at) {
  if (!plan()) return "Wells are added on the plan.";
  const std::optional<PictureMapping> map = mapping(at);
  if (!map || !map->insideFrame({at.x, at.y})) return "Click inside the frame to add a well.";
  if (auto refusal = addWellRefusal(state_)) return *refusal;
  endDrag();
  const ProblemState before = state_;
  // The click is rounded using the length of one pixel in plan units, so the precision of the
  // coordinates follows the zoom.
  const PlanPoint point = map->toPlan({at.x, at.y});
  const double step = map->planPerPixel();
  addWell(state_, {snappedCoordinate(point.x, step), snappedCoordinate(point.y, step), nextRate_});
  afterParameterForm(state_, false, true);
  changed();
  record(before, "Add well");
  return "";
}

// Handles one frame of a drag. It records nothing itself: the caller must finish with endDrag, or
// the next edit, undo or redo will do so. The returned index has to be used for the next frame,
// since a calculation may reorder the wells.
int32_t WebSession::moveWell(int32_t index, const ViewPoint& at, bool recalculate) {
  if (index < 0 || index >= state_.problem.wellCount()) return -1;
  const std::optional<PictureMapping> map = mapping(at);
  if (!map) return index;
  const PlanPoint point = map->toPlan({at.x, at.y});
  const double step = map->planPerPixel();
  const bool drawn = resultsDrawn();
  // This must come before the move, because the first frame's state is the one that Undo will
  // bring back.
  dragFrom(state_);
  quorlan::moveWell(state_, index, snappedCoordinate(point.x, step), snappedCoordinate(point.y, step));
  // The moved well is copied before the calculation so that findWell can look for it by value in
  // the reordered list. The index from positionAfterSort is the starting guess, and the answer if
  // no match is found.
  const Well moved = state_.problem.wells[static_cast<size_t>(index)];
  changed();
  if (drawn && recalculate) {
    std::vector<int32_t> order;
    if (!quorlan::calculate(state_, {}, &order)) {
      index = positionAfterSort(order, index);
      analyse();
    }
  } else {
    afterParameterForm(state_, false, true);
  }
  return findWell(state_.problem.wells, index, moved).value_or(index);
}

void WebSession::removeWell(int32_t index) {
  if (index < 0 || index >= state_.problem.wellCount()) return;
  endDrag();
  const ProblemState before = state_;
  quorlan::removeWell(state_, index);
  afterParameterForm(state_, false, true);
  changed();
  record(before, "Delete well");
}

std::string WebSession::setWellRate(int32_t index, const std::string& text) {
  if (index < 0 || index >= state_.problem.wellCount()) return "No such well.";
  const auto rate = convertWellRate({{wellRateFields().front().name, text}});
  if (const auto* refusal = std::get_if<FieldRefusal>(&rate)) return refusal->message;
  endDrag();
  const ProblemState before = state_;
  quorlan::setWellRate(state_, index, std::get<float>(rate));
  // The rate is remembered for the next addWellAt. It lies outside state_, so undoing this edit
  // does not bring back the earlier one.
  nextRate_ = std::get<float>(rate);
  afterParameterForm(state_, false, true);
  changed();
  record(before, "Well rate");
  return "";
}

std::optional<std::string> WebSession::documentBytes(std::string& bytes, bool withResults) const {
  if (auto problem = documentProblem(state_)) return problem;
  if (auto broken = brokenParameter(state_)) return broken;
  std::ostringstream out;
  if (withResults) {
    writeDocument(state_, out);
  } else {
    // The grids are cleared in a copy, so the open problem keeps its results while a document
    // without them is written.
    ProblemState problem = state_;
    resizeGrids(problem, problem.result.resultNx, problem.result.resultNz);
    writeDocument(problem, out);
  }
  bytes = out.str();
  return std::nullopt;
}

std::optional<std::string> WebSession::openDocument(const std::string& bytes) {
  std::istringstream in(bytes);
  // Reading goes into a copy, so a document that fails halfway leaves state_, the history and an
  // open drag untouched.
  ProblemState opened = state_;
  if (auto error = readDocument(in, opened)) return error;
  // The drag is discarded rather than ended. Its start belongs to the previous document, and a
  // later endDrag would otherwise record a step leading from that document to this one.
  dragStart_.reset();
  history_.clear();
  state_ = std::move(opened);
  visible_.reset();
  changed();
  // Stored results are shown as they are; their analysis runs when they belong
  // to the parameters.
  analysis_.reset();
  overlay_.reset();
  // With no analysis asked for, analyse still runs, to refresh the hinge marks and clear an old
  // message.
  if (resultsMatchFingerprint(state_) || !state_.analysis.any()) analyse();
  return std::nullopt;
}

// The step ends at state_ as it stands now, so callers record after their last change to it. An
// edit that changed nothing needs no test in the caller, since the history drops empty changes.
void WebSession::record(const ProblemState& before, std::string text) {
  history_.record(before, state_, std::move(text));
}

void WebSession::dragFrom(const ProblemState& before) {
  // Only the first frame of a drag is kept. Later frames find dragStart_ set and leave it alone.
  if (!dragStart_) dragStart_ = before;
}

void WebSession::endDrag() {
  if (!dragStart_) return;
  const ProblemState before = std::move(*dragStart_);
  dragStart_.reset();
  record(before, "Move");
}

// After Undo or Redo the state is one the page showed before: its analysis
// is traced again, as after opening a document.
void WebSession::restored() {
  changed();
  // A step may lead back to a state without drawn results, where a zoom window has nothing to
  // show.
  if (!resultsDrawn()) visible_.reset();
  analyse();
}

bool WebSession::undo() {
  // An unfinished drag becomes the newest step first, so Undo takes back exactly that move.
  endDrag();
  if (!history_.undo(state_)) return false;
  restored();
  return true;
}

bool WebSession::redo() {
  // If the drag changed anything, recording it discards the redoable steps, and Redo then returns
  // false.
  endDrag();
  if (!history_.redo(state_)) return false;
  restored();
  return true;
}

// An element edit recalculates when results are drawn, as a dragged well does;
// a refused calculation leaves the edit with its results no longer drawn.
std::string WebSession::recalculateIfDrawn() {
  if (!resultsDrawn()) {
    afterParameterForm(state_, false, true);
    changed();
    return "";
  }
  // One reset covers both outcomes below, because analyse reads state_ directly and does not
  // refill evaluated_.
  changed();
  if (auto refusal = quorlan::calculate(state_)) {
    afterParameterForm(state_, false, true);
    // Running the analysis after a refusal too clears the lines traced from the earlier results.
    analyse();
    return *refusal;
  }
  analyse();
  return "";
}

std::string WebSession::report() const {
  std::ostringstream out;
  writeReport(state_, out, analysis_ ? &*analysis_ : nullptr);
  return out.str();
}

}  // namespace quorlan::web

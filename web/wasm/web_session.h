// The page's one open problem: the state, its analysis and what the view shows,
// with every command the page gives run by the core's own forms, tables,
// calculation, drawing, analysis and document code. The page keeps no problem
// data of its own; it shows what this gives and sends back what the user typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "forms/form_fields.h"
#include "forms/table_store.h"
#include "forms/element_editing.h"
#include "forms/element_properties.h"
#include "forms/well_editing.h"
#include "model/problem_state.h"
#include "op_list.h"
#include "plot/flow_net_overlay.h"
#include "solvers/window_evaluation.h"
#include "web_history.h"

namespace quorlan::web {

// A target of `width` by `height` pixels and a point on it (y down).
struct ViewPoint {
  double x = 0.0;
  double y = 0.0;
  int32_t width = 1;
  int32_t height = 1;
};

class WebSession {
 public:
  WebSession();

  const ProblemState& state() const { return state_; }
  bool plan() const;
  bool resultsDrawn() const;

  // Options: the kind; the results are no longer drawn.
  void chooseProblemType(int32_t problemType);
  // Input: the kind's form.
  FieldTexts formTexts() const;
  std::optional<FieldRefusal> confirmForm(const FieldTexts& texts);
  // The wells and slopes tables and their count forms.
  std::vector<std::string> tableTexts(TableKind kind) const;
  // The index of the first cell refused, or nothing when stored.
  std::optional<size_t> storeTable(TableKind kind, const std::vector<std::string>& texts);
  FieldTexts countTexts(TableKind kind) const;
  std::optional<FieldRefusal> confirmCount(TableKind kind, const FieldTexts& texts);

  // Calculate, then the analysis its settings ask for; the refusal otherwise.
  std::optional<std::string> calculate();
  // Why the last analysis could not run ("" when it ran or nothing was asked).
  const std::string& analysisMessage() const { return analysisMessage_; }

  // The picture as drawn on a target of that size, the zoomed window's when one is set.
  OpList picture(int32_t width, int32_t height);
  std::string contoursGeoJson();

  // The zoom: a wheel step about a point (factor above 1 closer), a drag, the whole domain.
  void zoomAt(const ViewPoint& at, double factor);
  void panBy(const ViewPoint& from, double dxPixels, double dyPixels);
  void showWholeDomain();
  bool zoomed() const { return visible_.has_value(); }

  // "X: 500  Y: 250  Head: 12.5  Stream function: -3.2", or "" outside the frame.
  std::string readout(const ViewPoint& at);

  // Pathlines: a click's start (backward with Shift), traced at once when
  // results are drawn; the status line, or the refusal.
  std::string clickPathline(const ViewPoint& at, bool backward);
  void clearPathlines();
  // Capture zones: steady on or off and isochrones typed in days; the refusal or "".
  std::string setCaptureZones(bool steady, const std::string& isochronesInDays);
  // The section's budget tables as tab-separated text, or why there is none.
  std::string budgetText() const;

  // Wells by mouse, on the plan's picture: the well under the point (-1: none),
  // a new well there (the refusal or ""), a well moved there, removed, its rate.
  int32_t wellAt(const ViewPoint& at);
  std::string addWellAt(const ViewPoint& at);
  // Moves the well and, with results drawn, recalculates (a drag's frame); the
  // well's index afterwards (the calculation orders the wells by y).
  int32_t moveWell(int32_t index, const ViewPoint& at, bool recalculate);
  void removeWell(int32_t index);
  std::string setWellRate(int32_t index, const std::string& text);

  // The document's bytes, or the refusal of saving it. Without results its grids
  // are zeros of their sizes (what a link carries; the page calculates on opening).
  std::optional<std::string> documentBytes(std::string& bytes, bool withResults = true) const;
  // Opens a document; the refusal leaves everything as it was.
  std::optional<std::string> openDocument(const std::string& bytes);
  std::string report() const;

  // The settings forms by name: "annotations", "scale", "display", "contours",
  // "pathlines". Their texts hold the fields, each box as "1" or "0", the
  // Display form's "ageContours", the Pathlines form's "startMode" (and
  // "automaticMode", the automatic starts the problem offers, "" for none) and
  // the Contours form's read-only extremes. OK stores them or names the refusal.
  FieldTexts settingsTexts(const std::string& form) const;
  std::optional<FieldRefusal> confirmSettings(const std::string& form, const FieldTexts& texts);

  // Plan elements by mouse: what lies under the point; a new element of the
  // tool through the clicked points (snapped to the vertices there are); a
  // vertex or point element moved (a drag's frame, recalculated with results
  // drawn); an element removed; its properties' form. Edits recalculate when
  // results are drawn; the texts returned are refusals ("" when done).
  std::optional<ElementHit> elementAt(const ViewPoint& at);
  std::string addElementAt(ElementTool tool, const std::vector<ViewPoint>& clicks);
  std::optional<ElementHit> moveVertexTo(const ElementHit& hit, const ViewPoint& at, bool recalculate);
  std::string removeElementOf(const ElementRef& element);
  std::vector<ElementProperty> propertiesOf(const ElementRef& element) const;
  FieldTexts propertyTexts(const ElementRef& element) const;
  std::optional<FieldRefusal> storeProperties(const ElementRef& element, const FieldTexts& texts);
  // The element's vertices (or point) on a target of that size, for marking the selection.
  std::vector<PixelPoint> vertexPixels(const ElementRef& element, int32_t width, int32_t height);
  std::string elementTitleOf(const ElementRef& element) const;

  // Undo and redo over every edit of the problem (forms, tables, settings, wells,
  // elements, pathlines, calculations); a drag is one step, kept by endDrag.
  bool undo();
  bool redo();
  std::string undoText() const { return history_.undoText(); }
  std::string redoText() const { return history_.redoText(); }
  void endDrag();

 private:
  std::optional<PictureMapping> mapping(const ViewPoint& at);
  const ProblemState& shownState();
  void changed();
  void analyse();
  // Keeps the edit from `before` to the state as it is now as one undo step.
  void record(const ProblemState& before, std::string text);
  void restored();
  // A drag's frames move the state without a step; its start is kept until endDrag.
  void dragFrom(const ProblemState& before);
  std::string recalculateIfDrawn();

  ProblemState state_;
  std::optional<analysis::AnalysisResult> analysis_;
  std::optional<FlowNetOverlay> overlay_;
  std::vector<WorldPoint> hinges_;
  std::string analysisMessage_;
  std::optional<WorldRect> visible_;
  std::optional<EvaluatedWindow> evaluated_;  // of visible_, for the state as it is
  // The rate of the next well added: -100 at first, then the last rate edited (as the window).
  float nextRate_ = kFirstNewWellRate;
  WebHistory history_;
  std::optional<ProblemState> dragStart_;
};

}  // namespace quorlan::web

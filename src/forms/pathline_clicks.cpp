/*
 * Turns a click on the picture into a pathline start or a sentence saying why there is none, and
 * words the outcome of a traced line. The pixel becomes a plan point, is brought back to true
 * height where the section is drawn stretched, and is then rounded; the domain test and the
 * returned start both use the rounded values. The state is only read, so adding the start is left
 * to the caller.
 */
#include "forms/pathline_clicks.h"

#include <cmath>

#include "analysis/flow_field.h"
#include "model/number_text.h"
#include "plot/section_stretch.h"

namespace quorlan {

namespace {

std::string number(double value) {
  return text::formatG(value, 6);
}

std::string place(double x, double z) {
  return "X: " + number(x) + "  Y: " + number(z);
}

bool isPlan(const ProblemState& state) {
  // Prepares a flow field just to ask which sort of picture it is; without a field the answer is
  // false and the wording falls back to the section's.
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(state.problem);
  return field != nullptr && field->plan();
}

std::string endText(const ProblemState& state, const analysis::Pathline& line) {
  switch (line.endReason) {
    case analysis::EndReason::well:
      // Wells and elements are indexed from 0 but shown from 1, so index 0 reads "well 1".
      return "ends in well " + std::to_string(line.well + 1);
    case analysis::EndReason::waterTable:
      return "reaches the water table";
    case analysis::EndReason::boundary:
      return isPlan(state) ? "leaves the plan" : "leaves the section";
    case analysis::EndReason::stagnation:
      return "comes to rest";
    case analysis::EndReason::timeLimit:
      return "is still moving at the time limit";
    case analysis::EndReason::lineSink:
      return "ends in line element " + std::to_string(line.element + 1);
    case analysis::EndReason::areaSink:
      return "ends in area element " + std::to_string(line.element + 1);
    case analysis::EndReason::stepLimit:
      break;
  }
  return "stops at the step limit";
}

}  // namespace

PathlineClick pathlineClickAt(const ProblemState& state, const PictureMapping& mapping, PixelPoint pixel,
                              bool backward) {
  if (const auto refusal = analysis::analysisRefusal(state.problem))
    return {std::nullopt, "No pathline: " + *refusal};
  // The refusal check has to run first, because the code below counts on a field being there.
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(state.problem);
  PlanPoint at = mapping.toPlan(pixel);
  // Each axis to its own pixel: a section drawn exaggerated resolves z finer than x.
  const PlanPoint right = mapping.toPlan({pixel.x + 1.0, pixel.y});
  PlanPoint up = mapping.toPlan({pixel.x, pixel.y - 1.0});
  // The transformed section's picture is drawn at stretched heights.
  if (const std::optional<SectionStretch> stretch = sectionStretch(state.problem)) {
    // Both points are converted, or the height of a pixel would be measured between a true height
    // and a drawn one.
    at.y = stretch->heightAt(at.y);
    up.y = stretch->heightAt(up.y);
  }
  // The second argument is the pixel's length along that axis: a pixel 0.37 wide calls for steps
  // of 0.1, so the start has no more digits than the click could resolve.
  const float x = snappedCoordinate(at.x, std::fabs(right.x - at.x));
  const float z = snappedCoordinate(at.y, std::fabs(up.y - at.y));
  const analysis::Domain& d = field->domain();
  // Tested after rounding, so a click that rounds to just beyond the edge is refused instead of
  // being stored outside the domain.
  if (!std::isfinite(x) || !std::isfinite(z) || !d.contains(x, z)) {
    const bool plan = field->plan();
    return {std::nullopt, "No pathline: " + place(x, z) + " lies outside the " + (plan ? "plan" : "section") +
                              " (x " + number(d.xMin) + " to " + number(d.xMax) + ", " +
                              (plan ? "y " : "z ") + number(d.zMin) + " to " + number(d.zMax) + ")."};
  }
  // Forward and backward starts count together. With 9999 present one more is accepted; with 10000
  // the click is refused.
  if (state.analysis.points.size() >= kMaxClickedPathlines)
    return {std::nullopt, "No pathline: " + std::to_string(kMaxClickedPathlines) +
                              " start at clicked points already; Clear pathlines makes room."};
  return {PathlineStartPoint{x, z, backward}, {}};
}

std::string pathlineStatus(const ProblemState& state, size_t ordinal, const PathlineStartPoint& start,
                           const analysis::Pathline* traced) {
  std::string text = "Pathline " + std::to_string(ordinal) + (start.backward ? " backward" : " forward") +
                     " from " + place(start.x, start.z);
  if (traced == nullptr) return text + " is traced at the next calculation.";
  const double days = traced->travelTime();
  // The travel time is in days; the cast keeps the division in double whatever type the constant
  // has.
  return text + " " + endText(state, *traced) + " after " + number(days) + " days (" +
         number(days / static_cast<double>(AnalysisSettings::kDaysPerYear)) + " years).";
}

}  // namespace quorlan

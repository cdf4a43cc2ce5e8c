/*
 * Supports editing wells on the plan picture: converts between pixels and plan positions, finds
 * the well under the pointer, rounds pointer positions and changes the well list. The mapping
 * wraps a DeviceMapping, and hit testing works in pixels so that the reach of a click does not
 * depend on the zoom. Wells are addressed by their zero-based list index, which a removal or a
 * sort can make stale; separate lookups find a well again afterwards.
 */
#include "forms/well_editing.h"

#include <cmath>
#include <variant>

#include "forms/table_store.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "model/problem_lists.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {

// Nothing comes back if either step fails: the state yields no transform, or the transform and
// window yield no device mapping.
std::optional<PictureMapping> PictureMapping::of(const ProblemState& state, int width, int height) {
  const std::optional<PlotTransform> transform = plotTransform(state);
  if (!transform) return std::nullopt;
  return of(*transform, width, height);
}

std::optional<PictureMapping> PictureMapping::of(const PlotTransform& transform, int width, int height) {
  const std::optional<DeviceMapping> device = DeviceMapping::of(transform, width, height);
  if (!device) return std::nullopt;
  return PictureMapping(*device);
}

std::optional<PictureMapping> PictureMapping::of(const PlotTransform& transform, const DeviceRect& target) {
  const std::optional<DeviceMapping> device = DeviceMapping::of(transform, target);
  if (!device) return std::nullopt;
  return PictureMapping(*device);
}

PixelPoint PictureMapping::toPixels(PlanPoint point) const {
  const DevicePoint device = device_.deviceOf({point.x, point.y});
  return {device.x, device.y};
}

PlanPoint PictureMapping::toPlan(PixelPoint pixel) const {
  const WorldPosition world = device_.worldAt({pixel.x, pixel.y});
  return {world.x, world.z};
}

bool PictureMapping::insideFrame(PixelPoint pixel) const {
  return device_.insideFrame({pixel.x, pixel.y});
}

double PictureMapping::planPerPixel() const {
  return device_.worldPerDeviceUnit();
}

std::optional<int32_t> wellAt(const std::vector<Well>& wells, const PictureMapping& mapping,
                              PixelPoint pixel) {
  std::optional<int32_t> nearest;
  double nearestDistance = kWellHitRadius;
  for (size_t w = 0; w < wells.size(); ++w) {
    const PixelPoint shown = mapping.toPixels({wells[w].x, wells[w].y});
    const double distance = std::hypot(shown.x - pixel.x, shown.y - pixel.y);
    // The first hit may lie exactly on the radius, while later ones must be strictly nearer.
    // Distances of 6, 4 and 4 pixels therefore select the second well, and the third does not
    // displace it.
    if (distance <= nearestDistance && (!nearest || distance < nearestDistance)) {
      nearest = static_cast<int32_t>(w);
      nearestDistance = distance;
    }
  }
  return nearest;
}

float snappedCoordinate(double value, double planPerPixel) {
  if (!std::isfinite(value)) return static_cast<float>(value);
  // The step starts at the finest allowed value and grows only for a finite pixel length above it.
  // At 25 plan units per pixel, log10 is about 1.4, its floor 1 and the step 10, so 803.4 becomes
  // 800; at 2.5 the step is 1 and the result 803.
  double step = 1e-4;
  if (std::isfinite(planPerPixel) && planPerPixel > step)
    step = std::pow(10.0, std::floor(std::log10(planPerPixel)));
  return static_cast<float>(std::round(value / step) * step);
}

// Searches for the old index among the entries and returns the place where it stands: with the
// order 2, 0, 1, the well formerly at 0 is now at 1.
int32_t positionAfterSort(const std::vector<int32_t>& order, int32_t index) {
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] == index) return static_cast<int32_t>(k);
  return index;
}

std::optional<int32_t> findWell(const std::vector<Well>& wells, int32_t index, const Well& well) {
  // The remembered index is tried first, so a well that has not moved is found even if an
  // identical one exists elsewhere.
  if (index >= 0 && static_cast<size_t>(index) < wells.size() && wells[static_cast<size_t>(index)] == well)
    return index;
  std::optional<int32_t> found;
  for (size_t k = 0; k < wells.size(); ++k) {
    if (!(wells[k] == well)) continue;
    if (found) return std::nullopt;  // two alike: which is meant cannot be told
    found = static_cast<int32_t>(k);
  }
  return found;
}

std::optional<std::string> addWellRefusal(const ProblemState& state) {
  const int32_t n = state.problem.wellCount() + 1;
  if (n > limits::kMaxWells) return "At most " + std::to_string(limits::kMaxWells) + " wells are allowed.";
  return wellCountNodeRefusal(state, n);
}

// The count is raised first so that the last entry is the new one to overwrite. Room for it is not
// asked about here; addWellRefusal answers that beforehand.
void addWell(ProblemState& state, const Well& well) {
  changeWellCount(state, state.problem.wellCount() + 1);
  state.problem.wells.back() = well;
}

void removeWell(ProblemState& state, int32_t index) {
  // Erasing happens in a copy, which replaceWells then puts in place, so the state's own list is
  // not shortened directly. An index outside the list changes nothing.
  std::vector<Well> wells = state.problem.wells;
  if (index < 0 || static_cast<size_t>(index) >= wells.size()) return;
  wells.erase(wells.begin() + index);
  replaceWells(state, wells);
}

// The well keeps its place in the list, so its index and name stay valid after the move.
void moveWell(ProblemState& state, int32_t index, float x, float y) {
  if (index < 0 || index >= state.problem.wellCount()) return;
  state.problem.wells[static_cast<size_t>(index)].x = x;
  state.problem.wells[static_cast<size_t>(index)].y = y;
}

void setWellRate(ProblemState& state, int32_t index, float rate) {
  if (index < 0 || index >= state.problem.wellCount()) return;
  state.problem.wells[static_cast<size_t>(index)].rate = rate;
}

std::string wellName(int32_t index) {
  return "Well " + text::formatD(index + 1);
}

std::string wellDescription(const ProblemDefinition& problem, int32_t index) {
  if (index < 0 || index >= problem.wellCount()) return {};
  const Well& well = problem.wells[static_cast<size_t>(index)];
  return wellName(index) + "  X: " + text::formatG(well.x, 6) + "  Y: " + text::formatG(well.y, 6) +
         "  Rate: " + text::formatG(well.rate, 6);
}

const std::vector<FieldSpec>& wellRateFields() {
  static const std::vector<FieldSpec> kFields = {{"rate", "Rate", FieldKind::Real}};
  return kFields;
}

FieldTexts loadWellRateTexts(float rate) {
  return {{"rate", formatRealField(rate)}};
}

std::variant<float, FieldRefusal> convertWellRate(const FieldTexts& texts) {
  auto converted = convertFields(wellRateFields(), texts);
  // The refusal is tested first because std::get on a variant holding the other alternative
  // throws.
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  return std::get<ConvertedFields>(converted).real("rate");
}

}  // namespace quorlan

/*
 * Checks the uncertainty settings field by field into a request for capture maps, and turns the
 * counts of such maps into filled polygons. The two halves share no state: the request goes to the
 * ensemble, and its CaptureCounts come back to captureProbability, whose node values
 * addProbabilityFills cuts at each level. Both of these pick the maps by time, which must equal a
 * key's time exactly. If no key has it, every probability is 0.
 */
#include "ensemble/uncertainty_run.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ensemble/element_values.h"
#include "ensemble/varied_parameters.h"
#include "model/problem_kind.h"
#include "model/number_text.h"
#include "model/std_fallbacks.h"

namespace quorlan::ensemble {

namespace {

std::string parameterWords(size_t k, const VariedSetting& v) {
  return "Parameter " + std::to_string(k + 1) + (v.name.empty() ? "" : " (" + v.name + ")") + ": ";
}

// The core's words without the name they start with, which the row's words give.
std::string withoutName(const std::string& words, const std::string& name) {
  // The search is anchored at position 0, so the name is cut only as a leading "NAME: " and stays
  // wherever else the words use it.
  const std::string prefix = name + ": ";
  return words.rfind(prefix, 0) == 0 ? words.substr(prefix.size()) : words;
}

// The part of a convex polygon where the linearly interpolated value is at
// least `level` (Sutherland and Hodgman's clipping against a half-plane, the
// half-plane here the linear function's).
struct Corner {
  // Coordinates stay in double until a point is output, so the cuts along a side are computed
  // before rounding to float.
  double x, y, p;
};

// Walks the sides in order, keeping each corner at or above the level and adding a point where a
// side crosses it. The output keeps the input's winding, and a triangle gives at most four points.
std::vector<WorldPoint> atLeast(std::span<const Corner> polygon, double level) {
  std::vector<WorldPoint> out;
  for (size_t k = 0; k < polygon.size(); ++k) {
    const Corner& a = polygon[k];
    const Corner& b = polygon[(k + 1) % polygon.size()];
    const bool aIn = a.p >= level, bIn = b.p >= level;
    if (aIn) out.push_back({static_cast<float>(a.x), static_cast<float>(a.y)});
    if (aIn != bIn) {
      // One end is at or above the level and the other below, so the divisor cannot be 0. From 0.2
      // to 0.6 at level 0.5, t = 0.3 / 0.4 = 0.75 of the way to b.
      const double t = (level - a.p) / (b.p - a.p);
      out.push_back({static_cast<float>(a.x + t * (b.x - a.x)), static_cast<float>(a.y + t * (b.y - a.y))});
    }
  }
  return out;
}

// A piece where the level only touches a corner or runs along a side has no
// area, and would draw as an outline alone.
bool hasArea(std::vector<WorldPoint>& polygon) {
  // A corner exactly at the level is output once as a corner and again as a cut with t at 0 or 1.
  // Such repeats, and points that merge when rounded to float, are removed from the caller's
  // polygon, including across its closing side.
  polygon.erase(std::unique(polygon.begin(), polygon.end()), polygon.end());
  while (polygon.size() > 1 && polygon.front() == polygon.back()) polygon.pop_back();
  // The shoelace sum, twice the signed area. It is positive only for counter-clockwise corners, so
  // a clockwise polygon would be dropped as if it had no area; z holds the plan's y here.
  double twice = 0.0;
  for (size_t k = 0; k < polygon.size(); ++k) {
    const WorldPoint& a = polygon[k];
    const WorldPoint& b = polygon[(k + 1) % polygon.size()];
    twice += static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
  }
  return polygon.size() >= 3 && twice > 0.0;
}

std::string levelText(double level) {
  return text::formatG(level, 3);
}

}  // namespace

std::variant<CaptureEnsembleRequest, std::string> uncertaintyRequest(const UncertaintySettings& settings,
                                                                     const ProblemDefinition& problem) {
  CaptureEnsembleRequest request;
  if (settings.varied.empty()) return std::string("Parameters: choose at least one parameter to vary.");
  for (size_t k = 0; k < settings.varied.size(); ++k) {
    const VariedSetting& v = settings.varied[k];
    if (v.name.empty()) return parameterWords(k, v) + "choose the parameter.";
    // Name and distribution are tested before they are joined by '=' below, because the parser
    // splits at the first '=' and one inside the name would shift the split.
    if (!variedSettingText(v.name))
      return parameterWords(k, v) + "a name without blanks, ';' or '=' (name the element by its label).";
    if (!variedSettingText(v.distribution))
      return parameterWords(k, v) +
             "expected normal(MEAN,SD), lognormal(MEDIAN,SIGMA_LN), uniform(LO,HI), triangular(LO,MODE,HI), "
             "values(A,B,...) or grid(LO,HI,N), without blanks.";
    auto parsed = parseVariedParameter(v.name + "=" + v.distribution);
    if (auto* error = std::get_if<std::string>(&parsed))
      return parameterWords(k, v) + withoutName(*error, v.name) + ".";
    // request.varied holds only the parameters accepted so far, so the later of two equal names is
    // the one reported.
    for (const VariedParameter& given : request.varied)
      if (given.name == v.name) return parameterWords(k, v) + "varied twice.";
    // Stored first so that the check below can take a span of just this one parameter; its refusal
    // then belongs to row k.
    request.varied.push_back(std::get<VariedParameter>(std::move(parsed)));
    if (auto refusal = variedElementsRefusal({&request.varied.back(), 1}, problem))
      return parameterWords(k, v) + withoutName(*refusal, v.name) + ".";
  }
  if (settings.realisations < 1 || settings.realisations > kMostRealisations)
    return "Realisations: expected 1 to " + std::to_string(kMostRealisations) + ", got " +
           std::to_string(settings.realisations) + ".";
  if (settings.mapNodes < kLeastMapNodes || settings.mapNodes > kMostMapNodes)
    return "Map nodes: expected " + std::to_string(kLeastMapNodes) + " to " + std::to_string(kMostMapNodes) +
           ", got " + std::to_string(settings.mapNodes) + ".";
  // The finite test is needed for NaN, which is not below 0 and would pass the second test.
  if (!std::isfinite(settings.time) || settings.time < 0.0f)
    return "Travel time: expected 0 (the steady zone) or more days, got " +
           fallback::toCharsShortest(settings.time) + ".";
  request.seed = settings.seed;
  request.count = settings.realisations;
  request.mapNx = request.mapNy = settings.mapNodes;
  // A time of 0 leaves the isochrones empty, which asks for the steady zones alone.
  if (settings.time > 0.0f) request.isochrones = {static_cast<double>(settings.time)};
  return request;
}

std::vector<std::string> variableNames(const ProblemDefinition& problem) {
  std::vector<std::string> names;
  const auto add = [&](std::string_view name) {
    const std::string text(name);
    if (std::find(names.begin(), names.end(), text) != names.end()) return;
    // The parser itself decides whether a name can vary, and values(1) only completes the text it
    // expects. Grid sizes, display scales and layered parameters without an index are refused
    // there and so not listed.
    if (std::holds_alternative<VariedParameter>(parseVariedParameter(text + "=values(1)"))) names.push_back(text);
  };
  if (const ProblemKindInfo* kind = problemKindInfo(problem.problemType))
    for (const KindField& field : kind->formFields) add(field.field);
  add("porosity");
  // Element names are added as they come, without the duplicate test or the trial parse.
  for (const std::string& name : elementValueNames(problem)) names.push_back(name);
  return names;
}

std::vector<double> captureProbability(const CaptureCounts& counts, std::optional<float> time) {
  std::vector<double> p(counts.grid().nodes(), 0.0);
  // With no realisations there is nothing to divide by, so every node stays at 0.
  if (counts.realisations() == 0) return p;
  std::vector<int64_t> total(p.size(), 0);
  for (size_t key = 0; key < counts.keys().size(); ++key) {
    // An empty `time` equals only an empty key time, so the steady maps are never summed with
    // those of a travel time.
    if (counts.keys()[key].time != time) continue;
    for (size_t n = 0; n < total.size(); ++n) total[n] += counts.count(key, n);
  }
  // Counts are summed as integers and divided once: two wells with 30 and 15 hits in 100
  // realisations give 0.45.
  for (size_t n = 0; n < p.size(); ++n)
    p[n] = static_cast<double>(total[n]) / static_cast<double>(counts.realisations());
  return p;
}

void addProbabilityFills(const CaptureCounts& counts, std::optional<float> time, FlowNetOverlay& overlay) {
  const MapGrid& grid = counts.grid();
  // Fewer than two nodes in a direction make no cell; the overlay then gets no key or legend line
  // either.
  if (grid.nx < 2 || grid.ny < 2 || counts.realisations() == 0) return;
  const std::vector<double> p = captureProbability(counts, time);
  const auto at = [&](int i, int j) { return Corner{grid.x(i), grid.y(j), p[static_cast<size_t>(j) * grid.nx + i]}; };
  // Levels rise, so the areas nest: the one for 0.9 lies inside that for 0.5 and is added after
  // it.
  for (size_t level = 0; level < std::size(kFillLevels); ++level) {
    const double l = kFillLevels[level];
    OverlayFill fill{kFillColors[level], {}};
    for (int j = 0; j + 1 < grid.ny; ++j) {
      // -1 means no run is open. If cells 3 to 5 are whole and cell 6 is not, endRun(6) adds one
      // rectangle from x(3) to x(6) instead of three.
      int run = -1;  // the first whole cell of the run along the row
      const auto endRun = [&](int end) {
        if (run < 0) return;
        fill.polygons.push_back({{static_cast<float>(grid.x(run)), static_cast<float>(grid.y(j))},
                                 {static_cast<float>(grid.x(end)), static_cast<float>(grid.y(j))},
                                 {static_cast<float>(grid.x(end)), static_cast<float>(grid.y(j + 1))},
                                 {static_cast<float>(grid.x(run)), static_cast<float>(grid.y(j + 1))}});
        run = -1;
      };
      for (int i = 0; i + 1 < grid.nx; ++i) {
        // Counter-clockwise from the lower left when x and y grow with i and j. Both triangles
        // below inherit this winding, which hasArea relies on.
        const Corner c[] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        const int in = (c[0].p >= l) + (c[1].p >= l) + (c[2].p >= l) + (c[3].p >= l);
        if (in == 4) {
          if (run < 0) run = i;
          continue;
        }
        // Cell i is not whole, so an open run ends at its left side, before the cell is skipped or
        // cut.
        endRun(i);
        if (in == 0) continue;
        // Two triangles, on each of which the interpolation is linear.
        for (const std::array<Corner, 3> triangle : {std::array<Corner, 3>{c[0], c[1], c[2]},
                                                     std::array<Corner, 3>{c[0], c[2], c[3]}}) {
          std::vector<WorldPoint> part = atLeast(triangle, l);
          if (part.size() >= 3 && hasArea(part)) fill.polygons.push_back(std::move(part));
        }
      }
      // A run that reaches the last cell has no later cell to close it; nx - 1 is the row's last
      // node.
      endRun(grid.nx - 1);
    }
    // Added even without polygons, so each level has both a fill and a key entry.
    overlay.fills.push_back(std::move(fill));
    overlay.fillKey.push_back({kFillColors[level], "P >= " + levelText(l)});
  }
  overlay.legend.push_back("Capture probability (" +
                           (time ? "within " + fallback::toCharsShortest(*time) + " d" : std::string("steady")) +
                           "), over " + std::to_string(counts.realisations()) + " realisations");
}

}  // namespace quorlan::ensemble

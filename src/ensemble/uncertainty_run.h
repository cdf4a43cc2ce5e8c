// The window's Quorlan > Uncertainty over the core's ensemble: its settings
// (model/uncertainty_settings.h) as a request for the capture maps, refused
// with words that name the field; and the map they give as filled areas of the
// probability that any extracting well takes the water (within the settings'
// time), for the picture's overlay.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "ensemble/capture_ensemble.h"
#include "model/uncertainty_settings.h"
#include "plot/flow_net_overlay.h"

namespace quorlan::ensemble {

// The capture maps the settings ask of the problem: every extracting well's
// steady zone, and its zone within the settings' time when one is given.
// Refused naming the field: "Realisations: ...", "Parameter 2 (porosity): ...".
std::variant<CaptureEnsembleRequest, std::string> uncertaintyRequest(const UncertaintySettings& settings,
                                                                     const ProblemDefinition& problem);

// The names a problem's realisations can vary, as the window offers them: its
// form's fields that hold one real (and the porosity), then its elements'
// values (element_values.h).
std::vector<std::string> variableNames(const ProblemDefinition& problem);

// The levels the areas are filled from, and their colours (pale to strong, all
// entries of the bitmap palette's colour cube).
inline constexpr double kFillLevels[] = {0.1, 0.5, 0.9};
inline constexpr Color kFillColors[] = {{255, 255, 204}, {255, 204, 153}, {255, 153, 102}};

// The probability that any extracting well takes the water of each map node:
// the sum of the wells' maps of `time` (none: the steady zones), whose events
// exclude each other. One value per node, row by row from the plan's lower edge.
std::vector<double> captureProbability(const CaptureCounts& counts, std::optional<float> time);

// The areas where that probability is at least each level, as convex polygons
// (the cells' triangles cut by the linear interpolation of the probability along
// their sides, whole cells joined along rows), added to the overlay's fills with
// the key "P >= 0.1" ... and a legend line naming the realisations.
void addProbabilityFills(const CaptureCounts& counts, std::optional<float> time, FlowNetOverlay& overlay);

}  // namespace quorlan::ensemble

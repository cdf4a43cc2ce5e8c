// What the picture writes and marks beside the flow net itself, and whether it
// is drawn smoothly. Everything is off at the start, so a picture is exactly the
// flow net until the user asks for more.
#pragma once

#include <cstdint>

namespace quorlan {

struct AnnotationSettings {
  static constexpr int32_t kMinLabelEvery = 1;
  static constexpr int32_t kMaxLabelEvery = 100;

  bool contourLabels = false;  // the value along every labelEvery-th level of each field
  int32_t labelEvery = 5;      // kMinLabelEvery to kMaxLabelEvery
  bool wellMarkers = false;    // wells as filled (extracting) or open (injecting) circles with their rate
  bool waterTable = false;     // sections: the water table as a line
  bool hingePoints = false;    // sections: where recharge turns into discharge, once known
  bool layerConductivities = false;  // layered problem: each layer's conductivity inside it
  bool legend = false;               // the contour intervals with their units
  bool scaleBar = false;
  bool axisTitles = false;  // "x (m)", "z (m)" or "y (m)", with fewer ticks where labels would overlap

  // Antialiased lines and text, on the screen and in PNG pictures only.
  bool smoothRendering = false;

  // Whether any item is drawn (smoothRendering is not an item).
  constexpr bool anyShown() const {
    return contourLabels || wellMarkers || waterTable || hingePoints || layerConductivities || legend ||
           scaleBar || axisTitles;
  }
  // Every item on; labelEvery and smoothRendering stay.
  constexpr void showAll() {
    contourLabels = wellMarkers = waterTable = hingePoints = layerConductivities = legend = scaleBar =
        axisTitles = true;
  }

  bool operator==(const AnnotationSettings&) const = default;
};

}  // namespace quorlan

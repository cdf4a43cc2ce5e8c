// What the general section's layers and water table are called, what each value
// means and its unit, declared once for every front that shows or explains them
// (the window's layer table and water-table editor; see model/problem_kind.h for
// the kind's form fields). The names are the fields' in GeneralSection.
#pragma once

#include <array>

#include "kinds/general/model/general_section.h"
#include "model/problem_kind.h"

namespace quorlan::kinds::general {

// A layer's values in GeneralLayer's order of the table: thickness, Kx, Kz, decay, porosity.
inline constexpr std::array kLayerColumns{
    KindField{"thickness", "Thickness", "the layer's thickness, from its top to its base; above 0", "m"},
    KindField{"kx", "Kx", "the layer's horizontal hydraulic conductivity at its top; above 0", "m/d"},
    KindField{"kz", "Kz", "the layer's vertical hydraulic conductivity at its top; above 0", "m/d"},
    KindField{"decay", "Decay A",
              "how fast both conductivities fall with the depth d below the layer's top, as K = K_top e^(-A d) "
              "(Jiang et al., 2009); 0 for none",
              "1/m"},
    KindField{"porosity", "Porosity",
              "the layer's effective porosity, above 0 and at most 1; 0 takes the section's porosity",
              "fraction"},
};

// A point of the water table, x rising from one to the next.
inline constexpr std::array kPointColumns{
    KindField{"x", "x", "the distance of the point of the water table from the left side of the section", "m"},
    KindField{"h", "h", "the head at the point, its height above the section's base", "m"},
};

// A sine of the water table of slope and sines.
inline constexpr std::array kSineColumns{
    KindField{"amplitude", "Amplitude", "the height of the sine's crests above the water table's slope", "m"},
    KindField{"waves", "Waves", "how many waves of the sine fit into the length of the section; fractions are allowed",
              "waves"},
};

inline constexpr KindField kSmoothingField{
    "waterTableSmoothing", "Smoothing",
    "the standard deviation of the Gaussian the points or the profile are smoothed with; 0 or above, 0 for none",
    "m"};
inline constexpr KindField kSlopeField{
    "waterTableSlope", "Slope",
    "how far the water table rises per metre of length; it starts at the section's depth at the left side and "
    "carries the sines below",
    "m per m"};

// The ways the water table can be given, in WaterTableForm's order.
inline constexpr std::array<const char*, kLastWaterTableForm + 1> kWaterTableFormNames{
    "Points (x, h)",
    "Profile read from a file",
    "Slope and sines",
    "The single flow system's slope",
    "The multiple flow systems' sine",
    "The three layers' segments",
};

}  // namespace quorlan::kinds::general

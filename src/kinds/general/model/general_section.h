// The general section's own definition: its horizontal layers from the top down
// and the water table along its top, in one of several forms. Held as
// ProblemDefinition::general; the other kinds never read it.
#pragma once

#include <cstdint>
#include <vector>

namespace quorlan {

// A horizontal layer. Kx and Kz are its conductivities at its top; with a decay A
// (1/m) both fall as e^(-A d), d the depth below the layer's top, so Kx / Kz stays
// as at the top. A porosity of 0 takes the section's porosity.
struct GeneralLayer {
  float thickness = 10.0f;
  float kx = 1.0f;
  float kz = 1.0f;
  float decay = 0.0f;
  float porosity = 0.0f;
  bool operator==(const GeneralLayer&) const = default;
};

struct WaterTablePoint {
  float x = 0.0f;
  float h = 0.0f;
  bool operator==(const WaterTablePoint&) const = default;
};

// amplitude * sin(2 pi waves x / L).
struct SineTerm {
  float amplitude = 0.0f;
  float waves = 1.0f;
  bool operator==(const SineTerm&) const = default;
};

// How the head along the top is given.
enum class WaterTableForm : int32_t {
  points = 0,    // points (x, h), linear between them, level beyond the first and the last
  profile = 1,   // the same from a profile file, smoothed over `smoothing` metres
  sines = 2,     // D + slope x + the sines' sum (Toth, 1963), D the section's depth
  single = 3,    // the single flow system's: D + s (L - x), s = slopeOrAmplitude
  multiple = 4,  // the multiple flow systems': D + (H / L) x + A sin(2 pi n x / L)
  layered = 5,   // the three layers' segments: D plus their rise from x = 0
};
inline constexpr int32_t kLastWaterTableForm = 5;
inline constexpr int32_t kMaxGeneralLayers = 20;

struct GeneralSection {
  std::vector<GeneralLayer> layers{{10.0f, 1.0f, 1.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f, 0.0f, 0.0f}};
  WaterTableForm waterTable = WaterTableForm::sines;
  std::vector<WaterTablePoint> points;
  // Standard deviation (m) of the Gaussian the points and the profile are smoothed with; 0 none.
  float smoothing = 0.0f;
  float slope = 0.05f;
  std::vector<SineTerm> sines{{1.0f, 4.0f}};
  // Draw the section with depths scaled to the isotropic one, where the nets are orthogonal.
  bool transformed = false;

  double depth() const {
    double d = 0.0;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) d += it->thickness;
    return d;
  }
  bool operator==(const GeneralSection&) const = default;
};

// Every value of the section in a fixed order, each list led by its length, for
// the bitwise comparison and the results' fingerprint: v.real(float), v.integer(int64_t).
template <typename Visitor>
void visitGeneralSectionValues(const GeneralSection& g, Visitor& v) {
  v.integer(static_cast<int64_t>(g.layers.size()));
  for (const GeneralLayer& layer : g.layers)
    for (const float value : {layer.thickness, layer.kx, layer.kz, layer.decay, layer.porosity}) v.real(value);
  v.integer(static_cast<int32_t>(g.waterTable));
  v.integer(static_cast<int64_t>(g.points.size()));
  for (const WaterTablePoint& p : g.points) v.real(p.x), v.real(p.h);
  v.real(g.smoothing);
  v.real(g.slope);
  v.integer(static_cast<int64_t>(g.sines.size()));
  for (const SineTerm& t : g.sines) v.real(t.amplitude), v.real(t.waves);
  v.integer(g.transformed ? 1 : 0);
}

}  // namespace quorlan

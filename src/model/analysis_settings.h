// What the analysis of a problem is asked for, kept with the document: the
// pathlines' starts and how they are traced, and the capture zones. The analysis
// runs after every calculation from these; its results are derived and never
// stored. Everything is off at the start, so a document without analysis stays
// what it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/uncertainty_settings.h"

namespace quorlan {

// A pathline started at a point given by the user (clicked, or --pathline).
struct PathlineStartPoint {
  float x = 0.0f;
  float z = 0.0f;  // plan: y
  bool backward = false;
  bool operator==(const PathlineStartPoint&) const = default;
};

struct AnalysisSettings {
  // Where the pathlines start besides the given points: `startCount` starts along
  // the water table (sections), or around each well (plan).
  enum class StartMode : int32_t { points = 0, waterTable = 1, wells = 2 };

  static constexpr float kDaysPerYear = 365.25f;
  static constexpr float kStartTimeLimit = 1e6f * kDaysPerYear;  // days
  // The most the analysis takes, wherever the settings come from (a dialog, the
  // batch command's options, a document).
  static constexpr int32_t kMaxStartCount = 10000;  // along the water table, or per well
  static constexpr size_t kMaxPoints = 100000;
  static constexpr size_t kMaxIsochrones = 100;

  StartMode startMode = StartMode::points;
  int32_t startCount = 0;
  std::vector<PathlineStartPoint> points;  // in the order given
  float markerInterval = 0.0f;             // days between time markers; 0: none
  float timeLimit = kStartTimeLimit;       // days
  bool captureZones = false;               // plan: the steady zones
  std::vector<float> isochrones;           // plan: days; each a time-related zone
  std::vector<float> ageContours;          // sections: days; the age field's contours (the Display dialog)
  // Plan: what Quorlan > Uncertainty runs. Not traced with the rest: any() and
  // the analysis kept for the picture leave it out.
  UncertaintySettings uncertainty;

  // Whether anything is asked for.
  bool any() const {
    return (startMode != StartMode::points && startCount > 0) || !points.empty() || captureZones ||
           !isochrones.empty() || !ageContours.empty();
  }

  bool operator==(const AnalysisSettings&) const = default;
};

}  // namespace quorlan

// What the picture shows and at what scale.
#pragma once

#include <cstdint>

#include "model/annotation_settings.h"

namespace quorlan {

// A yes/no choice as the document file stores it, as a 32-bit integer: 1 means
// yes and every other value no. A value read from a file is written back as it was
// until the program sets the choice.
class StoredFlag {
 public:
  constexpr StoredFlag() = default;
  constexpr explicit StoredFlag(bool on) : stored_(on ? 1 : 0) {}
  static constexpr StoredFlag fromStored(int32_t stored) {
    StoredFlag flag;
    flag.stored_ = stored;
    return flag;
  }

  constexpr bool isOn() const { return stored_ == 1; }
  constexpr void set(bool on) { stored_ = on ? 1 : 0; }
  constexpr int32_t stored() const { return stored_; }

  bool operator==(const StoredFlag&) const = default;

 private:
  int32_t stored_ = 0;
};

struct DisplaySettings {
  float yDisplayScale = 1.0f;  // the plan's y axis
  float zDisplayScale = 1.0f;  // the sections' vertical axis

  // The results of the last calculation may be drawn (cleared when a form may have
  // changed the parameters, set by a calculation and by Contours).
  StoredFlag headReady{false};
  StoredFlag psiReady{false};
  // The user's Display Options.
  StoredFlag showLabels{true};  // frame, axis letters, ticks and labels
  StoredFlag showHeadLines{true};
  StoredFlag showStreamLines{true};
  // Set by every calculation and by Contours; nothing reads it.
  StoredFlag resultsShown{true};

  // Kept in the document's extension block, not in its records.
  AnnotationSettings annotations;
  // The layered problem's streamlines as K_layer * psi over the whole section,
  // evenly spaced in discharge, instead of psi layer by layer.
  bool equalDischarge = false;

  bool operator==(const DisplaySettings&) const = default;
};

}  // namespace quorlan

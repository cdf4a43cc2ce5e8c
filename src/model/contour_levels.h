// The contour levels of both fields: set by each calculation, changed by the
// Contours form, read by the drawing.
#pragma once

#include <cstdint>
#include <vector>

namespace quorlan {

struct ContourLevels {
  int32_t headLevelCount = 40;
  float headInterval = 0.0f;
  float headContourMin = 0.0f;
  float headContourMax = 0.0f;
  std::vector<float> headLevels = std::vector<float>(40, 0.0f);  // >= headLevelCount, ascending
  int32_t psiLevelCount = 40;
  float psiInterval = 0.0f;
  float psiContourMin = 0.0f;
  float psiContourMax = 0.0f;
  std::vector<float> psiLevels = std::vector<float>(40, 0.0f);  // >= psiLevelCount, ascending
  int32_t levelCount = 40;
  std::vector<float> workLevels = std::vector<float>(40, 0.0f);  // >= levelCount; what the last
                                                                 // calculation or Contours left

  bool operator==(const ContourLevels&) const = default;
};

}  // namespace quorlan

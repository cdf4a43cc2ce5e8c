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

// The two ways the program lays out the levels of a field. Both stay because
// documents keep their level lists and pictures are drawn from them.
//
// After a calculation: minimum + interval, minimum + 2 interval, ... accumulated
// in single precision (each level the rounded sum of the one before and the
// interval), with a spare entry one step above the last. So the first level lies
// one interval above the data's minimum. Fills levels[0 .. count] (the list must
// hold count + 1 entries) and returns the number of levels: `count`, or fewer when
// the accumulated rounding reaches the maximum before entry count - 1, in which
// case the entry that reached it is the spare (the entries after it would
// otherwise keep what the list held before).
int accumulatedLevels(std::vector<float>& levels, int count, float minimum, float maximum, float interval);

// From the Contours form: minimum + i * interval for i = 0 .. count - 1, each
// formed in double precision and rounded once, so the user's own minimum is the
// first level and no rounding accumulates.
std::vector<float> steppedLevels(float minimum, float interval, int32_t count);

}  // namespace quorlan

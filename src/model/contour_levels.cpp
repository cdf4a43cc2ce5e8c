/*
 * Lays out contour levels in two ways: by adding the interval again and again, where each rounding
 * carries into the next level, or by multiplying it from the minimum, where it does not.
 */
#include "model/contour_levels.h"

#include <cmath>
#include <limits>

namespace quorlan {

int accumulatedLevels(std::vector<float>& levels, int count, float minimum, float maximum, float interval) {
  levels[0] = static_cast<float>(static_cast<double>(minimum) + interval);
  int levelsFilled = count;
  for (int k = 1; k <= count; ++k) {
    levels[k] = static_cast<float>(static_cast<double>(levels[k - 1]) + interval);
    // With minimum 0, maximum 10, interval 2.5 and count 4, entry 3 is 10: three levels remain and
    // 10 is the spare.
    if (k < count && !(levels[k] < maximum)) {
      levelsFilled = k;
      break;
    }
  }
  // Next to the largest float there is no step above: the spare takes the largest.
  if (std::isinf(levels[levelsFilled])) levels[levelsFilled] = std::numeric_limits<float>::max();
  return levelsFilled;
}

std::vector<float> steppedLevels(float minimum, float interval, int32_t count) {
  std::vector<float> levels(static_cast<size_t>(count > 0 ? count : 0));
  for (size_t i = 0; i < levels.size(); ++i)
    levels[i] = static_cast<float>(static_cast<double>(minimum) + i * static_cast<double>(interval));
  return levels;
}

}  // namespace quorlan

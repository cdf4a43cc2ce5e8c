// The general section's water table as given, before any smoothing.
#include <optional>

#include "kinds/general/model/general_water_table.h"

namespace quorlan::kinds::general {

std::optional<double> waterTableAt(const ProblemDefinition& p, double x) {
  return profileHead(topProfile(p), x);
}

}  // namespace quorlan::kinds::general

// The rectangle a result covers.
#pragma once

#include "model/flow_result.h"
#include "model/plane_geometry.h"

namespace quorlan {

// The extent a result covers (plotXMin .. plotXMax by plotZMin .. plotZMax).
inline WorldRect extentOf(const FlowResult& result) {
  return {result.plotXMin, result.plotXMax, result.plotZMin, result.plotZMax};
}

}  // namespace quorlan

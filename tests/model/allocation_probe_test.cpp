#include "allocation_probe.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlan::testing {
namespace {

// The hostile-file tests rely on the probe seeing the allocations of containers.
TEST(LargestAllocation, SeesTheLargestContainerAllocation) {
  LargestAllocation probe;
  std::vector<float> small(10);
  std::vector<float> large(1 << 20);
  EXPECT_GE(probe.bytes(), large.size() * sizeof(float));
  EXPECT_LT(probe.bytes(), 2 * large.size() * sizeof(float));
}

}  // namespace
}  // namespace quorlan::testing

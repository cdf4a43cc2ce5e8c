/*
 * Checks that DeviceMapping converts between world, logical and device positions consistently with
 * PlotTransform, which places the drawn points. Each MappingCase pairs a transform with a target
 * size, and the parameterized test sends world points to the device and back, then probes the
 * frame's edges and the world length of a device unit. A separate test covers the inputs for which
 * no mapping exists.
 */
#include "plot/device_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan {
namespace {

struct MappingCase {
  const char* name;
  PlotTransform transform;
  double width;
  double height;
};

// Found by GoogleTest through argument-dependent lookup, so a failure shows the case name instead
// of raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out) {
  *out << c.name;
}

class OneMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(OneMapping, GoesThereAndBackAndAgreesWithTheDrawing) {
  const MappingCase& c = GetParam();
  const std::optional<DeviceMapping> mapping = DeviceMapping::of(c.transform, c.width, c.height);
  ASSERT_TRUE(mapping);
  const PlotTransform& t = c.transform;
  // The third point lies left of the frame, so positions outside it must convert too, without
  // clamping.
  for (const WorldPosition world : {WorldPosition{t.plotXMin, t.plotZMin}, WorldPosition{t.plotXMin + 37.25, t.plotZMin + 3.5},
                                    WorldPosition{t.plotXMin - 10.0, t.plotZMin + 1000.0}}) {
    const DevicePoint device = mapping->deviceOf(world);
    const WorldPosition back = mapping->worldAt(device);
    EXPECT_NEAR(back.x, world.x, 1e-9 * (1 + std::fabs(world.x)));
    EXPECT_NEAR(back.z, world.z, 1e-9 * (1 + std::fabs(world.z)));
    // The drawing truncates the same logical position: the device point lies
    // within one logical unit of where the drawn point is shown.
    const LogicalPosition drawn{double(t.mapX(float(world.x))), double(t.mapZ(float(world.z)))};
    const LogicalPosition logical = mapping->logicalAt(device);
    // One-sided because these x positions are all positive, where truncating toward zero can only
    // lower the drawn value.
    EXPECT_GE(logical.x - drawn.x, -1e-9);
    EXPECT_LT(logical.x - drawn.x, 1.0 + 1e-6);
    EXPECT_LT(std::fabs(logical.y - drawn.y), 1.0 + 1e-6);
  }
  // The frame's corners are inside, a device unit beyond them is not.
  const LogicalRect& f = t.plotFrame;
  const DevicePoint lowerLeft = mapping->deviceAt({double(f.left), double(f.bottom)});
  const DevicePoint upperRight = mapping->deviceAt({double(f.right), double(f.top)});
  EXPECT_TRUE(mapping->insideFrame(lowerLeft));
  EXPECT_TRUE(mapping->insideFrame(upperRight));
  EXPECT_FALSE(mapping->insideFrame({lowerLeft.x - 1, lowerLeft.y}));
  // Device y grows downward, so subtracting 1 goes above the top edge.
  EXPECT_FALSE(mapping->insideFrame({upperRight.x, upperRight.y - 1}));
  // One device unit spans 1200 / width logical units across and 1000 / height up.
  const double across = 1200.0 / c.width / t.xScale, up = 1000.0 / c.height / t.zScale;
  // The coarser direction wins: for wideWindow, across is about 0.332 and up about 0.356, so 0.356
  // is expected.
  EXPECT_DOUBLE_EQ(mapping->worldPerDeviceUnit(), std::max(across, up));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OneMapping,
    ::testing::Values(MappingCase{"startWellsOnTheLogicalWindow", {{315, 220, 1015, 920}, 0.7f, 0.7f, 0, 0}, 1200, 1000},
                      MappingCase{"wideWindow", {{180, 522, 1150, 618}, 4.85f, 4.85f, 0, 0}, 745, 580},
                      MappingCase{"zoomedAndShifted", {{315, 220, 1015, 920}, 5.6f, 5.6f, 312.5f, 87.5f}, 1913, 1046}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OneMapping, RefusesATargetWithoutAreaAndAFrameWithoutScale) {
  const PlotTransform t;
  EXPECT_FALSE(DeviceMapping::of(t, 0, 100));
  EXPECT_FALSE(DeviceMapping::of(t, 100, -1));
  PlotTransform flat;
  flat.zScale = 0.0f;
  EXPECT_FALSE(DeviceMapping::of(flat, 100, 100));
  // The same default transform maps at 1 by 1, so the first two refusals come from the size alone.
  EXPECT_TRUE(DeviceMapping::of(t, 1, 1));
}

}  // namespace
}  // namespace quorlan

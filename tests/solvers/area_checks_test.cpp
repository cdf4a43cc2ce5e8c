/*
 * Checks which sets of areas inhomogeneityRefusal turns down, and with what message. Two helpers
 * build polygons and circles, a table pairs sets of them with the expected text or with nothing,
 * and a loop puts each set into a fresh PlanElements.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kinds/wells/solvers/area_checks.h"

namespace quorlan::area_checks_test {
namespace {

// Each vertex gets a third value of zero; kind and name matter only to the cases that pass them.
AreaElement polygon(std::vector<std::array<float, 2>> points, std::string name = {},
                    AreaElementKind kind = AreaElementKind::inhomogeneity) {
  AreaElement a;
  a.kind = kind;
  a.conductivity = 5.0f;
  a.name = std::move(name);
  for (const auto& p : points) a.vertices.push_back({p[0], p[1], 0.0f});
  return a;
}

// A circle is an area with a single vertex, its centre, and a radius.
AreaElement circle(float x, float y, float r, std::string name = {}) {
  AreaElement a = polygon({{x, y}}, std::move(name));
  a.radius = r;
  return a;
}

TEST(InhomogeneityRefusal, NamesTheAreasThatOverlapOrCrossThemselves) {
  const AreaElement square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "lens");
  struct Case {
    const char* what;
    std::vector<AreaElement> areas;
    std::optional<std::string> refusal;
  };
  // Areas are numbered from 1 by their place in the list, and a name follows in brackets only if
  // there is one: a distant circle in front makes the lens number 2. Circles of radius 5 overlap
  // with centres 9 apart but not 10.5. The tip at (4.9843, 0.3267) is about 4.995 from the centre,
  // just within the radius of 5.
  const Case cases[] = {
      {"apart", {square, polygon({{20, 0}, {30, 0}, {30, 10}}), circle(50, 50, 5)}, std::nullopt},
      {"edges cross", {square, polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, "clay")},
       "inhomogeneities 1 (lens) and 2 (clay) overlap"},
      {"one inside the other", {circle(-40, 0, 3), square, circle(5, 5, 2)}, "inhomogeneities 2 (lens) and 3 overlap"},
      {"circles", {circle(0, 0, 5, "a"), circle(9, 0, 5, "b")}, "inhomogeneities 1 (a) and 2 (b) overlap"},
      {"circles touching apart", {circle(0, 0, 5), circle(10.5f, 0, 5)}, std::nullopt},
      {"circle across an edge", {square, circle(12, 5, 3)}, "inhomogeneities 1 (lens) and 2 overlap"},
      // The circle is a circle, not the polygon it is solved as: a tip reaching in
      // between two of that polygon's vertices overlaps it.
      {"tip within the circle",
       {circle(0, 0, 5, "c"), polygon({{4.9843f, 0.3267f}, {8, 0}, {8, 1}})},
       "inhomogeneities 1 (c) and 2 overlap"},
      {"self-crossing", {polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, "bow")}, "inhomogeneity 1 (bow) crosses itself"},
      // Recharge areas may lie over inhomogeneities and over each other.
      {"recharge over a lens",
       {square, polygon({{2, 2}, {20, 2}, {20, 20}}, "pond", AreaElementKind::recharge)},
       std::nullopt},
  };
  for (const Case& c : cases) {
    PlanElements e;
    e.areas = c.areas;
    EXPECT_EQ(inhomogeneityRefusal(e), c.refusal) << c.what;
  }
}

}  // namespace
}  // namespace quorlan::area_checks_test

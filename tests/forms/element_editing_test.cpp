// The element tools without widgets: what a point hits (vertices first, then
// lines and edges, then the area it lies in), snapping, the changes of a drag and
// of Delete, the refusals of a tool; and the properties form's texts and checks,
// which keep the element as it was on a refusal.
#include "forms/element_editing.h"

#include <gtest/gtest.h>

#include "forms/element_properties.h"
#include "model/problem_state.h"

namespace quorlan {
namespace {

// The plan 0..1000 by 0..1000 drawn over 1200 x 1000 pixels, with one element of a few kinds.
struct Fixture {
  ProblemState state;
  // Optional because it can be made only after the constructor has set the plot extents in the
  // state; a default mapping would have nothing to map.
  std::optional<PictureMapping> mapping;
  Fixture() {
    state.problem.problemType = 3;
    state.result.plotXMin = 0;
    state.result.plotXMax = 1000;
    state.result.plotZMin = 0;
    state.result.plotZMax = 1000;
    PlanElements& e = state.problem.elements;
    e.lines.push_back({LineElementKind::river, {{100, 100, 5}, {500, 100, 4}, {500, 400, 3}}});
    AreaElement area;
    area.vertices = {{600, 600, 0}, {900, 600, 0}, {900, 900, 0}, {600, 900, 0}};
    area.rate = 0.001f;
    e.areas.push_back(area);
    e.reference = {true, 50, 950, 10.0f};
    e.boundaries.push_back({0, 20, 1000, 20, BoundaryCondition::noFlow, 0});
    mapping = PictureMapping::of(state, 1200, 1000);
  }
  PixelPoint at(double x, double y) const { return mapping->toPixels({x, y}); }
  // x and y are plan coordinates, dx and dy pixels added after the mapping. A case can therefore
  // state its distance from an element in the unit that the hit test measures, whatever the scale
  // of the plan.
  std::optional<ElementHit> hit(double x, double y, double dx = 0, double dy = 0) const {
    const PixelPoint p = at(x, y);
    return elementAt(state.problem, *mapping, {p.x + dx, p.y + dy});
  }
};

// A hit carries the element and, if a vertex was met, its index; an empty index means the line,
// edge or area itself. The river is hit 4 pixels away but not 12. The reference is a single point
// and has no index even when hit directly.
TEST(ElementEditing, APointHitsVerticesFirstThenLinesThenTheAreaItLiesIn) {
  const Fixture f;
  const ElementRef river{ElementKind::line, 0}, area{ElementKind::area, 0};
  struct Case {
    const char* what;
    double x, y, dx, dy;
    std::optional<ElementHit> expected;
  };
  const Case cases[] = {
      {"a river vertex", 500, 100, 2, 2, ElementHit{river, 1}},
      {"the river between vertices", 300, 100, 0, 4, ElementHit{river, std::nullopt}},
      {"beside the river", 300, 100, 0, 12, std::nullopt},
      {"an area corner", 900, 900, -3, 0, ElementHit{area, 2}},
      {"an area edge", 750, 600, 0, 3, ElementHit{area, std::nullopt}},
      {"inside the area", 750, 750, 0, 0, ElementHit{area, std::nullopt}},
      {"the reference", 50, 950, 1, 1, ElementHit{{ElementKind::reference, 0}, std::nullopt}},
      {"the boundary far from its points", 400, 20, 0, -3, ElementHit{{ElementKind::boundary, 0}, std::nullopt}},
      {"a boundary point", 0, 20, 0, 0, ElementHit{{ElementKind::boundary, 0}, 0}},
      {"nothing", 300, 700, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(f.hit(c.x, c.y, c.dx, c.dy), c.expected) << c.what;
}

TEST(ElementEditing, SnappingFindsTheNearestVertexWithinSixPixelsButNotTheOneSkipped) {
  const Fixture f;
  const PixelPoint near = f.at(500, 400);
  EXPECT_EQ(snapTarget(f.state.problem, *f.mapping, {near.x + 4, near.y - 3}).value().y, 400.0);
  EXPECT_FALSE(snapTarget(f.state.problem, *f.mapping, {near.x + 6, near.y + 3}));
  // While a vertex is dragged it must be skipped, or it would snap to its own position. Here the
  // pointer lies exactly on the skipped vertex and no other is near.
  EXPECT_FALSE(snapTarget(f.state.problem, *f.mapping, near, ElementHit{{ElementKind::line, 0}, 2}));
}

TEST(ElementEditing, MovesAndDeleteChangeOnlyTheirElement) {
  Fixture f;
  // The changes pile up on this copy, and the fixture's state stays as the reference to compare
  // with.
  ProblemState moved = f.state;
  // moveElement takes an offset, so (500, 400) becomes (510.5, 380) and the vertex keeps its head
  // of 3.
  moveElement(moved, {ElementKind::line, 0}, 10.5, -20);
  EXPECT_EQ(moved.problem.elements.lines[0].vertices[2], (ElementVertex{510.5f, 380, 3}));
  EXPECT_EQ(moved.problem.elements.areas, f.state.problem.elements.areas);
  // moveVertex takes the new position and not an offset: the end at (1000, 20) goes to y = 40, not
  // 60.
  moveVertex(moved, {{ElementKind::boundary, 0}, 1}, 1000, 40);
  EXPECT_EQ(moved.problem.elements.boundaries[0], (StraightBoundary{0, 20, 1000, 40, BoundaryCondition::noFlow, 0}));
  removeElement(moved, {ElementKind::reference, 0});
  EXPECT_FALSE(moved.problem.elements.reference.present);
  removeElement(moved, {ElementKind::area, 3});  // none such: nothing
  EXPECT_EQ(moved.problem.elements.areas.size(), 1u);
  EXPECT_EQ(allElements(moved.problem).size(), 5u);  // the two wells of the start, the river, the area, the boundary
}

// An empty refusal means the element may be added. The boundary present runs along y = 20, so (5,
// 0) to (5, 7) is perpendicular to it and (5, 5) to (6, 7) is not. Two equal points have no
// direction and are refused as such first. 1e39 fits a double but not the float that a vertex
// holds.
TEST(ElementEditing, ToolsRefuseWhatTheyCannotMake) {
  Fixture f;
  struct Case {
    ElementTool tool;
    std::vector<PlanPoint> points;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {ElementTool::river, {{1, 1}}, "River needs at least 2 points."},
      {ElementTool::inhomogeneity, {{1, 1}, {2, 2}}, "Inhomogeneity needs at least 3 points."},
      {ElementTool::boundary, {{5, 5}, {5, 5}}, "A boundary line needs two different points."},
      {ElementTool::boundary, {{5, 5}, {6, 7}}, "A second boundary line must be perpendicular to the first."},
      {ElementTool::boundary, {{5, 0}, {5, 7}}, std::nullopt},
      {ElementTool::reference, {{5, 5}}, "The plan has a reference point already: drag it to move it."},
      {ElementTool::wall, {{1, 1}, {1e39, 2}}, "Wall: a point lies beyond the plan's numbers."},
  };
  for (const Case& c : cases) EXPECT_EQ(addElementRefusal(f.state, c.tool, c.points), c.refusal) << toolLabel(c.tool);
}

TEST(ElementProperties, TextsRoundTripAndRefusalsKeepTheElement) {
  Fixture f;
  const ElementRef river{ElementKind::line, 0};
  FieldTexts texts = loadElementProperties(f.state.problem, river);
  EXPECT_EQ(texts, (FieldTexts{{"name", ""}, {"heads", "5 4 3"}, {"resistance", "0"}, {"width", "0"}}));
  ProblemDefinition kept = f.state.problem;
  // Storing the texts just as loaded must leave the definition equal, which also shows that no
  // value is lost on the way through text.
  EXPECT_EQ(storeElementProperties(kept, river, texts), std::nullopt);
  EXPECT_EQ(kept, f.state.problem);

  struct Case {
    ElementRef element;
    std::string field, text;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {river, "heads", "7", std::nullopt},
      {river, "heads", "7 8", "Heads: give one head, or one for each of the 3 vertices."},
      {river, "heads", "7 x 8", "Please enter a number."},
      {river, "resistance", "-1", "Resistance must be 0 or more."},
      {river, "width", "", "Please enter a number."},
      {{ElementKind::area, 0}, "rechargeRate", "-0.002", std::nullopt},
      {{ElementKind::boundary, 0}, "condition", "sideways", "Condition must be \"noflow\" or \"head\"."},
      {{ElementKind::boundary, 0}, "condition", "head", std::nullopt},
  };
  // Each case works on a fresh copy and also edits the name, which is valid by itself. If the name
  // were stored before the other field was checked, the comparison after a refusal would fail.
  for (const Case& c : cases) {
    ProblemDefinition problem = f.state.problem;
    FieldTexts edited = loadElementProperties(problem, c.element);
    edited["name"] = "changed";
    edited[c.field] = c.text;
    const auto refusal = storeElementProperties(problem, c.element, edited);
    // Success is compared too: a case without a message fails if the form refuses it.
    EXPECT_EQ(refusal ? std::optional(refusal->message) : std::nullopt, c.message) << c.field << " " << c.text;
    if (refusal) {
      EXPECT_EQ(refusal->field, c.field);
      EXPECT_EQ(problem, f.state.problem);  // nothing stored, not even the name
    }
  }
  ProblemDefinition problem = f.state.problem;
  FieldTexts one = loadElementProperties(problem, river);
  // One head is given to all three vertices, and equal heads are shown back as a single number,
  // not as "7 7 7".
  one["heads"] = "7";
  ASSERT_EQ(storeElementProperties(problem, river, one), std::nullopt);
  for (const ElementVertex& v : problem.elements.lines[0].vertices) EXPECT_EQ(v.head, 7.0f);
  EXPECT_EQ(loadElementProperties(problem, river).at("heads"), "7");

  // An inhomogeneity's conductivity must be above 0; a well's name is kept by its index.
  problem.elements.areas.push_back({AreaElementKind::inhomogeneity, {{1, 1}, {2, 1}, {2, 2}}});
  // Index 1 is the area just added; the fixture's own area keeps index 0.
  FieldTexts k = loadElementProperties(problem, {ElementKind::area, 1});
  k["conductivity"] = "0";
  EXPECT_EQ(storeElementProperties(problem, {ElementKind::area, 1}, k)->message, "K must be above 0.");
  problem.wells = {{1, 1, 5}, {2, 2, 6}};
  FieldTexts well = loadElementProperties(problem, {ElementKind::well, 1});
  well["name"] = "North";
  ASSERT_EQ(storeElementProperties(problem, {ElementKind::well, 1}, well), std::nullopt);
  // Names are matched to wells by position, so naming the second well fills the first place with
  // an empty name. A well without a name is titled by its number counted from 1.
  EXPECT_EQ(problem.elements.wellNames, (std::vector<std::string>{"", "North"}));
  EXPECT_EQ(elementTitle(problem, {ElementKind::well, 1}), "North");
  EXPECT_EQ(elementTitle(problem, {ElementKind::well, 0}), "Well 1");
}

}  // namespace
}  // namespace quorlan

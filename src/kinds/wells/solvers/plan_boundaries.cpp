/*
 * Turns straight boundaries into mirror images. Each line is checked and given a unit normal into
 * the aquifer; pairs are then checked together, and only after that are the reflections built,
 * with their signs for Phi and Psi. The first failed check returns its message in place of the
 * images, and no boundaries give an empty set.
 */
#include "kinds/wells/solvers/plan_boundaries.h"

#include <cmath>

#include "model/number_text.h"

namespace quorlan {

bool BoundaryImages::fixesConstant() const {
  for (const Line& line : lines)
    if (line.head) return true;
  return false;
}

namespace {

// The mirror image in the line through (px, py) with unit normal (nx, ny):
// p' = p - 2 ((p - p0) . n) n.
MirrorImage reflection(const BoundaryImages::Line& line) {
  MirrorImage m;
  m.m11 = 1.0 - 2.0 * line.nx * line.nx;
  m.m12 = -2.0 * line.nx * line.ny;
  m.m21 = m.m12;
  m.m22 = 1.0 - 2.0 * line.ny * line.ny;
  // The constant part of p' = p - 2 ((p - p0) . n) n. For the line x = 3 with normal (1, 0) the
  // offset is 6 and m11 is -1, so x = 5 maps to 1.
  const double offset = 2.0 * (line.x * line.nx + line.y * line.ny);
  m.tx = offset * line.nx;
  m.ty = offset * line.ny;
  m.phiSign = line.head ? -1.0 : 1.0;
  m.psiSign = -m.phiSign;  // a reflection turns the sense of rotation
  return m;
}

// b after a: p -> b(a(p)).
MirrorImage composed(const MirrorImage& a, const MirrorImage& b) {
  MirrorImage m;
  m.m11 = b.m11 * a.m11 + b.m12 * a.m21;
  m.m12 = b.m11 * a.m12 + b.m12 * a.m22;
  m.m21 = b.m21 * a.m11 + b.m22 * a.m21;
  m.m22 = b.m21 * a.m12 + b.m22 * a.m22;
  m.tx = b.m11 * a.tx + b.m12 * a.ty + b.tx;
  m.ty = b.m21 * a.tx + b.m22 * a.ty + b.ty;
  m.phiSign = a.phiSign * b.phiSign;
  m.psiSign = a.psiSign * b.psiSign;
  return m;
}

}  // namespace

std::variant<BoundaryImages, std::string> boundaryImages(const PlanElements& elements) {
  BoundaryImages result;
  if (elements.boundaries.size() > 2)
    return "There are " + text::formatD(static_cast<int64_t>(elements.boundaries.size())) +
           " straight boundaries; at most two perpendicular ones can be used.";
  for (size_t i = 0; i < elements.boundaries.size(); ++i) {
    const StraightBoundary& b = elements.boundaries[i];
    const std::string label = "boundary " + text::formatD(static_cast<int64_t>(i + 1));
    for (const float v : {b.x0, b.y0, b.x1, b.y1, b.head})
      if (!std::isfinite(v)) return label + ": its points and head must be finite numbers.";
    const double dx = static_cast<double>(b.x1) - b.x0;
    const double dy = static_cast<double>(b.y1) - b.y0;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0)) return label + ": its two points coincide; a line needs two different points.";
    BoundaryImages::Line line;
    line.x = b.x0;
    line.y = b.y0;
    // The order of the two points matters: from (0, 0) to (10, 0) the normal is (0, 1), so the
    // aquifer is y > 0; swapping them puts it at y < 0.
    line.nx = -dy / length;  // the aquifer lies on the left
    line.ny = dx / length;
    line.head = b.condition == BoundaryCondition::head;
    line.headValue = b.head;
    result.lines.push_back(line);
  }
  if (result.lines.size() == 2) {
    const BoundaryImages::Line& a = result.lines[0];
    const BoundaryImages::Line& b = result.lines[1];
    // The dot product of unit normals is the cosine of the angle between the lines, so the
    // tolerance does not depend on their lengths.
    if (std::fabs(a.nx * b.nx + a.ny * b.ny) > 1e-6)
      return std::string("boundary 2: it must be perpendicular to boundary 1; images need two lines at right angles.");
    if (a.head && b.head && a.headValue != b.headValue)
      return std::string(
          "boundary 2: two constant-head boundaries must have the same head; images cannot meet two heads.");
  }
  for (const BoundaryImages::Line& line : result.lines) result.images.push_back(reflection(line));
  // The image of an image closes the set: perpendicular reflections commute, so either order gives
  // the same half turn about the crossing point. With one head line and one no-flow line its
  // phiSign is -1; with two alike it is 1.
  if (result.images.size() == 2) result.images.push_back(composed(result.images[0], result.images[1]));
  return result;
}

}  // namespace quorlan

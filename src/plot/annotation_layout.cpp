#include "plot/annotation_layout.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "model/plane_geometry.h"

namespace quorlan {

namespace {

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

double distance(LogicalPoint a, LogicalPoint b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Pieces that start where another ended (the tracer hands long lines over in
// pieces of 50 points) joined into whole lines.
std::vector<std::vector<LogicalPoint>> joinedLines(const std::vector<std::vector<LogicalPoint>>& pieces) {
  std::vector<std::vector<LogicalPoint>> lines;
  for (const std::vector<LogicalPoint>& piece : pieces) {
    if (piece.empty()) continue;
    if (!lines.empty() && distance(lines.back().back(), piece.front()) <= 1.0) {
      lines.back().insert(lines.back().end(), piece.begin() + 1, piece.end());
    } else {
      lines.push_back(piece);
    }
  }
  return lines;
}

struct Candidate {
  LogicalPoint at;
  double offCentre;  // distance from the line's middle, as a share of its length
  double lineLength;
};

// Points every `spacing` units along the line, measured from its middle.
void addCandidates(const std::vector<LogicalPoint>& line, double spacing, std::vector<Candidate>& out) {
  std::vector<double> along(line.size(), 0.0);
  for (size_t k = 1; k < line.size(); ++k) along[k] = along[k - 1] + distance(line[k - 1], line[k]);
  const double length = along.back();
  if (!(length > 0.0)) return;
  const double middle = length / 2;
  const auto steps = static_cast<int64_t>(middle / spacing);
  for (int64_t step = -steps; step <= steps; ++step) {
    const double target = middle + static_cast<double>(step) * spacing;
    const size_t k =
        static_cast<size_t>(std::lower_bound(along.begin(), along.end(), target) - along.begin());
    const size_t to = std::clamp<size_t>(k, 1, line.size() - 1);
    const double span = along[to] - along[to - 1];
    const double t = span > 0.0 ? std::clamp((target - along[to - 1]) / span, 0.0, 1.0) : 0.0;
    const LogicalPoint a = line[to - 1], b = line[to];
    const LogicalPoint at{static_cast<int32_t>(std::lround(a.x + t * (b.x - a.x))),
                          static_cast<int32_t>(std::lround(a.y + t * (b.y - a.y)))};
    out.push_back({at, std::fabs(target - middle) / length, length});
  }
}

}  // namespace

int32_t characterCount(std::string_view utf8) {
  return static_cast<int32_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return !continuationByte(c); }));
}

LogicalRect textBox(int32_t x, int32_t y, std::string_view text, const FontRequest& font) {
  return LogicalRect{x, y - font.height, x + characterCount(text) * font.averageWidth, y};
}

LogicalRect inkBox(int32_t x, int32_t y, std::string_view text, const FontRequest& font) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return LogicalRect{x, y - font.height, x, y};
  const size_t last = text.find_last_not_of(' ');
  const int32_t before = characterCount(text.substr(0, first));
  const int32_t ink = characterCount(text.substr(first, last + 1 - first));
  const int32_t left = x + before * font.averageWidth;
  return LogicalRect{left, y - font.height, left + ink * font.averageWidth, y};
}

bool boxesOverlap(const LogicalRect& a, const LogicalRect& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

bool boxWithin(const LogicalRect& box, const LogicalRect& area, int32_t margin) {
  return box.left >= area.left + margin && box.right <= area.right - margin &&
         box.bottom >= area.bottom + margin && box.top <= area.top - margin;
}

LogicalRect grown(const LogicalRect& box, int32_t by) {
  return LogicalRect{box.left - by, box.bottom - by, box.right + by, box.top + by};
}

std::string levelLabel(double value, double step) {
  int decimals = 3;
  // One digit more than tells the labelled levels apart reads closer to the value.
  if (std::isfinite(step) && step > 0.0)
    decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(step))), 0, 6);
  // Large values read better with an exponent than with a long row of digits.
  if (std::fabs(value) >= 1e7) return text::formatG(value, 4);
  std::string text = text::formatF(value, decimals);
  // A value that rounds to zero reads as zero, whatever its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::vector<PlacedText> placeContourLabels(std::span<const LabelRequest> requests, const LogicalRect& frame,
                                           const FontRequest& font, std::vector<LogicalRect>& occupied) {
  std::vector<PlacedText> placed;
  constexpr int32_t kFrameMargin = 2;  // the box must not touch the frame line
  constexpr int32_t kPadding = 2;      // between two boxes, above and below
  // Side by side, half a character: a real font's glyphs reach a little beyond
  // the nominal cell, and a window may show a logical unit smaller than a pixel.
  const int32_t sidePadding = std::max(kPadding, font.averageWidth / 2);
  // Labels of one level stand this far apart, so a long line gets a few, not a row.
  const double levelSpacing = (frame.width() + frame.height()) / 4.0;
  for (const LabelRequest& request : requests) {
    const int32_t width = characterCount(request.text) * font.averageWidth;
    const int32_t height = font.height;
    if (width <= 0 || height <= 0) continue;
    std::vector<Candidate> candidates;
    const double spacing = std::max(4.0, width / 2.0);
    for (const std::vector<LogicalPoint>& line : joinedLines(request.pieces))
      addCandidates(line, spacing, candidates);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      if (a.offCentre != b.offCentre) return a.offCentre < b.offCentre;
      return a.lineLength > b.lineLength;
    });
    std::vector<LogicalPoint> centres;
    for (const Candidate& candidate : candidates) {
      const int32_t x = candidate.at.x - width / 2;
      const int32_t y = candidate.at.y + height / 2;
      const LogicalRect box = textBox(x, y, request.text, font);
      if (!boxWithin(box, frame, kFrameMargin)) continue;
      LogicalRect padded = grown(box, kPadding);
      padded.left = box.left - sidePadding;
      padded.right = box.right + sidePadding;
      if (std::any_of(occupied.begin(), occupied.end(),
                      [&](const LogicalRect& other) { return boxesOverlap(padded, other); }))
        continue;
      if (std::any_of(centres.begin(), centres.end(),
                      [&](LogicalPoint other) { return distance(other, candidate.at) < levelSpacing; }))
        continue;
      centres.push_back(candidate.at);
      occupied.push_back(box);
      placed.push_back({x, y, request.text, box, request.color});
    }
  }
  return placed;
}

size_t tickStep(std::span<const LogicalRect> labelBoxes, bool vertical, int32_t gap) {
  auto clear = [&](size_t step) {
    for (size_t k = 0; k + step < labelBoxes.size(); k += step) {
      const LogicalRect& a = labelBoxes[k];
      const LogicalRect& b = labelBoxes[k + step];
      const bool apart = vertical ? std::max(a.bottom, b.bottom) >= std::min(a.top, b.top) + gap
                                  : std::max(a.left, b.left) >= std::min(a.right, b.right) + gap;
      if (!apart) return false;
    }
    return true;
  };
  for (size_t decade = 1;; decade *= 10) {
    for (const size_t factor : {1, 2, 5}) {
      const size_t step = factor * decade;
      if (step >= labelBoxes.size() || clear(step)) return std::max<size_t>(step, 1);
    }
  }
}

double niceLengthAtMost(double limit) {
  const double decade = std::pow(10.0, std::floor(std::log10(limit)));
  for (const double factor : {5.0, 2.0, 1.0})
    if (factor * decade <= limit) return factor * decade;
  return decade;
}

bool clipSegment(double x0, double y0, double x1, double y1, const LogicalRect& area, ClippedSegment& out) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  const auto part = clipSegment(WorldRect{static_cast<double>(area.left), static_cast<double>(area.right),
                                          static_cast<double>(area.bottom), static_cast<double>(area.top)},
                                x0, y0, x1, y1);
  if (!part) return false;
  const auto [t0, t1] = *part;
  const double dx = x1 - x0, dy = y1 - y0;
  // Far outside the area the products lose every digit the area needs; the cut
  // points belong to the area, so they are kept in it.
  auto inX = [&](double x) {
    return std::clamp(x, static_cast<double>(area.left), static_cast<double>(area.right));
  };
  auto inY = [&](double y) {
    return std::clamp(y, static_cast<double>(area.bottom), static_cast<double>(area.top));
  };
  out = {inX(x0 + t0 * dx), inY(y0 + t0 * dy), inX(x0 + t1 * dx), inY(y0 + t1 * dy)};
  return true;
}

}  // namespace quorlan

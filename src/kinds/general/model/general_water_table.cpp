/*
 * Turns the forms of water table into one description, straight pieces between nodes plus sines,
 * and derives heads and cosine coefficients from it. topProfile builds that description from the
 * problem; profileHead evaluates it at one x, while profileCoefficients integrates it in closed
 * form and applies the smoothing there, so the two differ when a smoothing length is set. Heads
 * and coefficients rely on nodes with rising x and on a length above 0. Separately, readProfile
 * parses a text file into the points that topProfile later takes from the problem.
 */
#include "kinds/general/model/general_water_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <numbers>
#include <sstream>
#include <string>

namespace quorlan {

namespace {

constexpr double kPi = std::numbers::pi;

// The piecewise linear profile through the points, level beyond the first and
// the last, cut at 0 and L.
std::vector<ProfileNode> nodesThrough(const std::vector<WaterTablePoint>& points, double length) {
  std::vector<ProfileNode> all;
  for (const WaterTablePoint& p : points) all.push_back({p.x, p.h});
  // One point fixes no line, so the result is empty. profileHead then starts from a head of 0, and
  // profileCoefficients finds no piece to add.
  if (all.size() < 2) return {};
  const auto at = [&](double x) {
    if (x <= all.front().x) return all.front().h;
    if (x >= all.back().x) return all.back().h;
    // The two returns above leave x strictly between the first and last point, so the search
    // yields neither begin nor end and the element before it exists. It also gives a.x <= x < b.x,
    // which keeps the divisor above 0.
    const auto after = std::upper_bound(all.begin(), all.end(), x,
                                        [](double v, const ProfileNode& n) { return v < n.x; });
    const ProfileNode& b = *after;
    const ProfileNode& a = *(after - 1);
    return a.h + (b.h - a.h) * (x - a.x) / (b.x - a.x);
  };
  std::vector<ProfileNode> nodes{{0.0, at(0.0)}};
  // Points exactly at 0 or L are left out because the end nodes already stand there. With points
  // (2, 5) and (12, 10) and L = 10, the nodes become (0, 5), (2, 5) and (10, 9).
  for (const ProfileNode& n : all)
    if (n.x > 0.0 && n.x < length) nodes.push_back(n);
  nodes.push_back({length, at(length)});
  return nodes;
}

// The three layers' segments from x = 0 at the given height: each ends at its xEnd,
// the last runs to L.
std::vector<ProfileNode> segmentNodes(const std::vector<Segment>& segments, double base, double length) {
  std::vector<ProfileNode> nodes{{0.0, base}};
  double start = 0.0, rise = 0.0;
  for (size_t k = 0; k < segments.size(); ++k) {
    const bool last = k + 1 == segments.size();
    // Clamping to the previous end keeps x from running backwards. With L = 100 and ends 30 and
    // 20, the second segment gets length 0: it adds no rise and no node, and the third starts at
    // 30.
    const double end = last ? length : std::clamp(static_cast<double>(segments[k].xEnd), start, length);
    rise += segments[k].slope * (end - start);
    if (end > start) nodes.push_back({end, base + rise});
    start = end;
  }
  // Takes effect when there are no segments: the profile is then a level line at the base height.
  if (nodes.back().x < length) nodes.push_back({length, base + rise});
  return nodes;
}

}  // namespace

TopProfile topProfile(const ProblemDefinition& p) {
  const GeneralSection& g = p.general;
  const double length = p.domainLength;
  const double depth = g.depth();
  TopProfile profile;
  profile.length = length;
  switch (g.waterTable) {
    case WaterTableForm::points:
    case WaterTableForm::profile:
      profile.nodes = nodesThrough(g.points, length);
      profile.smoothing = g.smoothing;
      break;
    case WaterTableForm::sines:
      profile.nodes = {{0.0, depth}, {length, depth + g.slope * length}};
      // A wave is two half-waves, so the count is doubled: 4 waves give m = 8, and sin(8 pi x / L)
      // repeats four times over the length.
      for (const SineTerm& t : g.sines) profile.sines.push_back({t.amplitude, 2.0 * t.waves});
      break;
    case WaterTableForm::single: {
      const double s = p.slopeOrAmplitude;
      // This form is high on the left: depth 20, s = 0.05 and L = 100 give a head of 25 at x = 0
      // falling to 20 at L.
      profile.nodes = {{0.0, depth + s * length}, {length, depth}};
      break;
    }
    case WaterTableForm::multiple:
      profile.nodes = {{0.0, depth}, {length, depth + static_cast<double>(p.rightHead)}};
      profile.sines.push_back({p.slopeOrAmplitude, 2.0 * static_cast<double>(p.sineWaveCount)});
      break;
    case WaterTableForm::layered:
      profile.nodes = segmentNodes(p.segments, depth, length);
      break;
  }
  return profile;
}

double profileHead(const TopProfile& profile, double x) {
  double h = 0.0;
  const std::vector<ProfileNode>& n = profile.nodes;
  if (!n.empty()) {
    if (x <= n.front().x) {
      h = n.front().h;
    } else if (x >= n.back().x) {
      h = n.back().h;
    } else {
      // Stops at the first node at or beyond x, or at the last one, so j - 1 and j are valid
      // indices and enclose x.
      size_t j = 1;
      while (j + 1 < n.size() && n[j].x < x) ++j;
      const double span = n[j].x - n[j - 1].x;
      h = span > 0.0 ? n[j - 1].h + (n[j].h - n[j - 1].h) * (x - n[j - 1].x) / span : n[j].h;
    }
  }
  for (const ProfileSine& s : profile.sines) h += s.amplitude * std::sin(s.m * kPi * x / profile.length);
  return h;
}

ProfileCoefficients profileCoefficients(const TopProfile& profile, int count) {
  ProfileCoefficients c;
  c.cosine.assign(static_cast<size_t>(std::max(count, 0)), 0.0);
  const double length = profile.length;
  const std::vector<ProfileNode>& n = profile.nodes;
  for (size_t j = 0; j + 1 < n.size(); ++j) {
    const double dx = n[j + 1].x - n[j].x;
    if (!(dx > 0.0)) continue;
    c.mean += dx * (n[j].h + n[j + 1].h) / 2 / length;
    const double slope = (n[j + 1].h - n[j].h) / dx;
    // A level piece has no cosine part, but its area counts towards the mean, so this test must
    // come after the mean is updated.
    if (slope == 0.0) continue;
    // cos(l a) by the angle sum, a = pi x / L, restarted every 64 terms.
    const double a0 = kPi * n[j].x / length, a1 = kPi * n[j + 1].x / length;
    const double s0 = std::sin(a0), k0 = std::cos(a0), s1 = std::sin(a1), k1 = std::cos(a1);
    double c0 = 1.0, z0 = 0.0, c1 = 1.0, z1 = 0.0;
    for (int l = 1; l <= count; ++l) {
      // True at l = 1, 65, 129 and so on, so the starting values of c0, z0, c1 and z1 are replaced
      // before use. In between, both angles turn by one more a0 or a1, which saves the calls to
      // sin and cos.
      if (l % 64 == 1) {
        c0 = std::cos(l * a0), z0 = std::sin(l * a0), c1 = std::cos(l * a1), z1 = std::sin(l * a1);
      } else {
        const double nc0 = c0 * k0 - z0 * s0, nc1 = c1 * k1 - z1 * s1;
        z0 = z0 * k0 + c0 * s0, z1 = z1 * k1 + c1 * s1;
        c0 = nc0, c1 = nc1;
      }
      const double k = l * kPi / length;
      c.cosine[static_cast<size_t>(l - 1)] += 2 * slope * (c1 - c0) / (length * k * k);
    }
  }
  for (const ProfileSine& s : profile.sines) {
    const double m = s.m;
    // m is a divisor in the mean below, and a sine with m = 0 is zero everywhere, so nothing is
    // lost by leaving it out.
    if (m == 0.0 || s.amplitude == 0.0) continue;
    // 1 - cos(m pi) = 2 sin^2(m pi / 2) and 1 + cos(m pi) = 2 cos^2(m pi / 2), without
    // cancelling near an integer m.
    const double half = std::sin(m * kPi / 2), halfCos = std::cos(m * kPi / 2);
    c.mean += s.amplitude * 2 * half * half / (m * kPi);
    for (int l = 1; l <= count; ++l) {
      const double denominator = m * m - static_cast<double>(l) * l;
      if (denominator == 0.0) continue;
      // The parity of l stands for (-1)^l. For m = 8 the even terms vanish and the odd ones have
      // numerator 2: l = 1 gives (16 / pi) * 2 / 63, about 0.162 times the amplitude.
      const double numerator = l % 2 == 0 ? 2 * half * half : 2 * halfCos * halfCos;
      c.cosine[static_cast<size_t>(l - 1)] += s.amplitude * (2 * m / kPi) * numerator / denominator;
    }
  }
  if (profile.smoothing > 0.0)
    for (int l = 1; l <= count; ++l) {
      // The mean is left alone, as the Gaussian's factor at l = 0 is 1. Short waves fade most:
      // where k times the smoothing length is 1 the factor is about 0.61, at 2 about 0.14.
      const double ks = l * kPi / length * profile.smoothing;
      c.cosine[static_cast<size_t>(l - 1)] *= std::exp(-ks * ks / 2);
    }
  return c;
}

namespace {

// Commas, semicolons, tabs and blanks all separate fields.
std::vector<std::string> splitFields(std::string line) {
  for (char& ch : line)
    if (ch == ',' || ch == ';' || ch == '\t' || ch == '\r') ch = ' ';
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::string lowered(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

bool number(const std::string& text, float& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0.0;
  // Requiring the end of the text refuses trailing characters, so "12m" is no number. The size
  // bound keeps the narrowing to float within range.
  if (!(in >> v) || !in.eof() || !std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
  value = static_cast<float>(v);
  return true;
}

}  // namespace

ProfileReading readProfile(std::istream& in) {
  ProfileReading r;
  std::string line;
  if (!std::getline(in, line)) {
    r.error = "the file is empty; it needs a header line and at least two points";
    return r;
  }
  const std::vector<std::string> header = splitFields(line);
  size_t xColumn = 0, hColumn = 1;
  for (size_t c = 0; c < header.size(); ++c) {
    const std::string name = lowered(header[c]);
    if (name == "x") xColumn = c;
    if (name == "h" || name == "head" || name == "elevation" || name == "z") hColumn = c;
  }
  // Both can land on one column: a header "dist x" finds x in column 1, where the head's default
  // also stands, so the head moves to column 0.
  if (xColumn == hColumn) hColumn = xColumn == 0 ? 1 : 0;
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::vector<std::string> fields = splitFields(line);
    if (fields.empty()) continue;
    float x = 0.0f, h = 0.0f;
    // The column count must be tested first, since the short circuit is what keeps both index
    // accesses within the fields.
    if (fields.size() <= std::max(xColumn, hColumn) || !number(fields[xColumn], x) ||
        !number(fields[hColumn], h)) {
      r.error = "line " + std::to_string(lineNumber) + " holds no pair of numbers x and h";
      r.points.clear();
      return r;
    }
    // The comparison is made on floats, so two values that differ in the file but round to the
    // same float are refused as well.
    if (!r.points.empty() && !(x > r.points.back().x)) {
      r.error = "line " + std::to_string(lineNumber) + ": x must increase from line to line";
      r.points.clear();
      return r;
    }
    r.points.push_back({x, h});
  }
  if (r.points.size() < 2) {
    r.error = "the file holds fewer than two points";
    r.points.clear();
  }
  return r;
}

}  // namespace quorlan

/*
 * Checks the GeoJSON contour export against the lines that drawing the same state reports. For
 * each start problem the state is solved, written as GeoJSON and read back with a small parser,
 * then drawn with a Collector attached. Both sides end up as lists of Seen, so field, band, level
 * and points can be compared directly. The checks then ask that written points come from traced
 * ones, that no traced place is lost, and that lines meeting end to end were joined.
 */
#include "plot/geojson_contours.h"

#include <gtest/gtest.h>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "solvers/calculate.h"
#include "plot/contour_sink.h"

namespace quorlan {
namespace {

// Every traced line as the picture's observer sees it: its pieces joined.
struct Seen {
  std::string field;
  float level;
  int band;
  std::vector<WorldPoint> points;
  // Counted by Collector; lines read back from a file leave it at 0.
  size_t pieces = 0;
};
class Collector : public ContourSink {
 public:
  std::vector<Seen> lines;
  void piece(const ContourPiece& piece) override {
    // A continuing piece is added to the line begun last, so the pieces of one line must arrive
    // one after another, and the first piece of a drawing must not be a continuing one.
    if (!piece.continues) lines.push_back({piece.field, piece.level, piece.band, {}});
    lines.back().points.insert(lines.back().points.end(), piece.points.begin(), piece.points.end());
    ++lines.back().pieces;
  }
};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The features of a file this writer wrote: one per line after the first.
std::vector<Seen> featuresOf(const std::string& json) {
  std::vector<Seen> features;
  std::istringstream lines(json);
  std::string line;
  // Drops the header, which ends with the bracket that opens the features array.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const size_t open = line.find(R"("coordinates":[)");
    if (open == std::string::npos) continue;
    Seen feature;
    // 15 is the length of the searched text, so p stands on the bracket of the first point. In
    // [1,2],[3,4]] each round reads x after the bracket and z after the comma, then steps over the
    // closing bracket; the bracket that closes the array ends the loop.
    const char* p = line.c_str() + open + 15;
    while (*p == '[' || *p == ',') {
      if (*p == ',') ++p;
      float x = 0, z = 0;
      p = std::from_chars(p + 1, line.c_str() + line.size(), x).ptr;
      p = std::from_chars(p + 1, line.c_str() + line.size(), z).ptr;
      feature.points.push_back({x, z});
      ++p;  // ]
    }
    const size_t field = line.find(R"("field":")") + 9;
    feature.field = line.substr(field, line.find('"', field) - field);
    const size_t level = line.find(R"("level":)") + 8;
    // Parsed straight to float and later compared exactly, so the file must carry enough digits to
    // give the same float back.
    std::from_chars(line.c_str() + level, line.c_str() + line.size(), feature.level);
    feature.band = std::stoi(line.substr(line.find(R"("band":)") + 7));
    features.push_back(std::move(feature));
  }
  return features;
}

bool meet(const WorldPoint& a, const WorldPoint& b) {
  return std::fabs(a.x - b.x) < 1e-3 && std::fabs(a.z - b.z) < 1e-3;
}

struct StartProblem {
  int type;
  bool equalDischarge;
};

class GeoJsonOfStartProblem : public ::testing::TestWithParam<StartProblem> {};

TEST_P(GeoJsonOfStartProblem, OneLineStringPerContourWithTheTracedPointsAndProperties) {
  ProblemState state;
  state.problem.problemType = GetParam().type;
  state.display.equalDischarge = GetParam().equalDischarge;
  ASSERT_EQ(calculate(state), std::nullopt);
  std::ostringstream out;
  writeContoursGeoJson(state, out);
  const std::string json = out.str();
  EXPECT_EQ(json.rfind("{\"type\":\"FeatureCollection\",\"features\":[\n", 0), 0u);
  EXPECT_EQ(json.substr(json.size() - 4), "\n]}\n");
  EXPECT_EQ(json.find("e+0"), std::string::npos);
  EXPECT_EQ(json.find("nan"), std::string::npos);
  const std::vector<Seen> features = featuresOf(json);
  // Counted without regard to line breaks, so a feature that featuresOf skipped would show here.
  ASSERT_EQ(occurrences(json, R"("type":"Feature")"), features.size());

  Collector traced;
  RecordingSurface surface;
  drawFlowNet(state, surface, PictureColors{}, &traced);
  ASSERT_FALSE(traced.lines.empty());
  size_t pieces = 0;
  for (const Seen& line : traced.lines) pieces += line.pieces;
  // Without a line in several pieces, the joining of pieces would go untested.
  ASSERT_GT(pieces, traced.lines.size()) << "no line long enough to be drawn in pieces";
  EXPECT_LT(features.size(), traced.lines.size());

  // Each level's points, traced and written.
  using Key = std::tuple<std::string, int, float>;
  std::map<Key, std::set<std::pair<float, float>>> tracedPoints, writtenPoints;
  for (const Seen& line : traced.lines)
    for (const WorldPoint& p : line.points) tracedPoints[{line.field, line.band, line.level}].insert({p.x, p.z});
  for (const Seen& feature : features) {
    ASSERT_GE(feature.points.size(), 2u);
    for (const WorldPoint& p : feature.points) {
      const Key key{feature.field, feature.band, feature.level};
      // A key that was not traced gets an empty set here, so a feature with a wrong field, band or
      // level fails too.
      EXPECT_TRUE(tracedPoints[key].contains({p.x, p.z}))
          << feature.field << " " << feature.level << " (" << p.x << ", " << p.z << ")";
      writtenPoints[key].insert({p.x, p.z});
    }
  }
  EXPECT_EQ(writtenPoints.size(), tracedPoints.size());
  for (const auto& [key, points] : tracedPoints)
    for (const auto& [x, z] : points) {
      const auto& written = writtenPoints[key];
      if (written.contains({x, z})) continue;
      // Only a point a split line ran back to may be left out, beside the one it repeats.
      EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                              [&](const auto& w) { return meet({w.first, w.second}, {x, z}); }))
          << std::get<0>(key) << " " << std::get<2>(key) << " (" << x << ", " << z << ")";
    }
  // No two lines of a level meet end to end any more.
  for (size_t i = 0; i < features.size(); ++i)
    for (size_t j = i + 1; j < features.size(); ++j) {
      // Both ends of one are held against both ends of the other, so direction does not matter. A
      // feature's own two ends are not compared, which leaves closed rings allowed.
      const Seen &a = features[i], &b = features[j];
      if (a.field != b.field || a.band != b.band || a.level != b.level) continue;
      for (const WorldPoint& p : {a.points.front(), a.points.back()})
        for (const WorldPoint& q : {b.points.front(), b.points.back()})
          EXPECT_FALSE(meet(p, q)) << a.field << " " << a.level << " features " << i << " and " << j;
    }
  if (GetParam().equalDischarge) {
    // Each streamline of equal discharge runs from the water table down and back up, in one piece.
    std::set<float> levels;
    size_t discharge = 0;
    for (const Seen& feature : features)
      if (feature.field == "discharge") levels.insert(feature.level), ++discharge;
    // The set drops repeated levels, so the counts differ as soon as one level is split over two
    // features.
    EXPECT_EQ(discharge, levels.size());
    EXPECT_GT(discharge, 20u);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, GeoJsonOfStartProblem,
                         ::testing::Values(StartProblem{0, false}, StartProblem{1, false}, StartProblem{2, false},
                                           StartProblem{2, true}, StartProblem{3, false}),
                         [](const auto& info) {
                           // Type 2 is listed twice, and GoogleTest needs distinct names, hence
                           // the suffix.
                           return "type" + std::to_string(info.param.type) +
                                  (info.param.equalDischarge ? "EqualDischarge" : "");
                         });

TEST(GeoJsonContours, NothingCalculatedGivesAnEmptyCollection) {
  ProblemState state;
  std::ostringstream out;
  writeContoursGeoJson(state, out);
  EXPECT_EQ(out.str(), "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n");
}

}  // namespace
}  // namespace quorlan

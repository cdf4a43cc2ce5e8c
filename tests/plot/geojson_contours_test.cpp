#include "plot/geojson_contours.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "solvers/calculate.h"
#include "support/polyline_sink.h"

namespace quorlan {
namespace {

struct Seen {
  std::string field;
  float level;
  int band;
  std::vector<std::pair<float, float>> points;
};
class Collector : public PolylineSink {
 public:
  std::vector<Seen> lines;
  void polyline(const char* field, float level, int band,
                const std::vector<std::pair<float, float>>& points) override {
    lines.push_back({field, level, band, points});
  }
};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The text of the first feature, re-formatted from what the observer saw.
std::string firstCoordinates(const Seen& line) {
  std::string text = "[";
  for (size_t i = 0; i < line.points.size(); ++i) {
    char x[32], z[32];
    *std::to_chars(x, x + 31, line.points[i].first).ptr = 0;
    *std::to_chars(z, z + 31, line.points[i].second).ptr = 0;
    text += std::string(i ? ",[" : "[") + x + "," + z + "]";
  }
  return text + "]";
}

TEST(GeoJsonContours, OneLineStringPerTracedLineWithItsProperties) {
  ProblemState state;
  ASSERT_EQ(calculate(state), std::nullopt);  // the wells start problem
  std::ostringstream out;
  writeContoursGeoJson(state, out);
  const std::string json = out.str();

  Collector collector;
  RecordingSurface surface;
  drawFlowNet(state, surface, PictureColors{}, &collector);
  ASSERT_FALSE(collector.lines.empty());

  EXPECT_EQ(json.rfind(R"({"type":"FeatureCollection","features":[)", 0), 0u);
  EXPECT_EQ(json.substr(json.size() - 4), "\n]}\n");
  EXPECT_EQ(occurrences(json, R"("type":"Feature")"), collector.lines.size());
  EXPECT_EQ(occurrences(json, R"("type":"LineString")"), collector.lines.size());
  size_t head = 0, band1 = 0, band2 = 0;
  for (const Seen& line : collector.lines) {
    head += line.field == "head";
    band1 += line.field == "psi" && line.band == 1;
    band2 += line.field == "psi" && line.band == 2;
  }
  EXPECT_EQ(occurrences(json, R"("field":"head",)"), head);
  EXPECT_EQ(occurrences(json, R"("field":"psi",)"), band1 + band2);
  EXPECT_EQ(occurrences(json, R"("band":0})"), head);
  EXPECT_EQ(occurrences(json, R"("band":1})"), band1);
  EXPECT_EQ(occurrences(json, R"("band":2})"), band2);
  // World coordinates, written so that they read back as the same floats.
  EXPECT_NE(json.find(R"("coordinates":)" + firstCoordinates(collector.lines[0]) + "}"), std::string::npos);
  EXPECT_EQ(json.find("e+0"), std::string::npos);
  EXPECT_EQ(json.find("nan"), std::string::npos);
}

TEST(GeoJsonContours, NothingCalculatedGivesAnEmptyCollection) {
  ProblemState state;
  std::ostringstream out;
  writeContoursGeoJson(state, out);
  EXPECT_EQ(out.str(), "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n");
}

}  // namespace
}  // namespace quorlan

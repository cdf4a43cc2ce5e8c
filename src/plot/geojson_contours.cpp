#include "plot/geojson_contours.h"

#include <charconv>
#include <cmath>
#include <string>

#include "plot/flow_net_contours.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {

namespace {

// The shortest text that reads back as the same float, whatever the locale.
void appendNumber(std::string& out, float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Streams each line as a Feature as soon as it is traced.
class GeoJsonWriter : public ContourSink {
 public:
  explicit GeoJsonWriter(std::ostream& out) : out_(out) {}

  void piece(const ContourPiece& piece) override {
    const std::span<const WorldPoint> points = piece.points;
    for (const WorldPoint& p : points)
      if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;  // JSON has no infinities
    if (points.size() < 2 || !std::isfinite(piece.level)) return;
    text_.clear();
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    text_ += R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[)";
    for (size_t i = 0; i < points.size(); ++i) {
      text_ += i == 0 ? "[" : ",[";
      appendNumber(text_, points[i].x);
      text_ += ",";
      appendNumber(text_, points[i].z);
      text_ += "]";
    }
    text_ += R"(]},"properties":{"field":")";
    text_ += piece.field;
    text_ += R"(","level":)";
    appendNumber(text_, piece.level);
    text_ += R"(,"band":)";
    text_ += std::to_string(piece.band);
    text_ += "}}";
    out_ << text_;
  }

 private:
  std::ostream& out_;
  std::string text_;
  bool first_ = true;
};

}  // namespace

void writeContoursGeoJson(const ProblemState& state, std::ostream& out, const PictureWindow* window) {
  out << R"({"type":"FeatureCollection","features":[)";
  GeoJsonWriter writer(out);
  // A picture without a frame draws no lines, and the file holds the lines it draws.
  if (plotTransform(state, window)) traceFlowNetContours(state, writer, {}, window);
  out << "\n]}\n";
}

}  // namespace quorlan

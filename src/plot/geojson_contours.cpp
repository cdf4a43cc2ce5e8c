#include "plot/geojson_contours.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "plot/contour_joining.h"
#include "plot/flow_net_contours.h"
#include "plot/flow_net_drawing.h"
#include "model/std_fallbacks.h"

namespace quorlan {

namespace {

// The shortest text that reads back as the same float, whatever the locale.
void appendNumber(std::string& out, float value) {
  out += fallback::toCharsShortest(value);
}

// Writes each contour as one Feature: the pieces a line is traced in are joined,
// then the lines of each level (of one field and band) where they meet end to
// end, every point kept. A level's lines all arrive before the next level's.
class GeoJsonWriter : public ContourSink {
 public:
  explicit GeoJsonWriter(std::ostream& out) : out_(out) {}

  void piece(const ContourPiece& piece) override {
    const std::span<const WorldPoint> points = piece.points;
    bool finite = std::isfinite(piece.level);
    for (const WorldPoint& p : points) finite = finite && std::isfinite(p.x) && std::isfinite(p.z);
    if (!finite) {
      // JSON has no infinities: the piece is left out and ends its line.
      ended_ = true;
      return;
    }
    const bool sameLevel = !lines_.empty() && std::string_view(piece.field) == field_ && piece.level == level_ &&
                           piece.band == band_;
    if (!sameLevel) {
      finish();
      field_ = piece.field;
      level_ = piece.level;
      band_ = piece.band;
    }
    if (!piece.continues || ended_ || lines_.empty()) lines_.emplace_back();
    ended_ = false;
    lines_.back().insert(lines_.back().end(), points.begin(), points.end());
  }

  // Writes the level still open.
  void finish() {
    for (const ContourLine& line : joinContourLines(std::move(lines_)))
      if (line.size() >= 2) write(line);
    lines_.clear();
    ended_ = false;
  }

 private:
  void write(const ContourLine& line) {
    text_.clear();
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    text_ += R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[)";
    for (size_t i = 0; i < line.size(); ++i) {
      text_ += i == 0 ? "[" : ",[";
      appendNumber(text_, line[i].x);
      text_ += ",";
      appendNumber(text_, line[i].z);
      text_ += "]";
    }
    text_ += R"(]},"properties":{"field":")";
    text_ += field_;
    text_ += R"(","level":)";
    appendNumber(text_, level_);
    text_ += R"(,"band":)";
    text_ += std::to_string(band_);
    text_ += "}}";
    out_ << text_;
  }

  std::ostream& out_;
  std::string text_;
  std::vector<ContourLine> lines_;  // the open level's lines
  std::string field_;
  float level_ = 0.0f;
  int band_ = 0;
  bool ended_ = false;  // the last piece was left out
  bool first_ = true;
};

}  // namespace

void writeContoursGeoJson(const ProblemState& state, std::ostream& out, const PictureWindow* window) {
  out << R"({"type":"FeatureCollection","features":[)";
  GeoJsonWriter writer(out);
  // A picture without a frame draws no lines, and the file holds the lines it draws.
  if (plotTransform(state, window)) traceFlowNetContours(state, writer, {}, window);
  writer.finish();
  out << "\n]}\n";
}

}  // namespace quorlan

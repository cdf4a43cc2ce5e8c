#include "plot/geojson_contours.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "plot/flow_net_drawing.h"

namespace quorlan {

namespace {

// Draws nothing: only the traced lines matter here.
class NullSurface : public DrawingSurface {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}
  Pen SelectPen(const Pen& pen) override { return std::exchange(pen_, pen); }
  FontRequest SelectFont(const FontRequest& font) override { return std::exchange(font_, font); }
  void SetTextColor(Color) override {}
  void SetBkColor(Color) override {}
  DeviceRect GetDrawingRect() const override { return {0, 0, 1200, 1000}; }
  void SetLogicalWindow(int32_t, int32_t) override {}
  bool IsPrinting() const override { return false; }

 private:
  Pen pen_;
  FontRequest font_;
};

// The shortest text that reads back as the same float, whatever the locale.
void appendNumber(std::string& out, float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Streams each line as a Feature as soon as it is traced.
class GeoJsonWriter : public ContourObserver {
 public:
  explicit GeoJsonWriter(std::ostream& out) : out_(out) {}

  void polyline(const char* field, float level, int band,
                const std::vector<std::pair<float, float>>& points) override {
    for (const auto& [x, z] : points)
      if (!std::isfinite(x) || !std::isfinite(z)) return;  // JSON has no infinities
    if (points.size() < 2 || !std::isfinite(level)) return;
    text_.clear();
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    text_ += R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[)";
    for (size_t i = 0; i < points.size(); ++i) {
      text_ += i == 0 ? "[" : ",[";
      appendNumber(text_, points[i].first);
      text_ += ",";
      appendNumber(text_, points[i].second);
      text_ += "]";
    }
    text_ += R"(]},"properties":{"field":")";
    text_ += field;
    text_ += R"(","level":)";
    appendNumber(text_, level);
    text_ += R"(,"band":)";
    text_ += std::to_string(band);
    text_ += "}}";
    out_ << text_;
  }

 private:
  std::ostream& out_;
  std::string text_;
  bool first_ = true;
};

}  // namespace

void writeContoursGeoJson(const ProblemState& state, std::ostream& out) {
  out << R"({"type":"FeatureCollection","features":[)";
  GeoJsonWriter writer(out);
  NullSurface surface;
  drawFlowNet(state, surface, PictureColors{}, &writer);
  out << "\n]}\n";
}

}  // namespace quorlan

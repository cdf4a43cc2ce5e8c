/*
 * Writes the results of an analysis as one GeoJSON FeatureCollection, built as text without a JSON
 * library. Collection writes the opening and the closing of the document and the commas between
 * features. Each helper calls begin(), appends coordinates and properties to the returned text,
 * closes the brackets begin() left open, and calls end() to send it to the stream. Pathlines come
 * first, then time markers, zones, age contours and stagnation points.
 */
#include "cli/analysis_geojson.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quorlan::cli {

namespace {

using analysis::Pathline;
using analysis::PathPoint;

// The shortest text that reads back as the same float; JSON has no infinity.
void number(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end of the text comes from its result. It ignores
  // the locale, so the decimal sign is a point, as JSON requires.
  out.append(buffer, result.ptr);
}

void point(std::string& out, float x, float z) {
  out += '[';
  number(out, x);
  out += ',';
  number(out, z);
  out += ']';
}

// A negative index stands for no well and becomes null.
void well(std::string& out, int index) {
  if (index < 0)
    out += "null";
  else
    out += std::to_string(index);
}

// The destructor closes the document, so the stream must outlive this object. All features share
// one text buffer: a reference from begin() is good for one feature, and the next begin() clears
// it.
class Collection {
 public:
  explicit Collection(std::ostream& out) : out_(out) {
    out_ << R"({"type":"FeatureCollection","features":[)";
  }
  ~Collection() { out_ << "\n]}\n"; }

  // Starts a Feature whose geometry follows; returns the text to append to.
  std::string& begin(const char* geometry) {
    text_.clear();
    // The comma goes before each feature but the first, so none is left trailing, which JSON
    // forbids.
    text_ += first_ ? "\n" : ",\n";
    first_ = false;
    text_ += R"({"type":"Feature","geometry":{"type":")";
    text_ += geometry;
    text_ += R"(","coordinates":)";
    return text_;
  }
  void end() { out_ << text_; }

 private:
  std::ostream& out_;
  std::string text_;
  bool first_ = true;
};

void pathline(Collection& c, const Pathline& line) {
  std::string& t = c.begin("LineString");
  t += '[';
  for (size_t i = 0; i < line.points.size(); ++i) {
    if (i > 0) t += ',';
    point(t, line.points[i].x, line.points[i].z);
  }
  // A LineString needs two positions; a pathline that ended at once repeats its start.
  if (line.points.size() == 1) {
    t += ',';
    point(t, line.points[0].x, line.points[0].z);
  }
  t += R"(]},"properties":{"kind":"pathline","direction":")";
  t += analysis::directionName(line.start.direction);
  t += R"(","start":)";
  point(t, static_cast<float>(line.start.x), static_cast<float>(line.start.z));
  t += R"(,"times":[)";
  for (size_t i = 0; i < line.points.size(); ++i) {
    if (i > 0) t += ',';
    number(t, line.points[i].time);
  }
  // Keeps the times as many as the coordinates, where the single point was repeated above.
  if (line.points.size() == 1) t += ",0";
  t += R"(],"travelTime":)";
  number(t, line.travelTime());
  t += R"(,"endReason":")";
  t += analysis::endReasonName(line.endReason);
  t += R"(","endPoint":)";
  point(t, line.end().x, line.end().z);
  t += R"(,"well":)";
  well(t, line.well);
  // The element that took the water, where it is not a well.
  if (line.endReason == analysis::EndReason::lineSink) {
    t += R"(,"line":)" + std::to_string(line.element) + R"(,"segment":)" + std::to_string(line.part);
  } else if (line.endReason == analysis::EndReason::areaSink) {
    t += R"(,"area":)" + std::to_string(line.element);
  }
  t += "}}";
  c.end();
}

// The index is the pathline's place in the result. Pathlines are written first and in the same
// order, so it is also the place of its feature in the collection.
void markers(Collection& c, const Pathline& line, size_t index) {
  std::string& t = c.begin("MultiPoint");
  t += '[';
  for (size_t i = 0; i < line.markers.size(); ++i) {
    if (i > 0) t += ',';
    point(t, line.markers[i].x, line.markers[i].z);
  }
  t += R"(]},"properties":{"kind":"timeMarkers","pathline":)";
  t += std::to_string(index);
  t += R"(,"times":[)";
  for (size_t i = 0; i < line.markers.size(); ++i) {
    if (i > 0) t += ',';
    number(t, line.markers[i].time);
  }
  t += "]}}";
  c.end();
}

void ring(std::string& t, const std::vector<analysis::ZonePoint>& points) {
  t += '[';
  for (const analysis::ZonePoint& p : points) {
    point(t, p.x, p.z);
    t += ',';
  }
  // GeoJSON wants the first position repeated at the end, so 3 points give 4 positions. The
  // outline must not be empty, since front() needs a point.
  point(t, points.front().x, points.front().z);  // closed
  t += ']';
}

// Serves both kinds of zone: with a reach, the line and its first and last segment are added to
// the properties.
void zone(Collection& c, const analysis::CaptureZone& zone, const analysis::ZoneReach* reach = nullptr) {
  // Each outline with its holes, as GeoJSON nests them.
  const std::vector<std::vector<size_t>> parts = analysis::zoneParts(zone);
  // One part makes a Polygon. Several make a MultiPolygon, whose coordinates have one more level
  // of brackets; no parts at all give a MultiPolygon with an empty list.
  const bool single = parts.size() == 1;
  const auto polygon = [&](std::string& t, const std::vector<size_t>& part) {
    t += '[';
    for (size_t i = 0; i < part.size(); ++i) {
      if (i > 0) t += ',';
      // A part holds indices into the zone's polygons, not the points themselves.
      ring(t, zone.polygons[part[i]]);
    }
    t += ']';
  };
  std::string& t = c.begin(single ? "Polygon" : "MultiPolygon");
  if (single) {
    polygon(t, parts[0]);
  } else {
    t += '[';
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) t += ',';
      polygon(t, parts[i]);
    }
    t += ']';
  }
  t += R"(},"properties":{"kind":"captureZone","well":)";
  well(t, zone.well);
  if (reach != nullptr)
    t += R"(,"line":)" + std::to_string(reach->line) + R"(,"segments":[)" + std::to_string(reach->first) + "," +
         std::to_string(reach->last) + "]";
  t += R"(,"time":)";
  // The time is optional, and null marks a zone without one; the key is written either way.
  if (zone.time)
    number(t, *zone.time);
  else
    t += "null";
  t += R"(,"area":)";
  number(t, zone.area);
  t += "}}";
  c.end();
}

}  // namespace

void writeAnalysisGeoJson(const analysis::AnalysisResult& result, bool timeMarkers, std::ostream& out) {
  // Writes the opening now and the closing when the function returns, so even an empty result
  // gives a complete document.
  Collection c(out);
  for (const Pathline& line : result.pathlines) pathline(c, line);
  if (timeMarkers)
    for (size_t i = 0; i < result.pathlines.size(); ++i) markers(c, result.pathlines[i], i);
  for (const analysis::CaptureZone& z : result.captureZones) zone(c, z);
  for (const analysis::ReachZone& r : result.reachZones) zone(c, r.zone, &r.reach);
  if (result.ages)
    for (const analysis::AgeContour& line : result.ages->contours) {
      // A contour of fewer than two points is no valid LineString. It is left out whole, unlike a
      // pathline, whose single point is repeated.
      if (line.points.size() < 2) continue;
      std::string& t = c.begin("LineString");
      t += '[';
      for (size_t i = 0; i < line.points.size(); ++i) {
        if (i > 0) t += ',';
        point(t, line.points[i].x, line.points[i].z);
      }
      t += R"(]},"properties":{"kind":"ageContour","age":)";
      number(t, line.days);
      t += R"(,"years":)";
      number(t, static_cast<float>(line.days / analysis::kDaysPerYear));
      t += "}}";
      c.end();
    }
  for (const analysis::StagnationPoint& s : result.stagnationPoints) {
    std::string& t = c.begin("Point");
    // A Point takes one bare position, so no outer brackets are added here.
    point(t, s.x, s.z);
    t += R"(},"properties":{"kind":"stagnation"}})";
    c.end();
  }
}

}  // namespace quorlan::cli

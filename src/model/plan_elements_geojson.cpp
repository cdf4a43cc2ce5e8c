/*
 * Reads plan elements from a GeoJSON FeatureCollection and writes them back. Reading parses the
 * text, takes the origin and the other collection members, and passes each feature through a
 * FeatureReader into an ElementsFile; failures are thrown as Bad and returned as a text naming the
 * feature. The origin must come first, because coordinates are stored relative to it. Beside each
 * element the feature's index is kept, so that planElementsRefusal, run at the end, can be
 * reported by feature. Writing adds the origin back and follows the order that writtenOrder
 * numbers.
 */
#include "model/plan_elements_geojson.h"
#include "model/std_fallbacks.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/limits.h"

namespace quorlan {

namespace {

using Json = nlohmann::json;

// A refusal of one feature's property.
struct Bad {
  // Thrown by value and caught in readElementsGeoJson, which puts the label of the feature or the
  // collection before these two texts.
  std::string property;
  std::string message;
};

// Used in messages alone; the branches of readFeature decide what is accepted, so a new kind needs
// both.
const char* kKinds =
    "well, headWell, reference, river, drain, lineSink, wall, leakyWall, boundary, recharge or inhomogeneity";

// JSON numbers beyond double (1e999) fail the parser as a whole; the reader puts
// this text in their place, so the feature and property holding one are named.
const char* kBeyondDouble =
    "\x01"
    "beyond double";

// The type is tested first because get_ref throws on a value that is not a string.
bool beyondDouble(const Json& value) {
  return value.is_string() && value.get_ref<const std::string&>() == kBeyondDouble;
}

// The text with every number literal `token` replaced by the marker string.
std::string markedBeyondDouble(const std::string& text, const std::string& token) {
  std::string out;
  // Text inside quotes is copied as it is, so a name that contains the same digits keeps them.
  bool inString = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (inString) {
      out += c;
      // The character after a backslash is copied along with it; otherwise an escaped quote would
      // seem to end the string.
      if (c == '\\' && k + 1 < text.size())
        out += text[++k];
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    // The token must be a whole number, not part of one: 1e999 is not matched inside 21e999 or
    // -1e999, nor, by the test of its end, inside 1e9990.
    const bool starts =
        text.compare(k, token.size(), token) == 0 &&
        (k == 0 || std::string_view(",:[ \t\r\n").find(text[k - 1]) != std::string_view::npos);
    const size_t end = k + token.size();
    if (starts &&
        (end == text.size() || std::string_view(",]} \t\r\n").find(text[end]) != std::string_view::npos)) {
      // dump writes the marker's control character as an escape, which the parser needs, since
      // JSON forbids it raw in a string.
      out += Json(kBeyondDouble).dump();
      // The loop's own increment then moves to the character after the token.
      k = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

// A number stored in single precision: finite before and after the rounding.
std::optional<float> single(double value) {
  // 1e39 is finite as a double but beyond a float's range of about 3.4e38, so the second test
  // refuses it. A tiny value such as 1e-50 rounds to 0 and passes.
  if (!std::isfinite(value)) return std::nullopt;
  const auto rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) return std::nullopt;
  return rounded;
}

// Reads one feature and throws Bad for what it cannot accept. start() must run first, since the
// other readers use the members it fills. The feature and the vertex budget are held by reference
// and must outlive the reader.
class FeatureReader {
 public:
  FeatureReader(const Json& feature, double originX, double originY, size_t& vertexBudget)
      : feature_(feature), originX_(originX), originY_(originY), vertexBudget_(vertexBudget) {}

  const Json& properties() const { return properties_; }

  // Kind and name are stored before the geometry is examined, so failures from there on can be
  // labelled with them.
  void start() {
    // The object test comes first because value() throws on other types. A missing type reads as
    // null and is refused.
    if (!feature_.is_object() || feature_.value("type", Json()) != "Feature")
      throw Bad{"type", "expected a GeoJSON Feature"};
    const auto p = feature_.find("properties");
    // Null properties are allowed, as GeoJSON permits them; the feature then fails for its missing
    // element, which is the more useful message.
    if (p != feature_.end() && !p->is_null() && !p->is_object())
      throw Bad{"properties", "expected an object"};
    if (p != feature_.end() && p->is_object()) properties_ = *p;
    const auto kind = properties_.find("element");
    if (kind == properties_.end())
      throw Bad{"element", std::string("missing: name the kind, one of ") + kKinds};
    if (!kind->is_string()) throw Bad{"element", std::string("expected a text, one of ") + kKinds};
    element_ = kind->get<std::string>();
    const auto name = properties_.find("name");
    // A null name counts as no name.
    if (name != properties_.end() && !name->is_null()) {
      if (!name->is_string()) throw Bad{"name", "expected a text"};
      name_ = name->get<std::string>();
    }
    const auto geometry = feature_.find("geometry");
    // contains must come before the subscript, because a const object may not be subscripted with
    // an absent key.
    if (geometry == feature_.end() || !geometry->is_object() || !geometry->contains("type") ||
        !(*geometry)["type"].is_string())
      throw Bad{"geometry", "missing or not a GeoJSON geometry"};
    geometryType_ = (*geometry)["type"].get<std::string>();
    // Missing coordinates become null here and are refused later, when they are read as a position
    // or a list.
    coordinates_ = geometry->value("coordinates", Json());
  }

  const std::string& element() const { return element_; }
  const std::string& name() const { return name_; }

  // The texts join into a sentence such as "a river is a LineString, got Point".
  void requireGeometry(const char* type, const char* what) const {
    if (geometryType_ != type)
      throw Bad{"geometry", "a " + element_ + " is " + what + ", got " + geometryType_};
  }
  const std::string& geometryType() const { return geometryType_; }

  // Absent and null both mean not given; a value of another type is refused rather than ignored.
  std::optional<double> optionalNumber(const char* key) const {
    const auto found = properties_.find(key);
    if (found == properties_.end() || found->is_null()) return std::nullopt;
    // Must precede the type test: the marker is a string and would be reported as not being a
    // number.
    if (beyondDouble(*found)) throw Bad{key, "is not a finite number within single precision"};
    if (!found->is_number()) throw Bad{key, "expected a number"};
    return found->get<double>();
  }
  // The meaning is shown when the property is missing, so the user learns what to supply and its
  // unit or sign.
  float number(const char* key, const char* meaning) const {
    const std::optional<double> value = optionalNumber(key);
    if (!value) throw Bad{key, std::string("missing: ") + meaning};
    return finite(key, *value);
  }
  // The fallback stands in for an absent or null value; a wrong type still throws.
  float numberOr(const char* key, float otherwise) const {
    const std::optional<double> value = optionalNumber(key);
    return value ? finite(key, *value) : otherwise;
  }
  static float finite(const char* key, double value) {
    const std::optional<float> stored = single(value);
    if (!stored) throw Bad{key, "is not a finite number within single precision"};
    return *stored;
  }

  // Subtracting the origin in double keeps detail a float would lose: near 500000 floats are
  // 0.03125 apart, while with that origin 500123.4 is stored as 123.4. Further numbers in a
  // position, such as an elevation, are ignored.
  ElementVertex position(const Json& pair) const {
    if (pair.is_array() && pair.size() >= 2 && (beyondDouble(pair[0]) || beyondDouble(pair[1])))
      throw Bad{"coordinates", "a coordinate is not a finite number within single precision"};
    if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number())
      throw Bad{"coordinates", "expected positions of two numbers"};
    // Relative to the origin in double, then stored.
    const std::optional<float> x = single(pair[0].get<double>() - originX_);
    const std::optional<float> y = single(pair[1].get<double>() - originY_);
    if (!x || !y) throw Bad{"coordinates", "a coordinate is not a finite number within single precision"};
    // The head stays 0 until heads() fills it for rivers and drains.
    return {*x, *y, 0.0f};
  }
  ElementVertex point() const { return position(coordinates_); }
  std::vector<ElementVertex> positions(const Json& list) const {
    if (!list.is_array()) throw Bad{"coordinates", "expected a list of positions"};
    // Compared before subtracting, since the unsigned budget would wrap, and before reserving
    // memory for the list.
    if (list.size() > vertexBudget_)
      throw Bad{"coordinates",
                "more vertices than a file may hold (" + std::to_string(kMaxElementVertices) + ")"};
    // Changes the caller's counter through the reference, even in a const method, so the limit
    // covers the lines and polygons of the whole file together.
    vertexBudget_ -= list.size();
    std::vector<ElementVertex> vertices;
    vertices.reserve(list.size());
    for (const Json& pair : list) vertices.push_back(position(pair));
    return vertices;
  }
  std::vector<ElementVertex> line() const { return positions(coordinates_); }
  // The outer ring without its closing position; holes are refused.
  std::vector<ElementVertex> ring() const {
    if (!coordinates_.is_array() || coordinates_.empty())
      throw Bad{"coordinates", "expected one ring of positions"};
    // In GeoJSON the rings after the first are holes.
    if (coordinates_.size() > 1) throw Bad{"coordinates", "a polygon with holes is not supported"};
    std::vector<ElementVertex> vertices = positions(coordinates_[0]);
    // GeoJSON repeats the first position at the end, while AreaElement stores the ring open, so
    // the repeat is dropped. The comparison uses the stored floats, so ends that differ by less
    // than the rounding count as closed. An empty ring passes here and is refused later for having
    // under three vertices.
    if (vertices.size() >= 2 && vertices.front().x == vertices.back().x &&
        vertices.front().y == vertices.back().y)
      vertices.pop_back();
    else if (!vertices.empty())
      throw Bad{"coordinates", "the ring is not closed (its last position must repeat the first)"};
    return vertices;
  }

  // A head at every vertex: one number for all, or a list of one per vertex.
  void heads(std::vector<ElementVertex>& vertices) const {
    const auto found = properties_.find("head");
    if (found == properties_.end() || found->is_null())
      throw Bad{"head", "missing: the head in m, a number or one per vertex"};
    if (beyondDouble(*found)) throw Bad{"head", "is not a finite number within single precision"};
    if (found->is_number()) {
      const float head = finite("head", found->get<double>());
      for (ElementVertex& v : vertices) v.head = head;
      return;
    }
    // The list is measured against the vertices already read, so the coordinates must be read
    // before the heads.
    if (!found->is_array() || found->size() != vertices.size())
      throw Bad{"head", "expected a number or a list of " + std::to_string(vertices.size()) +
                            " numbers, one per vertex"};
    for (size_t k = 0; k < vertices.size(); ++k) {
      if (beyondDouble((*found)[k])) throw Bad{"head", "is not a finite number within single precision"};
      if (!(*found)[k].is_number()) throw Bad{"head", "expected a number or one number per vertex"};
      vertices[k].head = finite("head", (*found)[k].get<double>());
    }
  }

 private:
  const Json& feature_;
  // An object from the start, so that looking up a key works when the feature has no properties.
  Json properties_ = Json::object();
  std::string element_;
  std::string name_;
  std::string geometryType_;
  Json coordinates_;
  double originX_;
  double originY_;
  // Shared by the readers of one file; see positions().
  size_t& vertexBudget_;
};

// Goes through lineKindName so that reading and writing use the same words. No match lets
// readFeature try its remaining kinds.
std::optional<LineElementKind> lineKind(const std::string& name) {
  for (const LineElementKind kind :
       {LineElementKind::river, LineElementKind::drain, LineElementKind::lineSink, LineElementKind::wall,
        LineElementKind::leakyWall})
    if (name == lineKindName(kind)) return kind;
  return std::nullopt;
}

// Each branch appends an element and the feature's index to parallel lists, so entry k of
// lineFeatures belongs to line k. On a throw the caller discards the whole result, so a partly
// filled one does not matter.
void readFeature(FeatureReader& f, int index, ElementsFile& out) {
  f.start();
  const std::string& kind = f.element();
  PlanElements& e = out.elements;
  if (kind == "well") {
    f.requireGeometry("Point", "a Point");
    const ElementVertex p = f.point();
    if (out.wells.size() >= static_cast<size_t>(limits::kMaxWells))
      throw Bad{"element", "more than " + std::to_string(limits::kMaxWells) + " wells"};
    out.wells.push_back({p.x, p.y, f.number("rate", "the rate in m³/day, negative extracts")});
    // Pushed even when the feature has no name, to keep names and wells at the same index;
    // trailing unnamed ones are trimmed at the end.
    e.wellNames.push_back(f.name());
    out.wellFeatures.push_back(index);
  } else if (kind == "headWell") {
    f.requireGeometry("Point", "a Point");
    const ElementVertex p = f.point();
    // Braces evaluate left to right, so a missing radius is reported before a missing head.
    e.headWells.push_back({p.x, p.y, f.number("radius", "the well's radius in m"),
                           f.number("head", "the head in m at the well's radius"), f.name()});
    out.headWellFeatures.push_back(index);
  } else if (kind == "reference") {
    f.requireGeometry("Point", "a Point");
    // One model holds one reference point; the message points to the feature that set it.
    if (e.reference.present)
      throw Bad{"element", "a second reference point (feature " + std::to_string(out.referenceFeature) +
                               " is the first)"};
    const ElementVertex p = f.point();
    e.reference = {true, p.x, p.y, f.number("head", "the reference head in m")};
    out.referenceFeature = index;
  } else if (const std::optional<LineElementKind> line = lineKind(kind)) {
    f.requireGeometry("LineString", "a LineString");
    LineElement l;
    l.kind = *line;
    l.vertices = f.line();
    l.name = f.name();
    // Heads on other line kinds are not read.
    if (l.kind == LineElementKind::river || l.kind == LineElementKind::drain) f.heads(l.vertices);
    // A leaky wall is defined by its resistance, so there it is required; elsewhere leaving it out
    // means 0.
    if (l.kind == LineElementKind::leakyWall)
      l.resistance = f.number("resistance", "the wall's resistance in days");
    else
      l.resistance = f.numberOr("resistance", 0.0f);
    l.width = f.numberOr("width", 0.0f);
    // The file counts extraction as negative, the field as positive: a rate of -2 is stored as 2.
    // The writer turns the sign back.
    if (l.kind == LineElementKind::lineSink)
      l.dischargePerLength = -f.number("rate", "the rate in m²/day per metre of line, negative extracts");
    e.lines.push_back(std::move(l));
    out.lineFeatures.push_back(index);
  } else if (kind == "boundary") {
    f.requireGeometry("LineString", "a LineString of two positions");
    const std::vector<ElementVertex> ends = f.line();
    if (ends.size() != 2) throw Bad{"coordinates", "a boundary is a straight line of two positions"};
    // The order of the two positions is kept, because the aquifer lies on the left of their
    // direction; swapping them would choose the other side.
    StraightBoundary b{ends[0].x, ends[0].y, ends[1].x, ends[1].y};
    const auto condition = f.properties().find("condition");
    // A missing condition, or one that is not a text, falls through to the last branch and gets
    // the same message as an unknown word.
    const std::string text =
        condition != f.properties().end() && condition->is_string() ? condition->get<std::string>() : "";
    if (text == "noflow") {
      b.condition = BoundaryCondition::noFlow;
    } else if (text == "head") {
      b.condition = BoundaryCondition::head;
      b.head = f.number("head", "the boundary's head in m");
    } else {
      throw Bad{"condition", "expected noflow or head"};
    }
    e.boundaries.push_back(b);
    out.boundaryFeatures.push_back(index);
  } else if (kind == "recharge" || kind == "inhomogeneity") {
    AreaElement a;
    a.kind = kind == "recharge" ? AreaElementKind::recharge : AreaElementKind::inhomogeneity;
    a.name = f.name();
    // A Point makes a circle, a Polygon an area with edges. For a polygon a radius property is not
    // read, and the radius stays 0.
    if (f.geometryType() == "Point") {
      a.vertices = {f.point()};
      a.radius = f.number("radius", "a circle's radius in m");
      // Refused here because a radius of 0 would make later code take the single centre for a
      // polygon.
      if (!(a.radius > 0.0f)) throw Bad{"radius", "must be a length above 0"};
    } else {
      f.requireGeometry("Polygon", "a Polygon (or a Point with a radius)");
      a.vertices = f.ring();
    }
    if (a.kind == AreaElementKind::recharge) {
      a.rate = f.number("rate", "the rate in m/day, positive into the aquifer");
    } else {
      a.conductivity = f.number("conductivity", "the conductivity in m/day");
      // Left out, thickness and porosity become 0, which keeps the aquifer's own.
      a.thickness = f.numberOr("thickness", 0.0f);
      a.base = f.numberOr("base", 0.0f);
      a.porosity = f.numberOr("porosity", 0.0f);
    }
    e.areas.push_back(std::move(a));
    out.areaFeatures.push_back(index);
  } else {
    throw Bad{"element", "unknown kind '" + kind + "' (expected " + kKinds + ")"};
  }
}

// Gives, for example, feature 3 (river "North"). Indices count from 0, and the kind is empty if
// reading failed before it was known.
std::string featureLabel(int index, const std::string& kind, const std::string& name) {
  std::string label = "feature " + std::to_string(index);
  if (!kind.empty()) {
    label += " (" + kind;
    if (!name.empty()) label += " \"" + name + "\"";
    label += ")";
  }
  return label;
}

// The origin must be set in the elements beforehand, as the recharge centre is stored relative to
// it. Members that are absent leave the defaults in place.
void readModelMembers(const Json& root, ElementsFile& out) {
  PlanElements& e = out.elements;
  const auto number = [](const Json& value, const char* member) {
    if (!value.is_number()) throw Bad{member, "expected a number"};
    const std::optional<float> stored = single(value.get<double>());
    if (!stored) throw Bad{member, "is not a finite number within single precision"};
    return *stored;
  };
  if (const auto aquifer = root.find("aquifer"); aquifer != root.end()) {
    if (!aquifer->is_object()) throw Bad{"aquifer", "expected an object with type and base"};
    const std::string type = aquifer->value("type", std::string("confined"));
    if (type == "unconfined")
      e.aquifer.type = AquiferType::unconfined;
    else if (type != "confined")
      throw Bad{"aquifer", "type: expected confined or unconfined"};
    if (aquifer->contains("base")) e.aquifer.base = number((*aquifer)["base"], "aquifer");
  }
  // Rate and centre may each be given alone. Without a centre the stored one stays (0,0), which is
  // the model origin.
  if (const auto recharge = root.find("recharge"); recharge != root.end()) {
    if (!recharge->is_object()) throw Bad{"recharge", "expected an object with rate and centre"};
    if (recharge->contains("rate")) e.uniformRecharge = number((*recharge)["rate"], "recharge");
    if (recharge->contains("centre")) {
      const Json& c = (*recharge)["centre"];
      if (!c.is_array() || c.size() != 2) throw Bad{"recharge", "centre: expected [x, y]"};
      if (!c[0].is_number() || !c[1].is_number()) throw Bad{"recharge", "centre: expected [x, y]"};
      // Subtracted in double before rounding, as for the positions of features.
      const std::optional<float> x = single(c[0].get<double>() - e.originX);
      const std::optional<float> y = single(c[1].get<double>() - e.originY);
      if (!x || !y) throw Bad{"recharge", "centre: not finite"};
      e.rechargeCentreX = *x;
      e.rechargeCentreY = *y;
    }
  }
}

}  // namespace

std::string describePlace(const ElementPlace& place, const ElementsFile& file) {
  {
    // Turns an index within a family into the feature's index in the file, or -1 when none is
    // recorded.
    const auto at = [&place](const std::vector<int>& features) {
      return place.index >= 0 && static_cast<size_t>(place.index) < features.size()
                 ? features[static_cast<size_t>(place.index)]
                 : -1;
    };
    const PlanElements& e = file.elements;
    // Clamped so that a negative index does not wrap into a huge one.
    const auto idx = static_cast<size_t>(std::max(place.index, 0));
    switch (place.family) {
      case ElementFamily::well:
        // The list of names may be shorter than the list of wells, so a well past its end is
        // unnamed.
        return featureLabel(at(file.wellFeatures), "well", idx < e.wellNames.size() ? e.wellNames[idx] : "");
      case ElementFamily::headWell:
        return featureLabel(at(file.headWellFeatures), "headWell",
                            idx < e.headWells.size() ? e.headWells[idx].name : "");
      case ElementFamily::line:
        // Without the element its kind is unknown, so the label has the feature's number alone.
        return idx < e.lines.size()
                   ? featureLabel(at(file.lineFeatures), lineKindName(e.lines[idx].kind), e.lines[idx].name)
                   : featureLabel(at(file.lineFeatures), "", "");
      case ElementFamily::area:
        return idx < e.areas.size()
                   ? featureLabel(at(file.areaFeatures), areaKindName(e.areas[idx].kind), e.areas[idx].name)
                   : featureLabel(at(file.areaFeatures), "", "");
      case ElementFamily::boundary:
        return featureLabel(at(file.boundaryFeatures), "boundary", "");
      case ElementFamily::reference:
        return featureLabel(file.referenceFeature, "reference", "");
      case ElementFamily::model:
        return "the collection";
    }
    return "the collection";
  }
}

// An overlap reads: feature 4 (inhomogeneity): coordinates: the inhomogeneity overlaps another
// one, feature 2 (inhomogeneity).
std::string describeRefusal(const ElementRefusal& refusal, const ElementsFile& file) {
  const auto label = [&file](const ElementPlace& place) { return describePlace(place, file); };
  std::string text = label(refusal.place) + ": " + refusal.property + ": " + refusal.message;
  if (refusal.other) text += " " + label(*refusal.other);
  return text;
}

std::variant<ElementsFile, std::string> readElementsGeoJson(std::string_view text) {
  Json root;
  // A copy, because numbers beyond double are replaced in it between attempts.
  std::string marked(text);
  // Each failed parse marks one distinct number wherever it occurs, then tries again. A text
  // holding both 1e999 and -1e999 is therefore parsed three times.
  for (int attempt = 0;; ++attempt) {
    try {
      root = Json::parse(marked.begin(), marked.end());
      break;
    } catch (const Json::out_of_range& error) {
      // "number overflow parsing '1e999'": mark that number and parse again.
      const std::string what = error.what();
      const size_t open = what.find("parsing '");
      const size_t close = what.rfind('\'');
      // Gives up unless this is the library's number overflow (406) with a quoted number in its
      // message. The 9 is the length of the text searched for, up to and including its quote. The
      // attempt limit bounds the work for a file full of different overflowing numbers.
      if (error.id != 406 || open == std::string::npos || close <= open + 9 || attempt > 1000)
        return "not valid JSON: a number beyond double precision";
      std::string next = markedBeyondDouble(marked, what.substr(open + 9, close - open - 9));
      // If nothing was replaced, the next parse would fail in the same way, without end.
      if (next == marked) return "not valid JSON: a number beyond double precision";
      marked = std::move(next);
    } catch (const Json::exception& error) {
      std::string what = error.what();
      // Drops the library's bracketed prefix and keeps the readable part.
      if (const size_t at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
      return "not valid JSON: " + what;
    }
  }
  if (!root.is_object() || root.value("type", Json()) != "FeatureCollection")
    return std::string("expected a GeoJSON FeatureCollection");
  const auto features = root.find("features");
  if (features == root.end() || !features->is_array())
    return std::string("the collection has no list of features");
  if (features->size() > kMaxElementFeatures)
    return "more than " + std::to_string(kMaxElementFeatures) + " features";

  ElementsFile out;
  try {
    // Read before the other members and the features, which subtract it. It stays in double, so
    // large projected coordinates keep their digits.
    if (const auto origin = root.find("origin"); origin != root.end()) {
      if (!origin->is_array() || origin->size() != 2 || !(*origin)[0].is_number() ||
          !(*origin)[1].is_number())
        throw Bad{"origin", "expected [x, y] in projected metres"};
      out.elements.originX = (*origin)[0].get<double>();
      out.elements.originY = (*origin)[1].get<double>();
      if (!std::isfinite(out.elements.originX) || !std::isfinite(out.elements.originY))
        throw Bad{"origin", "is not a pair of finite numbers"};
    }
    readModelMembers(root, out);
  } catch (const Bad& bad) {
    return "the collection: " + bad.property + ": " + bad.message;
  }

  // Declared outside the loop so that the features draw on one budget.
  size_t vertexBudget = kMaxElementVertices;
  for (size_t k = 0; k < features->size(); ++k) {
    // Built outside the try block, so the handlers can still ask it for the kind and name.
    FeatureReader reader((*features)[k], out.elements.originX, out.elements.originY, vertexBudget);
    try {
      readFeature(reader, static_cast<int>(k), out);
    } catch (const Bad& bad) {
      return featureLabel(static_cast<int>(k), reader.element(), reader.name()) + ": " + bad.property + ": " +
             bad.message;
    } catch (const Json::exception& error) {
      // An exception from the JSON library is reported with the feature's label as well, instead
      // of leaving the function.
      return featureLabel(static_cast<int>(k), reader.element(), reader.name()) + ": " + error.what();
    }
  }
  // Names only as far as the last named well: unnamed wells are the classic problem's.
  std::vector<std::string>& names = out.elements.wellNames;
  while (!names.empty() && names.back().empty()) names.pop_back();
  // Uses the default that requires a reference, so a file with a river but no reference head is
  // refused. The index lists must be complete by now, since the label is looked up in them.
  if (auto refusal = planElementsRefusal(out.elements, out.wells)) return describeRefusal(*refusal, out);
  return out;
}

std::variant<ElementsFile, std::string> readElementsGeoJsonFile(const std::string& path) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "\"" + path + "\": cannot be read";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Catches a read that fails part way, which the test after opening cannot see. An empty file
  // gets past both and is refused as invalid JSON.
  if (in.bad()) return "\"" + path + "\": cannot be read";
  auto read = readElementsGeoJson(bytes.str());
  if (auto* error = std::get_if<std::string>(&read)) return "\"" + path + "\": " + *error;
  return read;
}

// ---------------------------------------------------------------- writing

namespace {

// Kept apart from doubleText so that a float is formatted as one: widened to double, 0.1f would
// need the digits 0.10000000149011612.
std::string floatText(float value) {
  return fallback::toCharsShortest(value);
}

// The fewest digits that read back as the same double; coordinates without an
// exponent, as GIS files write them.
std::string doubleText(double value) {
  // JSON has no way to write NaN or infinity.
  if (!std::isfinite(value)) return "null";
  const double size = std::abs(value);
  // Plain notation within ordinary sizes, such as 500123.25; far larger or smaller values would
  // need long runs of zeros.
  const bool fixed = size == 0.0 || (size >= 1e-4 && size < 1e15);
  return fixed ? fallback::toCharsShortestFixed(value) : fallback::toCharsShortest(value);
}

// Lets the library add the quotes and escapes. Bytes that are not valid UTF-8 are replaced, where
// the default handler would throw.
std::string quoted(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds the text of the feature list in out_. It keeps a reference to the elements and a pointer
// to the solved values, which may be null; both must outlive it.
class CollectionWriter {
 public:
  CollectionWriter(const PlanElements& e, const SolvedElementValues* solved) : e_(e), solved_(solved) {}

  // The sum is taken in double, so a stored 123.5 with an origin of 500000 is written as 500123.5.
  std::string position(float x, float y) const {
    return "[" + doubleText(e_.originX + x) + "," + doubleText(e_.originY + y) + "]";
  }
  std::string positions(const std::vector<ElementVertex>& list, bool close) const {
    std::string text = "[";
    for (size_t k = 0; k < list.size(); ++k) text += (k > 0 ? "," : "") + position(list[k].x, list[k].y);
    // Repeats the first vertex for a polygon, which ring() expects and removes on reading.
    if (close && !list.empty()) text += "," + position(list[0].x, list[0].y);
    return text + "]";
  }

  void feature(const std::string& geometry, const std::string& coordinates, const std::string& element,
               const std::string& name, std::string properties, const std::vector<double>* discharges,
               size_t index) {
    // The element comes first without a comma, so the pieces that follow, including the properties
    // passed in, each bring their own leading comma.
    std::string props = "\"element\":" + quoted(element);
    if (!name.empty()) props += ",\"name\":" + quoted(name);
    props += properties;
    // Written if the solution has a value for this element. The reader does not look at it, so a
    // file with results can be read again.
    if (discharges != nullptr && index < discharges->size())
      props += ",\"discharge\":" + doubleText((*discharges)[index]);
    out_ += (count_++ > 0 ? ",\n" : "\n");
    out_ += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"" + geometry +
            "\",\"coordinates\":" + coordinates + "},\"properties\":{" + props + "}}";
  }

  // Selects one family's list through a pointer to member. Null, for no solution or an empty list,
  // tells feature() to leave the discharge out.
  const std::vector<double>* list(const std::vector<double> SolvedElementValues::*member) const {
    return solved_ != nullptr && !(solved_->*member).empty() ? &(solved_->*member) : nullptr;
  }

  std::string out_;

 private:
  const PlanElements& e_;
  const SolvedElementValues* solved_;
  int count_ = 0;
};

std::string prop(const char* key, float value) {
  return std::string(",\"") + key + "\":" + floatText(value);
}

// Writes one of the two forms that FeatureReader::heads accepts: 12 when the vertices agree,
// otherwise a list such as [12,11.5].
std::string headsText(const std::vector<ElementVertex>& vertices) {
  bool same = true;
  for (const ElementVertex& v : vertices) same = same && v.head == vertices.front().head;
  if (same && !vertices.empty()) return floatText(vertices.front().head);
  std::string text = "[";
  for (size_t k = 0; k < vertices.size(); ++k) text += (k > 0 ? "," : "") + floatText(vertices[k].head);
  return text + "]";
}

}  // namespace

// Gives each element the index its feature has in the text of elementsGeoJson, so describePlace
// can label a model that was not read from a file. Both functions must keep the same order of
// families.
ElementsFile writtenOrder(const std::vector<Well>& wells, const PlanElements& e) {
  ElementsFile order;
  order.wells = wells;
  order.elements = e;
  int next = 0;
  // One counter runs through the families: two wells, one head well, a reference and one line get
  // 0 and 1, 2, 3 and 4.
  const auto number = [&next](std::vector<int>& features, size_t count) {
    for (size_t k = 0; k < count; ++k) features.push_back(next++);
  };
  number(order.wellFeatures, wells.size());
  number(order.headWellFeatures, e.headWells.size());
  if (e.reference.present) order.referenceFeature = next++;
  number(order.lineFeatures, e.lines.size());
  number(order.boundaryFeatures, e.boundaries.size());
  number(order.areaFeatures, e.areas.size());
  return order;
}

std::string elementsGeoJson(const std::vector<Well>& wells, const PlanElements& e,
                            const SolvedElementValues* solved) {
  CollectionWriter w(e, solved);
  std::string head = "{\"type\":\"FeatureCollection\"";
  // Collection members that hold their defaults are left out; the reader starts from the same
  // defaults, so they come back unchanged.
  if (e.originX != 0.0 || e.originY != 0.0)
    head += ",\"origin\":[" + doubleText(e.originX) + "," + doubleText(e.originY) + "]";
  if (!(e.aquifer == PlanAquifer{}))
    head += std::string(",\"aquifer\":{\"type\":\"") +
            (e.aquifer.type == AquiferType::unconfined ? "unconfined" : "confined") +
            "\",\"base\":" + floatText(e.aquifer.base) + "}";
  // The centre goes out with the origin added, like other positions, and the reader subtracts it
  // again.
  if (e.uniformRecharge != 0.0f || e.rechargeCentreX != 0.0f || e.rechargeCentreY != 0.0f)
    head += ",\"recharge\":{\"rate\":" + floatText(e.uniformRecharge) +
            ",\"centre\":" + w.position(e.rechargeCentreX, e.rechargeCentreY) + "}";
  head += ",\"features\":[";

  for (size_t k = 0; k < wells.size(); ++k)
    w.feature("Point", w.position(wells[k].x, wells[k].y), "well",
              k < e.wellNames.size() ? e.wellNames[k] : "", prop("rate", wells[k].rate),
              w.list(&SolvedElementValues::wells), k);
  for (size_t k = 0; k < e.headWells.size(); ++k) {
    const HeadWell& h = e.headWells[k];
    w.feature("Point", w.position(h.x, h.y), "headWell", h.name,
              prop("radius", h.radius) + prop("head", h.head), w.list(&SolvedElementValues::headWells), k);
  }
  if (e.reference.present)
    w.feature("Point", w.position(e.reference.x, e.reference.y), "reference", "",
              prop("head", e.reference.head), nullptr, 0);
  for (size_t k = 0; k < e.lines.size(); ++k) {
    const LineElement& l = e.lines[k];
    std::string props;
    if (l.kind == LineElementKind::river || l.kind == LineElementKind::drain)
      props += ",\"head\":" + headsText(l.vertices);
    // A leaky wall's resistance is written even when 0, because the reader requires the property
    // for that kind.
    if (l.resistance != 0.0f || l.kind == LineElementKind::leakyWall)
      props += prop("resistance", l.resistance);
    if (l.width != 0.0f) props += prop("width", l.width);
    // Back to the file's sign, in which extraction is negative.
    if (l.kind == LineElementKind::lineSink) props += prop("rate", -l.dischargePerLength);
    w.feature("LineString", w.positions(l.vertices, false), lineKindName(l.kind), l.name, props,
              w.list(&SolvedElementValues::lines), k);
  }
  for (size_t k = 0; k < e.boundaries.size(); ++k) {
    const StraightBoundary& b = e.boundaries[k];
    const std::string props = b.condition == BoundaryCondition::head
                                  ? ",\"condition\":\"head\"" + prop("head", b.head)
                                  : std::string(",\"condition\":\"noflow\"");
    w.feature("LineString", "[" + w.position(b.x0, b.y0) + "," + w.position(b.x1, b.y1) + "]", "boundary", "",
              props, w.list(&SolvedElementValues::boundaries), k);
  }
  for (size_t k = 0; k < e.areas.size(); ++k) {
    const AreaElement& a = e.areas[k];
    std::string props;
    if (a.radius > 0.0f) props += prop("radius", a.radius);
    if (a.kind == AreaElementKind::recharge) {
      props += prop("rate", a.rate);
    } else {
      // Written in any case, as the reader requires it. The values below are left out at 0, which
      // is what the reader puts in their place.
      props += prop("conductivity", a.conductivity);
      if (a.thickness != 0.0f) props += prop("thickness", a.thickness);
      if (a.base != 0.0f) props += prop("base", a.base);
      if (a.porosity != 0.0f) props += prop("porosity", a.porosity);
    }
    // A polygon gets one more pair of brackets than a line, because GeoJSON holds it as a list of
    // rings.
    const bool circle = a.radius > 0.0f && a.vertices.size() == 1;
    w.feature(
        circle ? "Point" : "Polygon",
        circle ? w.position(a.vertices[0].x, a.vertices[0].y) : "[" + w.positions(a.vertices, true) + "]",
        areaKindName(a.kind), a.name, props, w.list(&SolvedElementValues::areas), k);
  }
  return head + w.out_ + "\n]}\n";
}

}  // namespace quorlan

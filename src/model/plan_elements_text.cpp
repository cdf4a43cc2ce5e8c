/*
 * Turns the plan's elements into short comma-separated texts, one keyed entry for each part of
 * PlanElements, and reads them back. Each writer joins its numbers and encoded names in a fixed
 * order and closes with a newline; its reader takes the parts through a Parts cursor in the same
 * order and returns false at the first one that does not fit. The order of fields is the format,
 * so a writer and its reader must change together. Readers fill the PlanElements in place and
 * append to its lists: start from a fresh one, and drop it when a reader returns false.
 */
#include "model/plan_elements_text.h"
#include "model/std_fallbacks.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace quorlan {

namespace {

// Formats the float as a float: widened to double first, 0.1f would come out as
// 0.10000000149011612.
std::string real(float value) {
  return fallback::toCharsShortest(value);
}

std::string wide(double value) {
  return fallback::toCharsShortest(value);
}

// The parts of a value: the text without its closing blanks, split at commas.
class Parts {
 public:
  // The parts are views into the caller's text, which must outlive this object.
  explicit Parts(std::string_view value) {
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
      value.remove_suffix(1);
    // An empty value has no parts at all, which is how the readers know an empty list; "a," on the
    // other hand has two, the second empty, so a closing empty name survives.
    if (value.empty()) return;
    for (size_t start = 0;;) {
      const size_t comma = value.find(',', start);
      parts_.push_back(
          value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  bool done() const { return next_ == parts_.size(); }
  size_t left() const { return parts_.size() - next_; }
  // Takes the next part and moves on, also when the caller then finds it malformed; there is no
  // way back.
  std::optional<std::string_view> text() {
    if (done()) return std::nullopt;
    return parts_[next_++];
  }
  template <typename T>
  std::optional<T> number() {
    const std::optional<std::string_view> part = text();
    if (!part || part->empty()) return std::nullopt;
    T value{};
    const auto result = fallback::fromCharsOf(part->data(), part->data() + part->size(), value);
    // The number must fill the whole part: "1.5x" is refused, not read as 1.5.
    if (result.ec != std::errc() || result.ptr != part->data() + part->size()) return std::nullopt;
    // Parsing accepts words such as "inf" and "nan", so floating values are checked once more
    // here.
    if constexpr (std::is_floating_point_v<T>)
      if (!std::isfinite(value)) return std::nullopt;
    return value;
  }
  bool real(float& target) {
    const std::optional<float> value = number<float>();
    if (value) target = *value;
    return value.has_value();
  }
  bool wide(double& target) {
    const std::optional<double> value = number<double>();
    if (value) target = *value;
    return value.has_value();
  }
  // Both limits are inclusive; the target keeps its value when the part is refused.
  bool integer(int64_t& target, int64_t low, int64_t high) {
    const std::optional<int64_t> value = number<int64_t>();
    if (!value || *value < low || *value > high) return false;
    target = *value;
    return true;
  }
  // An empty part is a valid, empty name; only a missing part or a bad encoding fails.
  bool name(std::string& target) {
    const std::optional<std::string_view> part = text();
    if (!part) return false;
    const std::optional<std::string> decoded = decodeElementName(*part);
    if (decoded) target = *decoded;
    return decoded.has_value();
  }

 private:
  std::vector<std::string_view> parts_;
  size_t next_ = 0;
};

// The comma depends on the text so far, so the first part of a list must not be empty or its
// separator would be lost. The writers here start with a number.
void add(std::string& text, const std::string& part) {
  if (!text.empty()) text += ',';
  text += part;
}

std::string finish(std::string text) {
  return text + "\n";
}

std::string writeVertices(const std::vector<ElementVertex>& vertices) {
  std::string text;
  for (const ElementVertex& v : vertices) {
    add(text, real(v.x));
    add(text, real(v.y));
    add(text, real(v.head));
  }
  return text;
}

bool readVertices(Parts& parts, int64_t count, std::vector<ElementVertex>& vertices) {
  // Dividing the parts left, rather than multiplying the count, cannot overflow, and it bounds the
  // resize by the text's real length: with 7 parts left, 2 vertices pass and 3 are refused.
  if (count < 0 || static_cast<size_t>(count) > parts.left() / 3) return false;
  vertices.resize(static_cast<size_t>(count));
  for (ElementVertex& v : vertices)
    if (!parts.real(v.x) || !parts.real(v.y) || !parts.real(v.head)) return false;
  return true;
}

// The origin stays in double: near 2,600,000 a float moves in steps of 0.25.
std::string writeOrigin(const PlanElements& e) {
  return finish(wide(e.originX) + "," + wide(e.originY));
}
bool readOrigin(std::string_view value, PlanElements& e) {
  Parts parts(value);
  return parts.wide(e.originX) && parts.wide(e.originY) && parts.done();
}

std::string writeAquifer(const PlanElements& e) {
  // The enum's number is stored, so renumbering the enumerators would change the meaning of texts
  // already written.
  return finish(std::to_string(static_cast<int>(e.aquifer.type)) + "," + real(e.aquifer.base));
}
bool readAquifer(std::string_view value, PlanElements& e) {
  Parts parts(value);
  int64_t type = 0;
  if (!parts.integer(type, 0, 1) || !parts.real(e.aquifer.base) || !parts.done()) return false;
  e.aquifer.type = static_cast<AquiferType>(type);
  return true;
}

std::string writeReference(const PlanElements& e) {
  if (!e.reference.present) return finish("");
  return finish(real(e.reference.x) + "," + real(e.reference.y) + "," + real(e.reference.head));
}
bool readReference(std::string_view value, PlanElements& e) {
  Parts parts(value);
  // An empty text means no reference and leaves the element untouched; anything else marks it
  // present and must hold exactly three numbers.
  if (parts.done()) return true;
  e.reference.present = true;
  return parts.real(e.reference.x) && parts.real(e.reference.y) && parts.real(e.reference.head) &&
         parts.done();
}

std::string writeRecharge(const PlanElements& e) {
  return finish(real(e.uniformRecharge) + "," + real(e.rechargeCentreX) + "," + real(e.rechargeCentreY));
}
bool readRecharge(std::string_view value, PlanElements& e) {
  Parts parts(value);
  return parts.real(e.uniformRecharge) && parts.real(e.rechargeCentreX) && parts.real(e.rechargeCentreY) &&
         parts.done();
}

// The names' count first: a list of empty names is not the empty list.
std::string writeWellNames(const PlanElements& e) {
  std::string text = std::to_string(e.wellNames.size());
  for (const std::string& name : e.wellNames) text += "," + encodeElementName(name);
  return finish(e.wellNames.empty() ? "" : text);
}
bool readWellNames(std::string_view value, PlanElements& e) {
  Parts parts(value);
  if (parts.done()) return true;
  int64_t count = 0;
  // The limit is taken before the count itself is consumed, so it is one too generous; it only
  // keeps the resize small. For "2,a" the count passes and the second name then fails.
  if (!parts.integer(count, 0, static_cast<int64_t>(parts.left()))) return false;
  e.wellNames.resize(static_cast<size_t>(count));
  for (std::string& name : e.wellNames)
    if (!parts.name(name)) return false;
  return parts.done();
}

// No count is written: each well takes five parts, and the reader goes on until none are left, so
// a cut-off last well is refused.
std::string writeHeadWells(const PlanElements& e) {
  std::string text;
  for (const HeadWell& w : e.headWells) {
    add(text, real(w.x));
    add(text, real(w.y));
    add(text, real(w.radius));
    add(text, real(w.head));
    add(text, encodeElementName(w.name));
  }
  return finish(text);
}
bool readHeadWells(std::string_view value, PlanElements& e) {
  Parts parts(value);
  while (!parts.done()) {
    HeadWell w;
    if (!parts.real(w.x) || !parts.real(w.y) || !parts.real(w.radius) || !parts.real(w.head) ||
        !parts.name(w.name))
      return false;
    e.headWells.push_back(std::move(w));
  }
  return true;
}

// Each line takes six parts and then three per vertex, so one with two vertices takes 12. The
// vertex count tells the reader where the next line starts.
std::string writeLines(const PlanElements& e) {
  std::string text;
  for (const LineElement& l : e.lines) {
    add(text, std::to_string(static_cast<int>(l.kind)));
    add(text, std::to_string(l.vertices.size()));
    add(text, real(l.resistance));
    add(text, real(l.width));
    add(text, real(l.dischargePerLength));
    add(text, encodeElementName(l.name));
    // Adding an empty vertex text would still write a comma, and the reader would see an extra
    // empty part.
    if (!l.vertices.empty()) add(text, writeVertices(l.vertices));
  }
  return finish(text);
}
bool readLines(std::string_view value, PlanElements& e) {
  Parts parts(value);
  while (!parts.done()) {
    LineElement l;
    int64_t kind = 0, count = 0;
    // The upper limit is the last kind accepted; a kind added after it would be written but
    // refused here until the limit moves. The count is only roughly bounded, readVertices checks
    // it exactly.
    if (!parts.integer(kind, 0, static_cast<int64_t>(LineElementKind::leakyWall)) ||
        !parts.integer(count, 0, static_cast<int64_t>(parts.left())) || !parts.real(l.resistance) ||
        !parts.real(l.width) || !parts.real(l.dischargePerLength) || !parts.name(l.name) ||
        !readVertices(parts, count, l.vertices))
      return false;
    l.kind = static_cast<LineElementKind>(kind);
    e.lines.push_back(std::move(l));
  }
  return true;
}

std::string writeAreas(const PlanElements& e) {
  std::string text;
  for (const AreaElement& a : e.areas) {
    add(text, std::to_string(static_cast<int>(a.kind)));
    add(text, std::to_string(a.vertices.size()));
    // The same six fields in the same order as in readAreas; nine parts come before the vertices.
    for (const float v : {a.radius, a.rate, a.conductivity, a.thickness, a.base, a.porosity})
      add(text, real(v));
    add(text, encodeElementName(a.name));
    if (!a.vertices.empty()) add(text, writeVertices(a.vertices));
  }
  return finish(text);
}
bool readAreas(std::string_view value, PlanElements& e) {
  Parts parts(value);
  while (!parts.done()) {
    AreaElement a;
    int64_t kind = 0, count = 0;
    // The range check comes before the cast below, so no number outside the enum's accepted kinds
    // reaches the element.
    if (!parts.integer(kind, 0, static_cast<int64_t>(AreaElementKind::inhomogeneity)) ||
        !parts.integer(count, 0, static_cast<int64_t>(parts.left())))
      return false;
    for (float* v : {&a.radius, &a.rate, &a.conductivity, &a.thickness, &a.base, &a.porosity})
      if (!parts.real(*v)) return false;
    if (!parts.name(a.name) || !readVertices(parts, count, a.vertices)) return false;
    a.kind = static_cast<AreaElementKind>(kind);
    e.areas.push_back(std::move(a));
  }
  return true;
}

// Six parts for each boundary, without a name or a count.
std::string writeBoundaries(const PlanElements& e) {
  std::string text;
  for (const StraightBoundary& b : e.boundaries) {
    for (const float v : {b.x0, b.y0, b.x1, b.y1}) add(text, real(v));
    add(text, std::to_string(static_cast<int>(b.condition)));
    add(text, real(b.head));
  }
  return finish(text);
}
bool readBoundaries(std::string_view value, PlanElements& e) {
  Parts parts(value);
  while (!parts.done()) {
    StraightBoundary b;
    int64_t condition = 0;
    if (!parts.real(b.x0) || !parts.real(b.y0) || !parts.real(b.x1) || !parts.real(b.y1) ||
        !parts.integer(condition, 0, 1) || !parts.real(b.head))
      return false;
    b.condition = static_cast<BoundaryCondition>(condition);
    e.boundaries.push_back(b);
  }
  return true;
}

// Blanks, control bytes, bytes from 0x7f up, '%' and ',' are not plain. Escaping them keeps a name
// within one part and out of reach of the trimming of closing blanks.
bool plainByte(unsigned char c) {
  return c > 0x20 && c < 0x7f && c != '%' && c != ',';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string encodeElementName(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : name) {
    // Unsigned, since a negative char would index outside kHex. A comma, 0x2C, gives digits 2 and
    // 12, so "A,1" becomes "A%2C1".
    const auto byte = static_cast<unsigned char>(c);
    if (plainByte(byte)) {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  return text;
}

std::optional<std::string> decodeElementName(std::string_view text) {
  std::string name;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '%') {
      // A byte the encoder would have escaped is refused when it stands bare.
      if (!plainByte(static_cast<unsigned char>(text[k]))) return std::nullopt;
      name += text[k];
      continue;
    }
    // Both digits must be there: "%2" has size 2 and fails at k = 0, "%2C" passes.
    if (k + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[k + 1]);
    const int low = hexDigit(text[k + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step passes the '%'.
    k += 2;
  }
  return name;
}

const std::vector<ElementsEntry>& planElementsEntries() {
  // Built once, on the first call, so the returned reference stays good. Each key must stand
  // beside the writer and reader of the same part.
  static const std::vector<ElementsEntry> entries{
      {"plan.origin", writeOrigin, readOrigin},
      {"plan.aquifer", writeAquifer, readAquifer},
      {"plan.reference", writeReference, readReference},
      {"plan.recharge", writeRecharge, readRecharge},
      {"plan.wellNames", writeWellNames, readWellNames},
      {"plan.headWells", writeHeadWells, readHeadWells},
      {"plan.lines", writeLines, readLines},
      {"plan.areas", writeAreas, readAreas},
      {"plan.boundaries", writeBoundaries, readBoundaries},
  };
  return entries;
}

}  // namespace quorlan

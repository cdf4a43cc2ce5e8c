/*
 * Turns settings into name and value texts and back. One table, built on first use, gives each
 * name a function that writes the value from a state, one that checks a text and stores it, and
 * one that restores the start value. Saving walks the table and keeps the entries whose text
 * differs from what a default-constructed state writes. Loading finds each name in the table and
 * lets its reader accept or refuse the value. Loading does not reset anything itself, so
 * resetExtensionFields has to run before applyExtensionEntries if absent names are to have their
 * start values.
 */
#include "model/document_extension.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "model/named_fields.h"
#include "model/number_text.h"
#include "model/parameters.h"
#include "model/plan_elements_text.h"
#include "model/result_fingerprint.h"

namespace quorlan {

namespace {

// The one default-constructed state that resets copy from and that writing compares with. Sharing
// it is what makes a field that was just reset produce no entry.
const ProblemState& startState() {
  static const ProblemState start;
  return start;
}

// ---------------------------------------------------------------- value texts

std::string integerText(int64_t value) {
  return text::formatD(value, 10) + "\n";
}

// True when nothing but blanks and line ends follows `used` characters.
bool onlySpaceAfter(std::string_view value, size_t used) {
  // `used` must not exceed the length of the value, or the starting iterator would lie past the
  // end. When nothing is left the answer is true.
  return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(used), value.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The whole text has to be one integer: trailing blanks and line ends are accepted, any other
// character after the digits is not. Both bounds are inclusive, so a flag, read with 0 and 1,
// refuses 2. Because the bounds are 32-bit themselves, the range check also guarantees that the
// cast below loses nothing.
std::optional<int32_t> integerValue(std::string_view value, int32_t low, int32_t high) {
  const text::ScannedInteger scanned = text::scanDecimalInteger(value);
  if (scanned.length == 0 || scanned.overflow || !onlySpaceAfter(value, scanned.length)) return std::nullopt;
  if (scanned.value < low || scanned.value > high) return std::nullopt;
  return static_cast<int32_t>(scanned.value);
}

std::string realText(float value) {
  return text::formatE(static_cast<double>(value), 7, 20) + "\n";
}

// Callers apply their own limits to the result, that is, to the number after its conversion to
// single precision, which is the one stored.
std::optional<float> realValue(std::string_view value) {
  const text::ScannedReal scanned = text::scanDecimalReal(value);
  if (scanned.length == 0 || !onlySpaceAfter(value, scanned.length)) return std::nullopt;
  return text::roundedToFloat(scanned.value);
}

// A list as --set takes it: values separated by commas, blanks around each
// allowed; only blanks is the empty list. Written as "%.7e" values (flags and
// other integers as "%d") with the line feed every number value ends with.
std::vector<std::string_view> listParts(std::string_view value) {
  // The parts are views into `value`, so they are valid only as long as its characters are. Blanks
  // stay in the parts and are left to the number readers.
  std::vector<std::string_view> parts;
  if (onlySpaceAfter(value, 0)) return parts;
  for (size_t start = 0;;) {
    const size_t comma = value.find(',', start);
    // A comma at the end yields one more, empty part: "1," gives "1" and "". The number readers
    // refuse the empty one because it holds no number, so a stray comma fails the list instead of
    // being dropped.
    parts.push_back(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

// Without a column width, unlike realText, so no padding appears between the commas: 0.5 becomes
// 5.0000000e-01.
std::string listElement(float value) {
  return text::formatE(static_cast<double>(value), 7);
}

// Isochrones: times above 0.
std::string timesText(const std::vector<float>& times) {
  std::string text;
  for (const float t : times) text += (text.empty() ? "" : ",") + listElement(t);
  // An empty list becomes a lone line feed, which listParts reads back as the empty list.
  return text + "\n";
}

std::optional<std::vector<float>> timesValue(std::string_view value) {
  const std::vector<std::string_view> parts = listParts(value);
  // The number of parts is checked before any of them is converted, so an overlong list is refused
  // early.
  if (parts.size() > AnalysisSettings::kMaxIsochrones) return std::nullopt;
  std::vector<float> times;
  for (const std::string_view part : parts) {
    const std::optional<float> t = realValue(part);
    // Zero and negative times refuse the whole list. The times are otherwise kept in the order
    // given, repeated ones included.
    if (!t || !(*t > 0.0f)) return std::nullopt;
    times.push_back(*t);
  }
  return times;
}

// Given pathline starts: x, z (plan: y) and the direction, 0 forward or 1
// backward, for each start in the order given.
std::string pointsText(const std::vector<PathlineStartPoint>& points) {
  // A backward start at x = 1, z = 2 is written as 1.0000000e+00,2.0000000e+00,1 and further
  // starts follow after a comma with no other mark between them. The reader therefore finds the
  // starts by counting in threes.
  std::string text;
  for (const PathlineStartPoint& p : points)
    text +=
        (text.empty() ? "" : ",") + listElement(p.x) + "," + listElement(p.z) + (p.backward ? ",1" : ",0");
  return text + "\n";
}

std::optional<std::vector<PathlineStartPoint>> pointsValue(std::string_view value) {
  const std::vector<std::string_view> parts = listParts(value);
  // A count that is not a multiple of three is refused here, which is what keeps parts[k + 1] and
  // parts[k + 2] inside the list in the loop below. Seven parts fail; six make two starts.
  if (parts.size() % 3 != 0 || parts.size() / 3 > AnalysisSettings::kMaxPoints) return std::nullopt;
  std::vector<PathlineStartPoint> points;
  for (size_t k = 0; k < parts.size(); k += 3) {
    const std::optional<float> x = realValue(parts[k]);
    const std::optional<float> z = realValue(parts[k + 1]);
    const std::optional<int32_t> backward = integerValue(parts[k + 2], 0, 1);
    if (!x || !z || !backward) return std::nullopt;
    points.push_back({*x, *z, *backward == 1});
  }
  return points;
}

// The uncertainty's varied parameters: NAME=DIST entries separated by ';'.
std::string variedText(const std::vector<VariedSetting>& varied) {
  std::string text;
  for (const VariedSetting& v : varied) text += (text.empty() ? "" : ";") + v.name + "=" + v.distribution;
  return text + "\n";
}

std::optional<std::vector<VariedSetting>> variedValue(std::string_view value) {
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
  std::vector<VariedSetting> varied;
  // The line feed that variedText adds has been stripped by now, so an empty list arrives here as
  // empty text and is a valid value, not an error.
  if (value.empty()) return varied;
  for (size_t start = 0;;) {
    // When no semicolon is left, find returns npos and the minimum turns it into the end of the
    // text. For "a=b;c=d" the entries are characters 0 to 2 and 4 to 6, and the second ends the
    // loop because its end equals the size.
    const size_t end = std::min(value.find(';', start), value.size());
    const std::string_view entry = value.substr(start, end - start);
    const size_t equals = entry.find('=');
    // The limit is tested before the entry is added, so exactly kMostVaried entries are accepted
    // and one more is refused. A semicolon at the end leaves an empty entry, which fails for want
    // of an equals sign.
    if (equals == std::string_view::npos || varied.size() == UncertaintySettings::kMostVaried) return std::nullopt;
    // Split at the first equals sign; a later one stays in the distribution's text.
    VariedSetting v{std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1))};
    if (!variedSettingText(v.name) || !variedSettingText(v.distribution)) return std::nullopt;
    varied.push_back(std::move(v));
    if (end == value.size()) return varied;
    start = end + 1;
  }
}

// The seed uses the full unsigned 64-bit range, which integerValue cannot return, so the digits
// are read here. The first character must be a digit: a sign or a leading blank is refused.
std::optional<uint64_t> seedValue(std::string_view value) {
  size_t used = 0;
  uint64_t seed = 0;
  while (used < value.size() && value[used] >= '0' && value[used] <= '9') {
    const auto digit = static_cast<uint64_t>(value[used] - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently to another seed. With
    // 1844674407370955161 read so far, a next digit of 5 gives the largest 64-bit value and
    // passes; for a 6 the bound drops to 1844674407370955160 and the text is refused.
    if (seed > (UINT64_MAX - digit) / 10) return std::nullopt;
    seed = seed * 10 + digit;
    ++used;
  }
  if (used == 0 || !onlySpaceAfter(value, used)) return std::nullopt;
  return seed;
}

// The general section's lists: `width` reals per entry, every one finite, at most
// `most` entries (at least one when `least` is 1).
std::string realsText(const std::vector<float>& values) {
  std::string text;
  for (const float v : values) text += (text.empty() ? "" : ",") + listElement(v);
  return text + "\n";
}

std::optional<std::vector<float>> realsValue(std::string_view value, size_t width, size_t least, size_t most) {
  const std::vector<std::string_view> parts = listParts(value);
  // `width` must not be 0. With a width of 5, ten numbers are two entries and twelve are refused.
  // An empty list has zero entries, so it passes only where `least` is 0.
  if (parts.size() % width != 0 || parts.size() / width < least || parts.size() / width > most) return std::nullopt;
  std::vector<float> values;
  for (const std::string_view part : parts) {
    const std::optional<float> v = realValue(part);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

// Flattens each layer into five numbers. layersValue puts them back purely by position, so a
// change of order here has to be made there too, and documents already saved would then be read
// into the wrong members.
std::vector<float> layerValues(const std::vector<GeneralLayer>& layers) {
  std::vector<float> values;
  for (const GeneralLayer& l : layers)
    for (const float v : {l.thickness, l.kx, l.kz, l.decay, l.porosity}) values.push_back(v);
  return values;
}

std::optional<std::vector<GeneralLayer>> layersValue(std::string_view value) {
  // At least one layer is required, so an empty list is refused here although the water table
  // points and the sines accept one. The width of 5 also guarantees that the loop's index k + 4
  // stays within the numbers read.
  const auto read = realsValue(value, 5, 1, static_cast<size_t>(kMaxGeneralLayers));
  if (!read) return std::nullopt;
  std::vector<GeneralLayer> layers;
  for (size_t k = 0; k < read->size(); k += 5)
    layers.push_back({(*read)[k], (*read)[k + 1], (*read)[k + 2], (*read)[k + 3], (*read)[k + 4]});
  return layers;
}

// Counts pairs, not numbers: a list of water table points or of sine terms may hold up to two
// million numbers.
constexpr size_t kMostProfilePoints = 1'000'000;

std::string waterTablePointsText(const std::vector<WaterTablePoint>& points) {
  std::vector<float> values;
  // x comes before h, the order in which waterTablePointsValue takes each pair apart.
  for (const WaterTablePoint& p : points) values.push_back(p.x), values.push_back(p.h);
  return realsText(values);
}

std::optional<std::vector<WaterTablePoint>> waterTablePointsValue(std::string_view value) {
  const auto read = realsValue(value, 2, 0, kMostProfilePoints);
  if (!read) return std::nullopt;
  std::vector<WaterTablePoint> points;
  // The points stay in the order of the text; nothing is sorted or merged here.
  for (size_t k = 0; k < read->size(); k += 2) points.push_back({(*read)[k], (*read)[k + 1]});
  return points;
}

std::string sinesText(const std::vector<SineTerm>& sines) {
  std::vector<float> values;
  // Amplitude first, then waves; sinesValue relies on this order.
  for (const SineTerm& t : sines) values.push_back(t.amplitude), values.push_back(t.waves);
  return realsText(values);
}

std::optional<std::vector<SineTerm>> sinesValue(std::string_view value) {
  const auto read = realsValue(value, 2, 0, kMostProfilePoints);
  if (!read) return std::nullopt;
  std::vector<SineTerm> sines;
  for (size_t k = 0; k < read->size(); k += 2) sines.push_back({(*read)[k], (*read)[k + 1]});
  return sines;
}

// ---------------------------------------------------------------- the table

struct ExtensionField {
  // A view, not a copy: the characters have to outlive the table, which is kept until the program
  // ends. The literals in table() do, and a name taken from another list has to come from one that
  // lasts as long.
  std::string_view name;
  // The text does double duty: it is what gets saved, and its difference from the start state's
  // text is what decides whether the entry is saved at all.
  std::function<std::string(const ProblemState&)> write;
  std::function<bool(ProblemState&, std::string_view value)> read;  // false: not a value the field takes
  std::function<void(ProblemState&)> reset;
};

// Each helper takes the field as a lambda `[](auto& s) -> auto& { return s.<field>; }`,
// which serves the const state when writing and the state being read into.
template <typename Get>
ExtensionField flagField(std::string_view name, Get) {
  // Get is a lambda without captures, so its type can be default-constructed in C++20. Get{} makes
  // the accessor anew inside each function and nothing has to be stored; a lambda with a capture
  // would not compile here.
  return {name, [](const ProblemState& s) { return integerText(Get{}(s) ? 1 : 0); },
          [](ProblemState& s, std::string_view value) {
            const std::optional<int32_t> read = integerValue(value, 0, 1);
            // Assigned only after the value was accepted, so a refused text leaves the field as it
            // was.
            if (read) Get{}(s) = *read == 1;
            return read.has_value();
          },
          [](ProblemState& s) { Get{}(s) = Get{}(startState()); }};
}

// The limits, both inclusive, are template arguments so that the reading lambda can use them
// without capturing anything.
template <int32_t Low, int32_t High, typename Get>
ExtensionField integerField(std::string_view name, Get) {
  return {name, [](const ProblemState& s) { return integerText(Get{}(s)); },
          [](ProblemState& s, std::string_view value) {
            const std::optional<int32_t> read = integerValue(value, Low, High);
            if (read) Get{}(s) = *read;
            return read.has_value();
          },
          [](ProblemState& s) { Get{}(s) = Get{}(startState()); }};
}

// Every value a real field reads is finite; `Takes` says which of them it takes.
template <typename Get, typename Takes>
ExtensionField realField(std::string_view name, Get, Takes) {
  return {name, [](const ProblemState& s) { return realText(Get{}(s)); },
          [](ProblemState& s, std::string_view value) {
            const std::optional<float> read = realValue(value);
            // `Takes` sees a value only once it has been read as a number, and both refusals
            // happen before the state is touched.
            if (!read || !Takes{}(*read)) return false;
            Get{}(s) = *read;
            return true;
          },
          [](ProblemState& s) { Get{}(s) = Get{}(startState()); }};
}

// A parameter the records have no place for (model/parameters.h): read as a real
// field is, taking the values its declared rule takes.
ExtensionField parameterField(const Parameter& parameter) {
  // The name is copied into each function, and the field is looked up by it on every call. The
  // pointer from realFieldNamed is used without a test, so a parameter with an extension name has
  // to be one that function knows. It wants a state that is not const, hence the const_casts; they
  // serve reading only, and writing through the one on startState() would modify a const object.
  const std::string name(parameter.name);
  return {
      parameter.extension,
      [name](const ProblemState& s) { return realText(*realFieldNamed(const_cast<ProblemState&>(s), name)); },
      [&parameter, name](ProblemState& s, std::string_view value) {
        const std::optional<float> read = realValue(value);
        // `parameter` is held by reference, so the rule is looked up in the original list long
        // after this function has returned.
        if (!read || ruleBroken(parameter, *read)) return false;
        *realFieldNamed(s, name) = *read;
        return true;
      },
      [name](ProblemState& s) {
        *realFieldNamed(s, name) = *realFieldNamed(const_cast<ProblemState&>(startState()), name);
      }};
}

// A value with its own text and reading.
template <typename Get, typename Write, typename Read>
ExtensionField ownField(std::string_view name, Get, Write, Read) {
  return {name, [](const ProblemState& s) { return Write{}(Get{}(s)); },
          [](ProblemState& s, std::string_view value) {
            // Not const, so that a list can be moved into the state instead of copied. The
            // optional's content has to be assignable to the field that Get returns.
            auto read = Read{}(value);
            if (read) Get{}(s) = std::move(*read);
            return read.has_value();
          },
          [](ProblemState& s) { Get{}(s) = Get{}(startState()); }};
}

// The fingerprint of the results (result_fingerprint.h), kept only where an
// analysis is to run from it: a document without analysis settings stays as it was.
ExtensionField fingerprintField(std::string_view name) {
  return {name,
          [](const ProblemState& s) {
            const std::optional<uint64_t>& fingerprint = s.result.parameterFingerprint;
            // The empty text is also what the start state yields, so extensionEntries then leaves
            // the entry out and no empty value is saved.
            return s.analysis.any() && fingerprint ? fingerprintText(*fingerprint) + "\n" : std::string();
          },
          [](ProblemState& s, std::string_view value) {
            // The fingerprint ends at the first blank or line end, or at the end of the text where
            // there is none. Whatever follows may only be more blanks and line ends.
            const size_t end = std::min(value.find_first_of(" \t\r\n"), value.size());
            const std::optional<uint64_t> read = fingerprintFromText(value.substr(0, end));
            if (!read || !onlySpaceAfter(value, end)) return false;
            s.result.parameterFingerprint = read;
            return true;
          },
          [](ProblemState& s) { s.result.parameterFingerprint.reset(); }};
}

// One part of the plan's elements (plan_elements_text.h). Reading starts from
// none: the first entry's reset clears them all.
ExtensionField elementsField(const ElementsEntry& entry, bool first) {
  // The functions below keep their own copy of the entry, so they do not depend on the reference
  // passed in.
  const ElementsEntry e = entry;
  return {entry.name, [e](const ProblemState& s) { return e.write(s.problem.elements); },
          [e](ProblemState& s, std::string_view value) { return e.read(value, s.problem.elements); },
          [first](ProblemState& s) {
            // The resets of the other parts do nothing. That is enough because
            // resetExtensionFields runs the resets of the whole table, this one among them.
            if (first) s.problem.elements = PlanElements{};
          }};
}

using A = AnnotationSettings;
using Mode = AnalysisSettings::StartMode;

// Declared ahead because fields() needs it; the definition follows with the rows themselves.
std::vector<ExtensionField> table();

// Every call returns the same vector, so positions in it keep their meaning between calls.
// applyExtensionEntries depends on that when it marks entries as seen.
const std::vector<ExtensionField>& fields() {
  static const std::vector<ExtensionField> made = table();
  return made;
}

// The entries in the order they are written.
std::vector<ExtensionField> table() {
  // Names must be unique. Two rows sharing one would both be written under it, and on loading the
  // second would count as a repeat and fail the document. A name that saved documents carry should
  // also stay as it is: after a renaming the old one would be skipped as unknown and its setting
  // lost.
  std::vector<ExtensionField> display{
      flagField(
          "annotations.contourLabels", [](auto& s) -> auto& { return s.display.annotations.contourLabels; }),
      integerField<A::kMinLabelEvery, A::kMaxLabelEvery>(
          "annotations.labelEvery", [](auto& s) -> auto& { return s.display.annotations.labelEvery; }),
      flagField(
          "annotations.wellMarkers", [](auto& s) -> auto& { return s.display.annotations.wellMarkers; }),
      flagField(
          "annotations.waterTable", [](auto& s) -> auto& { return s.display.annotations.waterTable; }),
      flagField(
          "annotations.hingePoints", [](auto& s) -> auto& { return s.display.annotations.hingePoints; }),
      flagField(
          "annotations.layerConductivities",
          [](auto& s) -> auto& { return s.display.annotations.layerConductivities; }),
      flagField(
          "annotations.legend", [](auto& s) -> auto& { return s.display.annotations.legend; }),
      flagField(
          "annotations.scaleBar", [](auto& s) -> auto& { return s.display.annotations.scaleBar; }),
      flagField(
          "annotations.axisTitles", [](auto& s) -> auto& { return s.display.annotations.axisTitles; }),
      flagField(
          "annotations.smoothRendering",
          [](auto& s) -> auto& { return s.display.annotations.smoothRendering; }),
      flagField(
          "display.equalDischarge", [](auto& s) -> auto& { return s.display.equalDischarge; }),
  };
  // A parameter with an empty extension name gets no row. parameterField keeps a reference to the
  // element, so parameters() has to hand out a list that lasts, not a temporary one.
  for (const Parameter& parameter : parameters())
    if (!parameter.extension.empty()) display.push_back(parameterField(parameter));
  // Collected apart and appended further down, so that these rows come after the parameters' in
  // the order of writing.
  const std::vector<ExtensionField> analysis{
      ownField(
          "analysis.startMode", [](auto& s) -> auto& { return s.analysis.startMode; },
          [](Mode mode) { return integerText(static_cast<int32_t>(mode)); },
          [](std::string_view value) -> std::optional<Mode> {
            // The enum's number is what documents hold, so existing modes have to keep theirs, and
            // a mode numbered above 2 would be refused until this bound is raised.
            const std::optional<int32_t> read = integerValue(value, 0, 2);
            if (!read) return std::nullopt;
            return static_cast<Mode>(*read);
          }),
      integerField<0, AnalysisSettings::kMaxStartCount>(
          "analysis.startCount", [](auto& s) -> auto& { return s.analysis.startCount; }),
      ownField(
          "analysis.pathlineStarts", [](auto& s) -> auto& { return s.analysis.points; },
          [](const auto& points) { return pointsText(points); },
          [](std::string_view value) { return pointsValue(value); }),
      realField(
          "analysis.markerInterval", [](auto& s) -> auto& { return s.analysis.markerInterval; },
          [](float value) { return value >= 0.0f; }),
      realField(
          "analysis.timeLimit", [](auto& s) -> auto& { return s.analysis.timeLimit; },
          [](float value) { return value > 0.0f; }),
      flagField(
          "analysis.captureZones", [](auto& s) -> auto& { return s.analysis.captureZones; }),
      ownField(
          "analysis.isochrones", [](auto& s) -> auto& { return s.analysis.isochrones; },
          [](const auto& times) { return timesText(times); },
          [](std::string_view value) { return timesValue(value); }),
      ownField(
          "analysis.ageContours", [](auto& s) -> auto& { return s.analysis.ageContours; },
          [](const auto& times) { return timesText(times); },
          [](std::string_view value) { return timesValue(value); }),
      ownField(
          "uncertainty.varied", [](auto& s) -> auto& { return s.analysis.uncertainty.varied; },
          [](const auto& varied) { return variedText(varied); },
          [](std::string_view value) { return variedValue(value); }),
      integerField<1, UncertaintySettings::kMostRealisations>(
          "uncertainty.realizations", [](auto& s) -> auto& { return s.analysis.uncertainty.realisations; }),
      ownField(
          "uncertainty.seed", [](auto& s) -> auto& { return s.analysis.uncertainty.seed; },
          [](uint64_t seed) { return std::to_string(seed) + "\n"; },
          [](std::string_view value) { return seedValue(value); }),
      integerField<UncertaintySettings::kLeastMapNodes, UncertaintySettings::kMostMapNodes>(
          "uncertainty.mapNodes", [](auto& s) -> auto& { return s.analysis.uncertainty.mapNodes; }),
      realField(
          "uncertainty.time", [](auto& s) -> auto& { return s.analysis.uncertainty.time; },
          [](float value) { return value >= 0.0f; }),
      fingerprintField("result.parameterFingerprint"),
  };
  // The general section's definition, which the records have no place for.
  const std::vector<ExtensionField> general{
      ownField(
          "general.layers", [](auto& s) -> auto& { return s.problem.general.layers; },
          [](const auto& layers) { return realsText(layerValues(layers)); },
          [](std::string_view value) { return layersValue(value); }),
      ownField(
          "general.waterTable", [](auto& s) -> auto& { return s.problem.general.waterTable; },
          [](WaterTableForm form) { return integerText(static_cast<int32_t>(form)); },
          [](std::string_view value) -> std::optional<WaterTableForm> {
            // Checked before the cast, so a number outside the known forms does not become a
            // WaterTableForm.
            const std::optional<int32_t> read = integerValue(value, 0, kLastWaterTableForm);
            if (!read) return std::nullopt;
            return static_cast<WaterTableForm>(*read);
          }),
      ownField(
          "general.waterTablePoints", [](auto& s) -> auto& { return s.problem.general.points; },
          [](const auto& points) { return waterTablePointsText(points); },
          [](std::string_view value) { return waterTablePointsValue(value); }),
      realField(
          "general.smoothing", [](auto& s) -> auto& { return s.problem.general.smoothing; },
          [](float value) { return value >= 0.0f; }),
      realField(
          "general.slope", [](auto& s) -> auto& { return s.problem.general.slope; }, [](float) { return true; }),
      ownField(
          "general.sines", [](auto& s) -> auto& { return s.problem.general.sines; },
          [](const auto& sines) { return sinesText(sines); },
          [](std::string_view value) { return sinesValue(value); }),
      flagField(
          "general.transformed", [](auto& s) -> auto& { return s.problem.general.transformed; }),
  };
  display.insert(display.end(), analysis.begin(), analysis.end());
  display.insert(display.end(), general.begin(), general.end());
  // The first entry is recognised by its address. This works only if planElementsEntries() returns
  // the same list on each call; with a fresh copy per call no address would match and the elements
  // would not be cleared on reset.
  for (const ElementsEntry& entry : planElementsEntries())
    display.push_back(elementsField(entry, &entry == &planElementsEntries().front()));
  return display;
}

}  // namespace

std::vector<ExtensionEntry> extensionEntries(const ProblemState& state) {
  std::vector<ExtensionEntry> entries;
  for (const ExtensionField& field : fields()) {
    std::string value = field.write(state);
    // Texts are compared, not values, so one test serves every type of field and none needs a
    // comparison of its own.
    if (value != field.write(startState())) entries.push_back({std::string(field.name), std::move(value)});
  }
  return entries;
}

// This clears the results' fingerprint and the plan's elements along with the plain settings;
// whatever has no row in the table keeps its value.
void resetExtensionFields(ProblemState& state) {
  for (const ExtensionField& field : fields()) field.reset(state);
}

bool applyExtensionEntries(const std::vector<ExtensionEntry>& entries, ProblemState& state) {
  // One mark per table row, for this call only: a name repeated in a second call is not noticed.
  std::vector<bool> seen(fields().size(), false);
  for (const ExtensionEntry& entry : entries) {
    const auto known = std::find_if(fields().begin(), fields().end(),
                                    [&](const ExtensionField& field) { return field.name == entry.name; });
    // Skipped before the check for repeats, so an unknown name may occur any number of times.
    if (known == fields().end()) continue;  // a name of a later version
    const auto index = static_cast<size_t>(known - fields().begin());
    // The repeat is tested first, so a second value is not stored, but the first one and all
    // entries before it remain in the state.
    if (seen[index] || !known->read(state, entry.value)) return false;
    seen[index] = true;
  }
  return true;
}

std::optional<std::string> unreadableEntry(const ProblemState& state) {
  ProblemState reader;  // the start state is small: the entries touch none of the grids
  // Each entry is applied in a call of its own, so a failure points to exactly one name. The
  // values gather in the same reader, and `state` itself is only read.
  for (const ExtensionEntry& entry : extensionEntries(state))
    if (!applyExtensionEntries({entry}, reader)) return entry.name;
  return std::nullopt;
}

std::vector<std::string> extensionNames() {
  std::vector<std::string> names;
  for (const ExtensionField& field : fields()) names.emplace_back(field.name);
  return names;
}

}  // namespace quorlan

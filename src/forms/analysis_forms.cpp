/*
 * Turns the stored pathline and isochrone settings into dialog texts and takes the edited texts
 * back. The load functions format the settings. The confirm functions convert and check the texts,
 * then write to state.analysis. Both confirm functions format the stored settings once more and
 * compare, because a value that went through its printed form could come back slightly rounded.
 * Isochrones are held in days, and the unit matters just where text is read or written.
 */
#include "forms/analysis_forms.h"

#include <cmath>
#include <limits>

#include "model/problem_kind.h"
#include "forms/trimmed_text.h"

namespace quorlan {

namespace {

using StartMode = AnalysisSettings::StartMode;

const std::vector<FieldSpec> kPathlineFields = {
    {"startCount", "Count", FieldKind::Integer},
    {"markerInterval", "Time markers every", FieldKind::Real},
    {"timeLimit", "Time limit", FieldKind::Real},
};

// The value typed, unless the text is what the dialog showed: then the value stored.
float keptOrTyped(const FieldTexts& texts, const FieldTexts& shown, const std::string& name, float stored,
                  float typed) {
  // A name missing from either map counts as edited, so the converted value is taken.
  const auto text = texts.find(name);
  const auto before = shown.find(name);
  return text != texts.end() && before != shown.end() && text->second == before->second ? stored : typed;
}

// Counts wells of either sign and leaves out those at rest: rates 5, 0 and -3 give 2. The 64-bit
// result keeps the product in confirmPathlines from overflowing.
int64_t pumpingWells(const ProblemDefinition& problem) {
  int64_t pumping = 0;
  for (int32_t w = 0; w < problem.wellCount(); ++w)
    pumping += problem.wells[static_cast<size_t>(w)].rate != 0.0f ? 1 : 0;
  return pumping;
}


}  // namespace

std::optional<AnalysisSettings::StartMode> automaticStartMode(const ProblemDefinition& problem) {
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  if (kind == nullptr) return std::nullopt;
  return kind->plan ? StartMode::wells : StartMode::waterTable;
}

const std::vector<FieldSpec>& pathlineFields() {
  return kPathlineFields;
}

FieldTexts loadPathlineTexts(const AnalysisSettings& settings) {
  return {{"startCount", formatIntegerField(settings.startCount)},
          {"markerInterval", formatRealField(settings.markerInterval)},
          {"timeLimit", formatRealField(settings.timeLimit)}};
}

std::optional<FieldRefusal> confirmPathlines(const FieldTexts& texts, StartMode mode, ProblemState& state) {
  auto converted = convertFields(kPathlineFields, texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const ConvertedFields& v = std::get<ConvertedFields>(converted);
  const int32_t count = v.integer("startCount");
  const int32_t least = mode == StartMode::points ? 0 : 1;
  if (count < least || count > kMaxStartCount)
    return FieldRefusal{"startCount", "Count must be from " + std::to_string(least) + " to " +
                                          std::to_string(kMaxStartCount) + "."};
  if (mode == StartMode::wells) {
    const int64_t pumping = pumpingWells(state.problem);
    // With 10000 pathlines per well, 10 pumping wells make 100000 and pass, while 11 make 110000
    // and are refused.
    if (count * pumping > kMaxWellStarts)
      return FieldRefusal{"startCount", std::to_string(count) + " pathlines around each of the " +
                                            std::to_string(pumping) + " wells that pump make " +
                                            std::to_string(count * pumping) + "; at most " +
                                            std::to_string(kMaxWellStarts) + " are traced."};
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too. The
  // time limit below is tested the same way.
  if (!(v.real("markerInterval") >= 0.0f))
    return FieldRefusal{"markerInterval", "The time between markers must be 0 (no markers) or above."};
  if (!(v.real("timeLimit") > 0.0f)) return FieldRefusal{"timeLimit", "The time limit must be above 0."};

  AnalysisSettings& settings = state.analysis;
  // Formatted before the settings are overwritten, since it stands for the texts the dialog opened
  // with.
  const FieldTexts shown = loadPathlineTexts(settings);
  settings.startMode = mode;
  settings.startCount = count;
  settings.markerInterval =
      keptOrTyped(texts, shown, "markerInterval", settings.markerInterval, v.real("markerInterval"));
  settings.timeLimit = keptOrTyped(texts, shown, "timeLimit", settings.timeLimit, v.real("timeLimit"));
  return std::nullopt;
}

// Mode and count change together: confirmPathlines accepts a count of 0 in points mode but not in
// the automatic modes.
void clearPathlines(AnalysisSettings& settings) {
  settings.points.clear();
  settings.startMode = StartMode::points;
  settings.startCount = 0;
}

// An empty list gives empty text, which parseIsochrones reads back as no isochrones.
std::string isochroneText(const std::vector<float>& days, TimeUnit unit) {
  std::string text;
  for (float time : days) {
    if (!text.empty()) text += ", ";
    const double shown = unit == TimeUnit::years ? time / static_cast<double>(AnalysisSettings::kDaysPerYear)
                                                 : static_cast<double>(time);
    text += formatRealField(static_cast<float>(shown));
  }
  return text;
}

std::variant<std::vector<float>, std::string> parseIsochrones(std::string_view text, TimeUnit unit) {
  std::vector<float> days;
  // Blank text has to leave here, as the loop would see one empty item and report a missing time.
  if (trimmedBlanks(text).empty()) return days;
  size_t begin = 0;
  // For "10,20" the first pass reads "10" and moves begin to 3; the second finds no comma, reads
  // "20" and stops. A trailing comma leaves an empty last item, which is refused as a missing
  // time.
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string_view item =
        text.substr(begin, comma == std::string_view::npos ? text.npos : comma - begin);
    const std::optional<float> value = parseRealField(item);
    if (!value)
      return trimmedBlanks(item).empty() ? std::string("Isochrones: a time is missing between two commas.")
                                   : "Isochrones: \"" + std::string(trimmedBlanks(item)) + "\" is not a number.";
    if (!(*value > 0.0f)) return std::string("Isochrones must be above 0.");
    const double inDays = unit == TimeUnit::years
                              ? *value * static_cast<double>(AnalysisSettings::kDaysPerYear)
                              : static_cast<double>(*value);
    // The product is formed in double, so a number of years too large for a float is caught before
    // the narrowing cast, whose result would be undefined.
    if (inDays > static_cast<double>(std::numeric_limits<float>::max()))
      return "Isochrones: " + std::string(trimmedBlanks(item)) + " years is more than the longest time there is.";
    days.push_back(static_cast<float>(inDays));
    // Tested after the push, so 100 times pass and the 101st is refused.
    if (days.size() > kMaxIsochrones)
      return "At most " + std::to_string(kMaxIsochrones) + " isochrones can be drawn.";
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  return days;
}

// Goes by way of days, so a text that parseIsochrones refuses gives nothing and a blank one gives
// empty text.
std::optional<std::string> convertIsochroneText(std::string_view text, TimeUnit from, TimeUnit to) {
  auto parsed = parseIsochrones(text, from);
  if (auto* days = std::get_if<std::vector<float>>(&parsed)) return isochroneText(*days, to);
  return std::nullopt;
}

FieldTexts loadCaptureZoneTexts(const AnalysisSettings& settings, TimeUnit unit) {
  return {{kIsochronesField, isochroneText(settings.isochrones, unit)}};
}

std::optional<FieldRefusal> confirmCaptureZones(const FieldTexts& texts, bool steady, TimeUnit unit,
                                                ProblemState& state) {
  const auto found = texts.find(kIsochronesField);
  // A missing field counts as empty text and so clears a stored list.
  const std::string text = found == texts.end() ? std::string() : found->second;
  AnalysisSettings& settings = state.analysis;
  std::vector<float> days = settings.isochrones;
  // The stored list is formatted in the unit passed in, so the text must be in that same unit for
  // a match to mean that it was not edited.
  if (text != isochroneText(settings.isochrones, unit)) {
    auto parsed = parseIsochrones(text, unit);
    if (auto* message = std::get_if<std::string>(&parsed)) return FieldRefusal{kIsochronesField, *message};
    days = std::get<std::vector<float>>(parsed);
  }
  settings.captureZones = steady;
  settings.isochrones = std::move(days);
  return std::nullopt;
}

}  // namespace quorlan

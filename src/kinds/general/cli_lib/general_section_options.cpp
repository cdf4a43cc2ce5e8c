/*
 * Collects the command line's layer and water-table options and writes them into a problem. Each
 * argument goes through readGeneralSectionOption, which checks its value alone and fills
 * GeneralSectionOptions. generalSectionOptionRules then judges the combination, which is only
 * known after the last argument, and applyGeneralSectionOptions changes the problem. All three
 * return an error message, or nothing on success.
 */
#include "kinds/general/cli_lib/general_section_options.h"

#include <array>
#include <fstream>

#include "cli/option_numbers.h"
#include "kinds/general/model/general_water_table.h"
#include "model/problem_kind.h"

namespace quorlan::cli {

namespace {

// A name added here needs its own branch in readGeneralSectionOption, which otherwise ends in its
// unknown option message.
constexpr std::array<std::string_view, 7> kOptions{
    "--layer",          "--water-table-point", "--water-table",     "--water-table-smoothing",
    "--water-table-slope", "--water-table-sine", "--water-table-from"};

// The largest profile a file or the options may give.
constexpr size_t kMostPoints = 1'000'000;

}  // namespace

bool isGeneralSectionOption(std::string_view name) {
  for (std::string_view option : kOptions)
    if (option == name) return true;
  return false;
}

std::optional<std::string> readGeneralSectionOption(const std::string& name, const std::string& value,
                                                    GeneralSectionOptions& o) {
  if (name == "--layer") {
    // Four numbers are tried first, then three with a decay of 0 appended, so 10,5,1 is stored
    // like 10,5,1,0.
    std::optional<std::vector<float>> v = parseRealList(value, 4);
    if (!v) {
      v = parseRealList(value, 3);
      if (v) v->push_back(0.0f);
    }
    if (!v) return "--layer: expected THICKNESS,KX,KZ[,DECAY] as three or four numbers, got '" + value + "'";
    if (!o.layers) o.layers.emplace();
    if (o.layers->size() >= static_cast<size_t>(kMaxGeneralLayers))
      return "--layer: more than " + std::to_string(kMaxGeneralLayers) + " layers";
    // The order is thickness, Kx, Kz, decay and porosity. No option gives the porosity here; its 0
    // stands for the section's own porosity.
    o.layers->push_back({(*v)[0], (*v)[1], (*v)[2], (*v)[3], 0.0f});
    return std::nullopt;
  }
  if (name == "--water-table-point") {
    const std::optional<std::vector<float>> v = parseRealList(value, 2);
    if (!v) return "--water-table-point: expected X,H as two numbers, got '" + value + "'";
    if (!o.points) o.points.emplace();
    // The limit is tested before the point is added, so the list never grows beyond kMostPoints.
    if (o.points->size() >= kMostPoints) return "--water-table-point: too many points";
    o.points->push_back({(*v)[0], (*v)[1]});
    return std::nullopt;
  }
  if (name == "--water-table-sine") {
    const std::optional<std::vector<float>> v = parseRealList(value, 2);
    if (!v) return "--water-table-sine: expected AMPLITUDE,WAVES as two numbers, got '" + value + "'";
    if (!o.sines) o.sines.emplace();
    o.sines->push_back({(*v)[0], (*v)[1]});
    return std::nullopt;
  }
  // Guards the options that hold a single value: a second use is an error instead of silently
  // overwriting the first. It is generic because its targets are optionals of different types.
  // Layers, points and sines skip it, since repeating them appends.
  const auto once = [&](auto& target) -> std::optional<std::string> {
    if (target) return name + " given more than once";
    return std::nullopt;
  };
  if (name == "--water-table") {
    if (auto e = once(o.profilePath)) return e;
    if (value.empty()) return name + ": empty file name";
    o.profilePath = value;
    return std::nullopt;
  }
  if (name == "--water-table-smoothing" || name == "--water-table-slope") {
    // A reference into o, so the assignment at the end of this branch fills whichever of the two
    // fields was named.
    std::optional<float>& target = name == "--water-table-slope" ? o.slope : o.smoothing;
    if (auto e = once(target)) return e;
    const std::optional<std::vector<float>> v = parseRealList(value, 1);
    if (!v) return name + ": expected a number, got '" + value + "'";
    // Written as a negated comparison so that NaN is refused along with negative numbers. A slope
    // may have either sign and skips this test.
    if (name == "--water-table-smoothing" && !((*v)[0] >= 0.0f))
      return name + ": the smoothing length must be 0 or above, got '" + value + "'";
    target = (*v)[0];
    return std::nullopt;
  }
  if (name == "--water-table-from") {
    if (auto e = once(o.from)) return e;
    if (value == "single") o.from = WaterTableForm::single;
    else if (value == "multiple") o.from = WaterTableForm::multiple;
    else if (value == "layered") o.from = WaterTableForm::layered;
    else return "--water-table-from: expected single, multiple or layered, got '" + value + "'";
    return std::nullopt;
  }
  return "unknown option '" + name + "'";
}

std::optional<std::string> generalSectionOptionRules(const GeneralSectionOptions& o) {
  // Slope and sines count as one form because they combine into one water table. A slope with two
  // sines gives 1 and passes; a point with a slope gives 2 and is refused. Smoothing isn't
  // counted, as it only modifies points or a profile.
  const int forms = (o.points ? 1 : 0) + (o.profilePath ? 1 : 0) + ((o.slope || o.sines) ? 1 : 0) + (o.from ? 1 : 0);
  if (forms > 1)
    return std::string(
        "--water-table-point, --water-table, --water-table-slope/--water-table-sine and --water-table-from "
        "each give the whole water table; use one of them");
  if (o.smoothing && !o.points && !o.profilePath)
    return std::string("--water-table-smoothing needs --water-table or --water-table-point");
  return std::nullopt;
}

std::optional<std::string> applyGeneralSectionOptions(const GeneralSectionOptions& o, ProblemState& state) {
  // Without any of these options a problem of another kind passes untouched; the kind is checked
  // only once there is something to store.
  if (!o.any()) return std::nullopt;
  if (problemKindOf(state.problem.problemType) != ProblemKind::general)
    return std::string("--layer and the --water-table options apply to the general section only (use --problem section)");
  // The changes go into a copy that is moved back at the very end, so an unreadable or faulty
  // profile file leaves the problem as it was.
  GeneralSection general = state.problem.general;
  if (o.layers) general.layers = *o.layers;
  if (o.points) {
    general.waterTable = WaterTableForm::points;
    general.points = *o.points;
  }
  if (o.profilePath) {
    std::ifstream in(*o.profilePath, std::ios::binary);
    if (!in) return "--water-table: cannot read '" + *o.profilePath + "'";
    ProfileReading read = readProfile(in);
    if (!read.error.empty()) return "--water-table: '" + *o.profilePath + "': " + read.error;
    // The profile's points go into the same list as those from --water-table-point; only the form
    // tells the two apart.
    general.waterTable = WaterTableForm::profile;
    general.points = std::move(read.points);
  }
  if (o.smoothing) general.smoothing = *o.smoothing;
  // Only the part that was given is replaced. With a slope alone, the sines already in the problem
  // stay and are added to it.
  if (o.slope || o.sines) {
    general.waterTable = WaterTableForm::sines;
    if (o.slope) general.slope = *o.slope;
    if (o.sines) general.sines = *o.sines;
  }
  // Switches the form alone; the points, slope and sines held by the section are kept.
  if (o.from) general.waterTable = *o.from;
  state.problem.general = std::move(general);
  return std::nullopt;
}

const char* generalSectionUsage() {
  return "General section (--problem section); each replaces what the problem holds:\n"
         "  --layer THICKNESS,KX,KZ[,DECAY]\n"
         "                         a layer, from the top down (repeatable); DECAY is A in\n"
         "                         1/m of K = K_top exp(-A d), d below the layer's top\n"
         "  --water-table-point X,H  a point of the water table (repeatable), linear between\n"
         "  --water-table FILE.csv the water table from a profile: columns x and h (or\n"
         "                         elevation), a header line\n"
         "  --water-table-smoothing METRES\n"
         "                         smooth the points or profile with a Gaussian of that width\n"
         "  --water-table-slope S  the water table D + S x plus the sines below\n"
         "  --water-table-sine AMPLITUDE,WAVES\n"
         "                         a sine of that many waves over the length (repeatable)\n"
         "  --water-table-from single|multiple|layered\n"
         "                         the water table of that kind's parameters (--set, --segment)\n"
         "  --transformed-section  draw each layer sqrt(Kx/Kz) times as thick, where the\n"
         "                         anisotropic flow net's lines meet at right angles\n";
}

}  // namespace quorlan::cli

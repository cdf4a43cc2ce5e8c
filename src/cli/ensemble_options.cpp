/*
 * Reads the ensemble options of the command line into the plan's EnsembleOptions and checks them
 * in two stages. readEnsembleOption takes one option at a time and judges only its own value and
 * whether it was repeated. ensembleOptionRules runs after the last argument, because what the
 * options need of each other cannot depend on their order. Both return a message on refusal and
 * nothing on success.
 */
#include "cli/ensemble_options.h"

#include <array>
#include <charconv>

#include "ensemble/capture_ensemble.h"

namespace quorlan::cli {

namespace {

// Keep this in step with the branches of readEnsembleOption: a name listed here without a branch
// there would be accepted and have no effect.
constexpr std::array<std::string_view, 8> kValueOptions{
    "--realizations",        "--seed",           "--vary", "--correlate", "--map-nodes", "--probability-map",
    "--ensemble-statistics", "--realization-table"};

// Accepts the text only if the whole of it is a number that fits the type. "12x" fails because
// reading stops before the end, "+5" and " 5" because from_chars skips neither sign nor space, and
// "-1" fails for an unsigned type. An overflow comes back as an error, not as a wrapped value.
template <typename Integer>
std::optional<Integer> integerOf(const std::string& text) {
  Integer value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool isEnsembleValueOption(std::string_view name) {
  for (std::string_view entry : kValueOptions)
    if (entry == name) return true;
  return false;
}

std::optional<std::string> readEnsembleOption(const std::string& name, const std::string& value,
                                              BatchPlan& plan) {
  EnsembleOptions& e = plan.ensemble;
  if (name == "--realizations") {
    // The optional doubles as the record that the option was given, so no default may be stored
    // here; defaults are filled in when the run is set up.
    if (e.realizations) return name + " given more than once";
    const auto n = integerOf<int64_t>(value);
    // The empty case is tested first, since *n may be read only when a number was found.
    if (!n || *n < 1 || *n > ensemble::kMostRealisations)
      return name + ": expected an integer from 1 to " + std::to_string(ensemble::kMostRealisations) +
             ", got '" + value + "'";
    e.realizations = *n;
  } else if (name == "--seed") {
    if (e.seed) return name + " given more than once";
    // Stored before it is checked: a bad value leaves the seed empty, and the message follows at
    // once. The whole unsigned 64-bit range is valid, so no further bounds are needed.
    e.seed = integerOf<uint64_t>(value);
    if (!e.seed) return name + ": expected an integer from 0 to 18446744073709551615, got '" + value + "'";
  } else if (name == "--map-nodes") {
    if (e.mapNodes) return name + " given more than once";
    const auto n = integerOf<int32_t>(value);
    if (!n || *n < ensemble::kLeastMapNodes || *n > ensemble::kMostMapNodes)
      return name + ": expected an integer from " + std::to_string(ensemble::kLeastMapNodes) + " to " +
             std::to_string(ensemble::kMostMapNodes) + ", got '" + value + "'";
    e.mapNodes = *n;
  } else if (name == "--vary") {
    auto varied = ensemble::parseVariedParameter(value);
    // The parser returns either the parameter or its complaint, which gets the option's name in
    // front.
    if (auto* error = std::get_if<std::string>(&varied)) return "--vary: " + *error;
    auto& parameter = std::get<ensemble::VariedParameter>(varied);
    // Compared by name alone, so a second distribution for the same parameter is refused even if
    // it differs from the first.
    for (const ensemble::VariedParameter& given : e.varied)
      if (given.name == parameter.name) return "--vary " + parameter.name + " given more than once";
    // The move comes last because the loop above still reads the parameter's name.
    e.varied.push_back(std::move(parameter));
  } else if (name == "--correlate") {
    // Only the form of the value is judged here. The parameters it names may come from a --vary
    // further along the command line, so ensembleOptionRules checks them against the full list.
    auto correlation = ensemble::parseRankCorrelation(value);
    if (auto* error = std::get_if<std::string>(&correlation)) return "--correlate: " + *error;
    e.correlations.push_back(std::get<ensemble::RankCorrelation>(std::move(correlation)));
  } else if (name == "--probability-map" || name == "--ensemble-statistics" || name == "--realization-table") {
    // A reference to the chosen path, so that the repeat check, the empty check and the store
    // below serve all three file options and write straight into the plan.
    std::optional<std::string>& path = name == "--probability-map"       ? e.probabilityMapPath
                                       : name == "--ensemble-statistics" ? e.statisticsPath
                                                                          : e.tablePath;
    if (path) return name + " given more than once";
    if (value.empty()) return name + ": empty file name";
    path = value;
  }
  return std::nullopt;
}

std::optional<std::string> ensembleOptionRules(const BatchPlan& plan) {
  const EnsembleOptions& e = plan.ensemble;
  // Here a setting is refused when there is no output for it to act on. The first one found in
  // this order is named, whatever the order on the command line; with none given, the plan simply
  // has no ensemble.
  if (!e.asked()) {
    const std::string outputs = " needs --probability-map, --ensemble-statistics or --realization-table";
    if (e.realizations) return "--realizations" + outputs;
    if (e.seed) return "--seed" + outputs;
    if (!e.varied.empty()) return "--vary" + outputs;
    if (!e.correlations.empty()) return "--correlate" + outputs;
    if (e.mapNodes) return std::string("--map-nodes needs --probability-map");
    return std::nullopt;
  }
  // Another output may have been asked for, but the node count matters to the map alone.
  if (e.mapNodes && !e.probabilityMapPath) return std::string("--map-nodes needs --probability-map");
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--probability-map", &e.probabilityMapPath},
      {"--ensemble-statistics", &e.statisticsPath},
      {"--realization-table", &e.tablePath}};
  // Each requested output needs an explicit count. ensembleResults relies on this, as it would
  // otherwise ask for 0 realisations.
  for (const auto& [option, path] : outputs)
    if (*path && !e.realizations) return std::string(option) + " needs --realizations";
  // Builds a sampler only to learn whether it accepts the correlations together with the varied
  // parameters, then discards it. A refusal thus comes before any realisation is computed.
  if (!e.correlations.empty())
    if (auto made = ensemble::Sampler::make(e.varied, e.correlations); std::holds_alternative<std::string>(made))
      return "--correlate " + std::get<std::string>(made);
  // Without a map, the statistics and the table get their quantities from pathlines, the budget or
  // flux lines. With none of these there would be nothing to tabulate; a map is enough by itself,
  // since its area counts as a quantity.
  if (!e.probabilityMapPath && plan.analysis.pathlines.empty() && !plan.analysis.budget &&
      plan.analysis.fluxLines.empty())
    return std::string(
        "--ensemble-statistics and --realization-table need what each realisation gives: --probability-map, "
        "--pathline, --backward-pathline, --budget or --flux-line");
  return std::nullopt;
}

// One string literal, so the pointer stays valid for the whole run. The defaults in the text (seed
// 0, 101 nodes) are written by hand and must follow those that ensembleResults applies.
const char* ensembleUsage() {
  return "Uncertainty of the capture zones, over realisations of the problem drawn anew:\n"
         "  --realizations N       the number of realisations\n"
         "  --seed S               the random stream's seed (default 0); a realisation's\n"
         "                         values depend only on it and its number\n"
         "  --vary NAME=DIST       a --set field drawn from normal(MEAN,SD),\n"
         "                         lognormal(MEDIAN,SIGMA_LN), uniform(LO,HI),\n"
         "                         triangular(LO,MODE,HI) or values(A,B,...); a layer as\n"
         "                         NAME[k], k 0 to 2 (repeatable); grid(LO,HI,N) sweeps N\n"
         "                         values from LO to HI, realisations taking every\n"
         "                         combination of the grids in turn, the first fastest.\n"
         "                         A plan element's value is ELEMENT.FIELD, the element\n"
         "                         as the report labels it without the space (well1,\n"
         "                         headWell1, river2, drain1, lineSink1, leakyWall1,\n"
         "                         recharge1 for a recharge area, inhomogeneity1,\n"
         "                         boundary1) or by its own name, the field as its\n"
         "                         GeoJSON names it: well rate; headWell head, radius;\n"
         "                         river and drain resistance, width; lineSink rate;\n"
         "                         leakyWall resistance; recharge rate; inhomogeneity\n"
         "                         conductivity, thickness, base, porosity; boundary\n"
         "                         head; and recharge.rate, reference.head, aquifer.base\n"
         "  --correlate A,B=R      the rank (Spearman) correlation R of two varied\n"
         "                         parameters, -1 < R < 1 (repeatable; a Gaussian copula)\n"
         "  --map-nodes N          the map's nodes along each side of the plan (default\n"
         "                         101)\n"
         "  --probability-map FILE.csv  wells: x,y,well,time,probability,stderr of every\n"
         "                         map node, for each extracting well, the steady zone\n"
         "                         (time inf) and each --isochrones time; with --picture,\n"
         "                         the contours 0.1, 0.5 and 0.9 of each map over the plan\n"
         "  --ensemble-statistics FILE.csv  the mean, SD, min, max and the 5, 50 and 95 %\n"
         "                         quantiles, each with its Monte Carlo standard error, of\n"
         "                         each map's area, each --pathline's travel time (inf:\n"
         "                         never arrives), the --budget totals and each\n"
         "                         --flux-line's discharge\n"
         "  --realization-table FILE.csv  each realisation's number, varied values and\n"
         "                         those quantities, one row each (a sweep's table)\n"
         "On a terminal, a progress bar on the standard error; Ctrl-C stops the run and\n"
         "writes nothing.\n";
}

}  // namespace quorlan::cli

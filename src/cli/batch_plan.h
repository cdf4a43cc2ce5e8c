// What one run of quorlan-cli does, as read from its arguments. The run applies
// it in a fixed order whatever the order of the arguments: open, problem type,
// field values, wells, segments, calculation, then the outputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ensemble/sampler.h"
#include "ensemble/varied_parameters.h"
#include "kinds/general/cli_lib/general_section_options.h"
#include "model/analysis_settings.h"
#include "model/plan_elements.h"
#include "model/problem_definition.h"
#include "model/world_rect.h"

namespace quorlan::cli {

// One --set FIELD=VALUE, already converted. Lists of three (layerThickness,
// layerConductivity) fill `values`; single reals fill values[0]; nx and nz fill
// `integer`.
struct FieldAssignment {
  std::string field;
  std::vector<float> values;
  int32_t integer = 0;
  bool operator==(const FieldAssignment&) const = default;
};

inline constexpr int32_t kDefaultPictureWidth = 1200;
inline constexpr int32_t kDefaultPictureHeight = 1000;
// A picture side beyond this would need hundreds of megabytes of raster memory.
inline constexpr int32_t kMaxPictureSide = 8192;
inline constexpr int32_t kMaxThreads = 256;

// A pathline start given on the command line.
struct PathlineOption {
  float x = 0.0f;
  float z = 0.0f;  // plan: y
  bool backward = false;
  bool operator==(const PathlineOption&) const = default;
};

struct FluxLineOption {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  bool operator==(const FluxLineOption&) const = default;
};

// --reach-zone LINE[:FIRST[-LAST]]: a reach of a line element, counted from 0
// here (from 1 on the command line); last -1: to the line's end.
struct ReachZoneOption {
  int32_t line = 0;
  int32_t first = 0;
  int32_t last = -1;
  std::string text;  // as given, for messages
  bool operator==(const ReachZoneOption&) const = default;
};

// The most pathlines one option asks for, the most one run traces and the most
// isochrones: those a document may hold too.
inline constexpr int32_t kMaxPathlineCount = AnalysisSettings::kMaxStartCount;  // per option or per well
inline constexpr int64_t kMaxPathlines = static_cast<int64_t>(AnalysisSettings::kMaxPoints);
inline constexpr size_t kMaxIsochrones = AnalysisSettings::kMaxIsochrones;

// What the analysis options ask for; nothing when none was given.
struct AnalysisOptions {
  std::vector<PathlineOption> pathlines;  // --pathline, --backward-pathline, in order
  std::optional<int32_t> waterTablePathlines;
  std::optional<int32_t> wellPathlines;
  bool captureZones = false;
  std::vector<float> isochrones;  // days
  std::vector<ReachZoneOption> reachZones;
  std::optional<float> timeMarkers;
  std::optional<float> timeLimit;
  bool budget = false;
  std::vector<FluxLineOption> fluxLines;
  std::optional<std::string> analysisPath;  // --analysis FILE.geojson
  bool ages = false;               // --ages, or implied by --age-contours
  std::vector<float> ageContours;  // days
  std::optional<std::string> agesPicturePath;  // --ages-picture FILE.png|svg; implies --ages
  bool operator==(const AnalysisOptions&) const = default;
};

// What the ensemble options ask for; nothing when none was given.
struct EnsembleOptions {
  std::optional<int64_t> realizations;
  std::optional<uint64_t> seed;
  std::vector<ensemble::VariedParameter> varied;  // in the order given
  std::vector<ensemble::RankCorrelation> correlations;
  std::optional<int32_t> mapNodes;                // along each side of the plan
  std::optional<std::string> probabilityMapPath;
  std::optional<std::string> statisticsPath;      // --ensemble-statistics FILE.csv
  std::optional<std::string> tablePath;           // --realization-table FILE.csv
  // Any output of the realisations asked for.
  bool asked() const { return probabilityMapPath || statisticsPath || tablePath; }
  bool operator==(const EnsembleOptions&) const = default;
};

// What the plan-element options ask for; nothing when none was given. Element
// options add to the elements of --elements, or of the opened document.
struct ElementOptions {
  std::optional<std::string> elementsPath;       // --elements FILE.geojson
  std::optional<std::string> writeElementsPath;  // --write-elements FILE.geojson
  std::optional<AquiferType> aquifer;
  std::optional<float> base;  // m, --base
  std::optional<ReferencePoint> reference;
  std::optional<float> recharge;  // m/day, --recharge
  std::vector<HeadWell> headWells;
  std::vector<LineElement> lines;  // --river, --drain, --wall, --leaky-wall in order
  std::vector<AreaElement> areas;  // --recharge-area, --inhomogeneity in order
  std::vector<StraightBoundary> boundaries;
  // The option each line, area and head well came from, for messages.
  std::vector<std::string> lineOptions, areaOptions, headWellOptions, boundaryOptions;
  bool operator==(const ElementOptions&) const = default;
};

// A --probe point: plan x, y; section x, z.
struct ProbeOption {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const ProbeOption&) const = default;
};

struct BatchPlan {
  bool help = false;
  bool listExamples = false;  // print the worked examples instead of running

  std::optional<std::string> openPath;
  std::optional<std::string> exampleName;  // open this worked example's document instead
  std::optional<int32_t> problemType;
  std::vector<FieldAssignment> assignments;
  // Set when --well or --no-wells was given: the wells that replace the stored ones.
  std::optional<std::vector<Well>> wells;
  // Set when --segment was given: the segments that replace the stored ones.
  std::optional<std::vector<Segment>> segments;
  // The general section's layers and water table.
  GeneralSectionOptions general;

  bool calculate = true;
  int32_t threads = 0;  // 0: every core

  // Picture choices: every annotation on; a smooth PNG; the layered problem's
  // streamlines of equal discharge; the general section's transformed section.
  bool annotate = false;
  bool smooth = false;
  bool equalDischarge = false;
  bool transformedSection = false;

  bool summary = false;
  std::optional<std::string> gridPath;
  std::optional<std::string> picturePath;
  int32_t pictureWidth = kDefaultPictureWidth;
  int32_t pictureHeight = kDefaultPictureHeight;
  std::optional<std::string> contoursPath;
  // --view: the rectangle --picture and --contours show, as given (finite, not
  // empty, not inverted; fitted to the domain once it is known).
  std::optional<WorldRect> view;
  std::optional<std::string> savePath;
  std::optional<std::string> reportPath;

  AnalysisOptions analysis;
  EnsembleOptions ensemble;
  ElementOptions elements;
  std::vector<ProbeOption> probes;  // --probe, in order: the summary's probes
  // Whether any analysis option was given: only then is an analysis run and do
  // the summary and the picture show it.
  bool analysisRequested() const { return !(analysis == AnalysisOptions{}); }

  bool operator==(const BatchPlan&) const = default;
};

}  // namespace quorlan::cli

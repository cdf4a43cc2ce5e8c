/*
 * Turns the command line into a BatchPlan, or into one message about the first thing found wrong
 * with it, and builds the --help text. A Parser walks the arguments once: each name is matched
 * against the option groups in turn, its value is taken from behind the equals sign or from the
 * next argument, and the group's reader writes into the shared plan. Rules that involve several
 * options wait for finish, after the last argument, so the order on the command line does not
 * matter to them.
 */
#include "cli/argument_parser.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/analysis_options.h"
#include "cli/element_options.h"
#include "cli/ensemble_options.h"
#include "cli/option_numbers.h"
#include "cli/settable_fields.h"
#include "forms/field_text.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "model/problem_kind.h"

namespace quorlan::cli {

namespace {

// Accepts a kind's name or its stored number. The number test compares text, so 01 does not equal
// a stored 1.
std::optional<int32_t> parseProblemType(std::string_view text) {
  if (const ProblemKindInfo* kind = problemKindNamed(text)) return storedType(kind->kind);
  for (const ProblemKindInfo& kind : problemKinds())
    if (text == std::to_string(storedType(kind.kind))) return storedType(kind.kind);
  return std::nullopt;
}

// "single, multiple, layered, wells" and "0 to 3": the registry's kinds.
std::string kindNames() {
  std::string names;
  for (const ProblemKindInfo& kind : problemKinds())
    names += (names.empty() ? "" : ", ") + std::string(kind.name);
  return names;
}
// Takes only the first and last registry entries, so the range holds as long as the registry is
// not empty and its stored numbers rise without a gap.
std::string kindNumbers() {
  return std::to_string(storedType(problemKinds().front().kind)) + " to " +
         std::to_string(storedType(problemKinds().back().kind));
}

// Splits at the first x or X, so 1200x1000 gives 1200 and 1000. Only the form is judged here; the
// range of both sides is tested under --size in option.
std::optional<std::pair<int32_t, int32_t>> parseSize(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int32_t> width = parseIntegerField(text.substr(0, x));
  const std::optional<int32_t> height = parseIntegerField(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

// Whether the text is `count` comma-separated decimal numbers, whatever their size.
bool allDecimalNumbers(std::string_view text, size_t count) {
  // A part counts only if the scan covers all of it, so trailing text makes it fail. Since size
  // does not matter, view can tell a number too large for a float from text that is no number.
  const std::vector<std::string_view> parts = splitAtCommas(text);
  if (parts.size() != count) return false;
  for (std::string_view part : parts) {
    const text::ScannedReal scanned = text::scanDecimalReal(part);
    if (scanned.length == 0 || scanned.length != part.size()) return false;
  }
  return true;
}

// Options that take a value, and those that do not.
constexpr std::array<std::string_view, 14> kValueOptions{
    "--open",    "--problem", "--set",      "--well", "--segment", "--threads", "--grid",
    "--picture", "--size",    "--contours", "--save", "--report",  "--example", "--view"};
// A name listed here needs a branch in flag, which accepts an unmatched name without a message. A
// value option without a branch ends in path instead, which reports it as unknown.
constexpr std::array<std::string_view, 10> kFlagOptions{
    "--no-wells",        "--no-calculate", "--summary", "--annotate",     "--smooth",
    "--equal-discharge", "--help",         "-h",        "--list-examples", "--transformed-section"};

bool contains(auto const& list, std::string_view name) {
  for (std::string_view entry : list)
    if (entry == name) return true;
  return false;
}

// Serves for one command line: the plan and the marks for given options build up during run and
// are not reset. The marks exist where the plan alone does not tell finish or a repeated option
// what was given.
class Parser {
 public:
  std::optional<std::string> run(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
      const std::string& argument = arguments[i];
      std::string name = argument;
      std::optional<std::string> value;
      // Only arguments that begin with -- are split, and at the first equals sign, so
      // --set=FIELD=VALUE gives the name --set and the value FIELD=VALUE. A value in the next
      // argument is taken whole.
      if (argument.rfind("--", 0) == 0) {
        const size_t equals = argument.find('=');
        if (equals != std::string::npos) {
          name = argument.substr(0, equals);
          value = argument.substr(equals + 1);
        }
      }
      if (contains(kFlagOptions, name) || isAnalysisFlag(name)) {
        // The test is whether a value was written, not whether it has text, so --summary= is
        // refused too.
        if (value) return name + " takes no value";
        if (auto error = isAnalysisFlag(name) ? readAnalysisFlag(name, plan) : flag(name)) return error;
      } else if (isAnalysisValueOption(name)) {
        // A value behind an equals sign, even an empty one, leaves the next argument alone.
        // Otherwise the next argument is taken whatever it begins with, which lets -5,20 through
        // as a start point, and ++i keeps the loop from reading it again. The groups below do the
        // same.
        if (!value) {
          if (i + 1 >= arguments.size()) return name + " needs a value";
          value = arguments[++i];
        }
        if (auto error = readAnalysisOption(name, *value, plan)) return error;
      } else if (isElementValueOption(name)) {
        if (!value) {
          if (i + 1 >= arguments.size()) return name + " needs a value";
          value = arguments[++i];
        }
        if (auto error = readElementOption(name, *value, plan)) return error;
      } else if (isGeneralSectionOption(name)) {
        if (!value) {
          if (i + 1 >= arguments.size()) return name + " needs a value";
          value = arguments[++i];
        }
        if (auto error = readGeneralSectionOption(name, *value, plan.general)) return error;
      } else if (isEnsembleValueOption(name)) {
        if (!value) {
          if (i + 1 >= arguments.size()) return name + " needs a value";
          value = arguments[++i];
        }
        if (auto error = readEnsembleOption(name, *value, plan)) return error;
      } else if (contains(kValueOptions, name)) {
        if (!value) {
          if (i + 1 >= arguments.size()) return name + " needs a value";
          value = arguments[++i];
        }
        if (auto error = option(name, *value)) return error;
      } else if (argument.rfind("-", 0) == 0 && argument.size() > 1) {
        return "unknown option '" + name + "' (see --help)";
      } else {
        return "unexpected argument '" + argument + "' (see --help)";
      }
    }
    return finish();
  }

  BatchPlan plan;

 private:
  std::optional<std::string> flag(const std::string& name) {
    if (name == "--help" || name == "-h") {
      plan.help = true;
    } else if (name == "--no-wells") {
      // An empty list differs from no list: it stands for a plan without wells, while an unset one
      // asks for no change to the stored wells. noWells is kept so that finish can refuse a mix
      // with --well in either order.
      noWells = true;
      plan.wells.emplace();
    } else if (name == "--no-calculate") {
      plan.calculate = false;
    } else if (name == "--summary") {
      plan.summary = true;
    } else if (name == "--annotate") {
      plan.annotate = true;
    } else if (name == "--smooth") {
      plan.smooth = true;
    } else if (name == "--equal-discharge") {
      plan.equalDischarge = true;
    } else if (name == "--transformed-section") {
      plan.transformedSection = true;
    } else if (name == "--list-examples") {
      plan.listExamples = true;
    }
    return std::nullopt;
  }

  std::optional<std::string> option(const std::string& name, const std::string& value) {
    if (name == "--set") {
      auto parsed = parseAssignment(value);
      if (auto* error = std::get_if<std::string>(&parsed)) return *error;
      plan.assignments.push_back(std::get<FieldAssignment>(std::move(parsed)));
      return std::nullopt;
    }
    if (name == "--well") {
      const std::optional<std::vector<float>> values = parseRealList(value, 3);
      if (!values) return "--well: expected X,Y,RATE as three numbers, got '" + value + "'";
      // The first --well creates the list, which is what makes it replace the stored wells; later
      // ones append. The limit is tested before the push, so exactly kMaxWells wells fit.
      if (!plan.wells) plan.wells.emplace();
      if (static_cast<int32_t>(plan.wells->size()) >= limits::kMaxWells)
        return "--well: more than " + std::to_string(limits::kMaxWells) + " wells";
      plan.wells->push_back({(*values)[0], (*values)[1], (*values)[2]});
      wellGiven = true;
      return std::nullopt;
    }
    if (name == "--segment") {
      const std::optional<std::vector<float>> values = parseRealList(value, 2);
      if (!values) return "--segment: expected XEND,SLOPE as two numbers, got '" + value + "'";
      // As for wells, the first segment creates the list. Segments are stored in the order given,
      // without comparing their XEND values with each other here.
      if (!plan.segments) plan.segments.emplace();
      if (static_cast<int32_t>(plan.segments->size()) >= limits::kMaxSegments)
        return "--segment: more than " + std::to_string(limits::kMaxSegments) + " segments";
      plan.segments->push_back({(*values)[0], (*values)[1]});
      return std::nullopt;
    }
    if (name == "--problem") {
      if (plan.problemType) return "--problem given more than once";
      plan.problemType = parseProblemType(value);
      if (!plan.problemType)
        return "--problem: expected " + kindNames() + " or " + kindNumbers() + ", got '" + value + "'";
      return std::nullopt;
    }
    if (name == "--threads") {
      // A separate mark records the option, both to refuse a repeat and to let finish set 0 when
      // it is absent.
      if (threadsGiven) return "--threads given more than once";
      threadsGiven = true;
      const std::optional<int32_t> threads = parseIntegerField(value);
      if (!threads || *threads < 1 || *threads > kMaxThreads)
        return "--threads: expected an integer from 1 to " + std::to_string(kMaxThreads) + ", got '" + value +
               "'";
      plan.threads = *threads;
      return std::nullopt;
    }
    if (name == "--size") {
      if (sizeGiven) return "--size given more than once";
      sizeGiven = true;
      const auto size = parseSize(value);
      if (!size) return "--size: expected WIDTHxHEIGHT in pixels, got '" + value + "'";
      if (size->first < 1 || size->second < 1 || size->first > kMaxPictureSide ||
          size->second > kMaxPictureSide)
        return "--size: width and height must be from 1 to " + std::to_string(kMaxPictureSide) +
               " pixels, got '" + value + "'";
      plan.pictureWidth = size->first;
      plan.pictureHeight = size->second;
      return std::nullopt;
    }
    if (name == "--view") return view(value);
    return path(name, value);
  }

  // Bounds come as XMIN,XMAX,ZMIN,ZMAX, two ranges, unlike --flux-line with its two points. The
  // checks run from form to meaning, so each kind of mistake gets its own message.
  std::optional<std::string> view(const std::string& value) {
    if (plan.view) return "--view given more than once";
    const std::optional<std::vector<float>> bounds = parseRealList(value, 4);
    // Catches text that is well formed but yields no usable floats, such as 0,1e50,0,10, where
    // 1e50 is beyond the float range.
    if (!bounds && allDecimalNumbers(value, 4))
      return "--view: the bounds must be finite numbers within single precision, got '" + value + "'";
    if (!bounds) return "--view: expected XMIN,XMAX,ZMIN,ZMAX as four numbers, got '" + value + "'";
    const WorldRect rect{(*bounds)[0], (*bounds)[1], (*bounds)[2], (*bounds)[3]};
    // Must precede the comparisons below: a NaN bound makes those it takes part in false, so the
    // rectangle could pass.
    if (!std::isfinite(rect.xMin) || !std::isfinite(rect.xMax) || !std::isfinite(rect.zMin) ||
        !std::isfinite(rect.zMax))
      return "--view: the bounds must be finite numbers, got '" + value + "'";
    // 0,100,20,5 has ZMIN 20 above ZMAX 5 and is inverted; 0,100,5,5 passes this test and is
    // caught as empty by the next.
    if (rect.xMin > rect.xMax || rect.zMin > rect.zMax)
      return "--view: the rectangle is inverted (XMIN must be below XMAX and ZMIN below ZMAX), got '" +
             value + "'";
    if (rect.xMin == rect.xMax || rect.zMin == rect.zMax)
      return "--view: the rectangle is empty (XMIN equals XMAX or ZMIN equals ZMAX), got '" + value + "'";
    plan.view = rect;
    return std::nullopt;
  }

  // First picks the plan member for the name, then applies the same tests to whichever it is.
  // --example goes this way too, though its value is a name and not a path.
  std::optional<std::string> path(const std::string& name, const std::string& value) {
    std::optional<std::string>* target = nullptr;
    if (name == "--open")
      target = &plan.openPath;
    else if (name == "--example")
      target = &plan.exampleName;
    else if (name == "--grid")
      target = &plan.gridPath;
    else if (name == "--picture")
      target = &plan.picturePath;
    else if (name == "--contours")
      target = &plan.contoursPath;
    else if (name == "--save")
      target = &plan.savePath;
    else if (name == "--report")
      target = &plan.reportPath;
    if (target == nullptr) return "unknown option '" + name + "'";
    if (*target) return name + " given more than once";
    if (value.empty()) return name + ": empty file name";
    *target = value;
    return std::nullopt;
  }

  std::optional<std::string> finish() {
    // Help and the example list skip the rules between options, but not errors found while
    // reading: --help beside an unknown option still gives the message.
    if (plan.help || plan.listExamples) return std::nullopt;
    if (plan.exampleName && plan.openPath) return "--example and --open cannot be combined";
    if (noWells && wellGiven) return "--well and --no-wells cannot be combined";
    if (sizeGiven && !plan.picturePath) return "--size needs --picture";
    if (plan.smooth && !plan.picturePath) return "--smooth needs --picture";
    // Choices of how the flow net is drawn need something that shows or keeps them.
    if (plan.annotate && !plan.picturePath && !plan.savePath) return "--annotate needs --picture or --save";
    // --contours suffices here, unlike for --annotate, because this option changes which
    // streamlines there are.
    if (plan.equalDischarge && !plan.picturePath && !plan.contoursPath && !plan.savePath)
      return "--equal-discharge needs --picture, --contours or --save";
    if (plan.transformedSection && !plan.picturePath && !plan.savePath)
      return "--transformed-section needs --picture or --save";
    if (plan.view && !plan.picturePath && !plan.contoursPath) return "--view needs --picture or --contours";
    if (auto error = analysisOptionRules(plan)) return error;
    if (auto error = ensembleOptionRules(plan)) return error;
    if (auto error = generalSectionOptionRules(plan.general)) return error;
    if (auto error = elementOptionRules(plan)) return error;
    // 0 stands for no given number; the usage text describes that default as all cores.
    if (!threadsGiven) plan.threads = 0;
    // Two outputs into one file would leave only the last of them.
    const std::array<std::pair<std::string_view, const std::optional<std::string>*>, 11> outputs{{
        {"--grid", &plan.gridPath},
        {"--picture", &plan.picturePath},
        {"--contours", &plan.contoursPath},
        {"--save", &plan.savePath},
        {"--report", &plan.reportPath},
        {"--analysis", &plan.analysis.analysisPath},
        {"--probability-map", &plan.ensemble.probabilityMapPath},
        {"--ensemble-statistics", &plan.ensemble.statisticsPath},
        {"--realization-table", &plan.ensemble.tablePath},
        {"--write-elements", &plan.elements.writeElementsPath},
        {"--ages-picture", &plan.analysis.agesPicturePath},
    }};
    // Each pair is compared once, and unset paths are skipped. lexically_normal works on the text
    // alone, so the files need not exist: ./out.csv and out.csv match, and so do a/../out.csv and
    // out.csv. A new output option needs a row in the table and a higher count; a count above the
    // number of rows would leave a null pointer that this loop dereferences.
    for (size_t a = 0; a < outputs.size(); ++a) {
      for (size_t b = a + 1; b < outputs.size(); ++b) {
        if (!*outputs[a].second || !*outputs[b].second) continue;
        if (std::filesystem::path(**outputs[a].second).lexically_normal() ==
            std::filesystem::path(**outputs[b].second).lexically_normal())
          return std::string(outputs[a].first) + " and " + std::string(outputs[b].first) +
                 " name the same file '" + **outputs[a].second + "'";
      }
    }
    return std::nullopt;
  }

  bool noWells = false;
  bool wellGiven = false;
  bool threadsGiven = false;
  bool sizeGiven = false;
};

}  // namespace

// A string in the result is the error message. The plan is moved out explicitly because a member
// of a local object would otherwise be copied.
std::variant<BatchPlan, std::string> parseArguments(const std::vector<std::string>& arguments) {
  Parser parser;
  if (auto error = parser.run(arguments)) return *error;
  return std::move(parser.plan);
}

// Built on each call, since the kind names, their numbers and the field names come from registries
// and the help text follows them without a change here.
std::string usageText() {
  std::string text =
      "Usage: quorlan-cli [options]\n"
      "Computes a groundwater flow net from the start values, changed by the options below.\n"
      "The options act in this order, whatever their order on the command line:\n"
      "\n"
      "  --open FILE.qlf        read a document first\n"
      "  --example NAME         read a worked example instead (see --list-examples)\n"
      "  --problem TYPE         " +
      kindNames() + " (or " + kindNumbers() +
      ")\n"
      "  --set FIELD=VALUE      set a parameter (repeatable); lists of three as\n"
      "                         layerThickness=10,20,30\n"
      "  --well X,Y,RATE        a well (repeatable; the first replaces the stored wells)\n"
      "  --no-wells             a plan without wells\n"
      "  --segment XEND,SLOPE   a water-table segment (repeatable; the first replaces\n"
      "                         the stored segments)\n"
      "  --no-calculate         keep the stored results instead of calculating\n"
      "  --threads N            cores used by the calculation (default: all)\n"
      "\n"
      "Outputs, written after the calculation; on any error none is written:\n"
      "  --summary              one JSON object with the results on standard output\n"
      "  --grid FILE.csv        every node: i,j,x,z,head,psi\n"
      "  --picture FILE         the flow net as .png, .svg, .pdf, .bmp or .emf\n"
      "  --size WxH             picture size in pixels (default 1200x1000)\n"
      "  --annotate             contour labels, well markers, water table, layer\n"
      "                         conductivities, legend, scale bar and axis titles\n"
      "  --smooth               antialiased lines and text (.png pictures only)\n"
      "  --equal-discharge      layered problem: streamlines of equal discharge (K*psi)\n"
      "  --contours FILE        every contour line as GeoJSON\n"
      "  --view XMIN,XMAX,ZMIN,ZMAX\n"
      "                         --picture and --contours show only that rectangle (in a\n"
      "                         plan Z is y), evaluated anew there; it is clipped to the\n"
      "                         domain and widened to the domain's proportions\n"
      "  --save FILE.qlf        the document\n"
      "  --report FILE          the calculation report\n"
      "  --list-examples        print NAME<TAB>summary for every worked example\n"
      "  --help                 this text\n"
      "\n";
  text += analysisUsage();
  text += '\n';
  text += ensembleUsage();
  text += '\n';
  text += generalSectionUsage();
  text += '\n';
  text += elementUsage();
  text +=
      "\n"
      "Fields for --set:";
  for (const SettableField& field : settableFields()) {
    text += ' ';
    text += field.name;
  }
  text +=
      "\n\nExit status: 0 on success, 2 on bad usage, a bad number, a refused calculation\n"
      "or a file that cannot be read or written (one line on standard error says which).\n";
  return text;
}

}  // namespace quorlan::cli

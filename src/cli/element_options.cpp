/*
 * Reads the options that describe plan elements and probe points, and merges them into a problem.
 * readElementOption takes one option at a time and collects it in the plan, elementOptionRules
 * checks how the collected options combine, and applyElementOptions appends them to the elements
 * of the document or the --elements file and has the whole checked. Beside each list of repeatable
 * elements runs a list of the option texts in the same order; placeLabel relies on that pairing to
 * name the option at fault. Errors are returned as text, and an empty return means success.
 */
#include "cli/element_options.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "cli/option_numbers.h"
#include "forms/field_text.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/plan_elements_check.h"
#include "model/plan_elements_geojson.h"
#include "model/problem_kind.h"
#include "model/problem_lists.h"

namespace quorlan::cli {

namespace {

// The names that readElementOption handles, each followed by a value. An option added there has to
// be added here too, with the array size raised, or isElementValueOption will not recognise it.
constexpr std::array<std::string_view, 18> kElementValueOptions{
    "--elements", "--write-elements", "--aquifer",       "--base",       "--reference",  "--head-well",
    "--river",    "--drain",          "--wall",          "--leaky-wall", "--resistance", "--width",
    "--recharge", "--recharge-area",  "--inhomogeneity", "--boundary",   "--probe",      "--line-sink"};

// "X,Y,HEAD X,Y,HEAD ...": vertices separated by blanks, each `numbers` values.
std::optional<std::vector<std::vector<float>>> vertexList(std::string_view text, size_t numbers) {
  // One word that does not parse fails the whole list. Text with nothing but blanks gives an empty
  // list and no failure, so callers check the count themselves. With `numbers` at 2, "0,0 10,5"
  // gives the vertices 0,0 and 10,5.
  std::vector<std::vector<float>> vertices;
  size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    // Trailing blanks end here; without this test an empty word would go to the parser and fail
    // the list.
    if (k == text.size()) break;
    size_t end = k;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const std::optional<std::vector<float>> values = parseRealList(text.substr(k, end - k), numbers);
    if (!values) return std::nullopt;
    vertices.push_back(*values);
    k = end;
  }
  return vertices;
}

// Builds the label a later refusal shows, such as --wall "0,0 10,0".
std::string quotedOption(const std::string& name, const std::string& value) {
  return name + " \"" + value + "\"";
}

std::optional<std::string> line(const std::string& name, const std::string& value, LineElementKind kind,
                                BatchPlan& plan) {
  // Only rivers and drains carry a head at each vertex, so they need three numbers where other
  // lines need two. As a river, "0,0,5 100,0,4" has the heads 5 and 4 at its ends; a wall's
  // vertices get 0 in that place.
  const bool heads = kind == LineElementKind::river || kind == LineElementKind::drain;
  const auto vertices = vertexList(value, heads ? 3 : 2);
  if (!vertices || vertices->size() < 2)
    return name + ": expected at least two vertices " + (heads ? "X,Y,HEAD" : "X,Y") +
           " separated by blanks, got '" + value + "'";
  LineElement element;
  element.kind = kind;
  for (const std::vector<float>& v : *vertices) element.vertices.push_back({v[0], v[1], heads ? v[2] : 0.0f});
  // The element and its option text are added together and only after the checks have passed. A
  // failed option therefore leaves both lists unchanged and equally long.
  plan.elements.lines.push_back(std::move(element));
  plan.elements.lineOptions.push_back(quotedOption(name, value));
  return std::nullopt;
}

// "X,Y X,Y ...@VALUE" (a polygon) or "X,Y,RADIUS@VALUE" (a circle).
std::optional<std::string> area(const std::string& name, const std::string& value, AreaElementKind kind,
                                BatchPlan& plan) {
  const char* what = kind == AreaElementKind::recharge ? "RATE" : "K";
  const std::string usage = name + ": expected \"X,Y X,Y X,Y ...@" + what +
                            "\" (a polygon) or \"X,Y,RADIUS@" + what + "\" (a circle), got '" + value + "'";
  // The last '@' divides the shape from the number, and a value without one is refused with the
  // usage text.
  const size_t at = value.rfind('@');
  if (at == std::string::npos) return usage;
  const std::optional<float> number = parseRealField(std::string_view(value).substr(at + 1));
  if (!number) return usage;
  AreaElement element;
  element.kind = kind;
  const std::string_view shape = std::string_view(value).substr(0, at);
  if (const auto circle = vertexList(shape, 3); circle && circle->size() == 1) {
    element.vertices.push_back({(*circle)[0][0], (*circle)[0][1], 0.0f});
    element.radius = (*circle)[0][2];
    // Written as a negated comparison so that NaN is refused as well; a test for "at most 0" would
    // let it through.
    if (!(element.radius > 0.0f)) return name + ": the circle's radius must be above 0, got '" + value + "'";
  } else {
    const auto vertices = vertexList(shape, 2);
    if (!vertices || vertices->size() < 3) return usage;
    for (const std::vector<float>& v : *vertices) element.vertices.push_back({v[0], v[1], 0.0f});
  }
  // The same number is a rate or a conductivity depending on the kind. Its range is not tested
  // here; the merged elements go to planElementsRefusal later.
  if (kind == AreaElementKind::recharge)
    element.rate = *number;
  else
    element.conductivity = *number;
  plan.elements.areas.push_back(std::move(element));
  plan.elements.areaOptions.push_back(quotedOption(name, value));
  return std::nullopt;
}

std::optional<std::string> boundary(const std::string& name, const std::string& value, BatchPlan& plan) {
  const std::string usage =
      name + ": expected \"X1,Y1 X2,Y2@noflow\" or \"X1,Y1 X2,Y2@HEAD\", got '" + value + "'";
  const size_t at = value.rfind('@');
  if (at == std::string::npos) return usage;
  const auto ends = vertexList(std::string_view(value).substr(0, at), 2);
  if (!ends || ends->size() != 2) return usage;
  // The ends are kept in the order given. The usage text puts the aquifer on the left of the line,
  // so swapping them would change the side.
  StraightBoundary b{(*ends)[0][0], (*ends)[0][1], (*ends)[1][0], (*ends)[1][1]};
  const std::string condition = value.substr(at + 1);
  // The word has to match exactly; anything else after the '@' is tried as a head. For "noflow"
  // the condition stays as StraightBoundary itself initialises it.
  if (condition != "noflow") {
    const std::optional<float> head = parseRealField(condition);
    if (!head) return usage;
    b.condition = BoundaryCondition::head;
    b.head = *head;
  }
  plan.elements.boundaries.push_back(b);
  plan.elements.boundaryOptions.push_back(quotedOption(name, value));
  return std::nullopt;
}

// `given` has to be the state before the new value is stored, so callers ask first and assign
// afterwards.
std::optional<std::string> once(const std::string& name, bool given) {
  if (given) return name + " given more than once";
  return std::nullopt;
}

// How a refusal names the element: the option that gave it, or its feature of
// --elements, or its place among the document's elements.
std::string placeLabel(const ElementPlace& place, const PlanElements& e, const ElementOptions& options,
                       const ElementsFile* file, size_t linesBefore, size_t areasBefore,
                       size_t headWellsBefore, size_t boundariesBefore) {
  // The merged lists hold the earlier elements first and the options' elements after them, so the
  // index less `before` is the place among the options. With 3 lines before, index 4 is the second
  // line option, while index 2 belongs to an earlier element and gives an empty string. A negative
  // index becomes a huge size_t and finds no option either.
  const auto fromOption = [](const std::vector<std::string>& given, size_t before, int index) -> std::string {
    const size_t k = static_cast<size_t>(index);
    return k >= before && k - before < given.size() ? given[k - before] : std::string();
  };
  std::string option;
  switch (place.family) {
    case ElementFamily::line:
      option = fromOption(options.lineOptions, linesBefore, place.index);
      break;
    case ElementFamily::area:
      option = fromOption(options.areaOptions, areasBefore, place.index);
      break;
    case ElementFamily::headWell:
      option = fromOption(options.headWellOptions, headWellsBefore, place.index);
      break;
    case ElementFamily::boundary:
      option = fromOption(options.boundaryOptions, boundariesBefore, place.index);
      break;
    case ElementFamily::reference:
      // There is only one reference point, and the option overwrites the one before it, so no
      // index is needed.
      if (options.reference) option = "--reference";
      break;
    default:
      break;
  }
  if (!option.empty()) return option;
  // A negative index counts as 0 here, since the cast alone would put a huge number into the
  // label.
  const size_t k = static_cast<size_t>(std::max(place.index, 0));
  if (file != nullptr) {
    // `file` is set only after a read from elementsPath, which makes it sound to dereference the
    // path here.
    return "--elements \"" + *options.elementsPath + "\": " + describePlace(place, *file);
  }
  switch (place.family) {
    case ElementFamily::well:
      return "well " + std::to_string(k);
    case ElementFamily::headWell:
      return "head well " + std::to_string(k);
    case ElementFamily::line:
      // The element's kind gives the better label, but it is looked up only while the index lies
      // inside the list; past the end the general word is used.
      return std::string(k < e.lines.size() ? lineKindName(e.lines[k].kind) : "line") + " " +
             std::to_string(k);
    case ElementFamily::area:
      return std::string(k < e.areas.size() ? areaKindName(e.areas[k].kind) : "area") + " " +
             std::to_string(k);
    case ElementFamily::boundary:
      return "boundary " + std::to_string(k);
    case ElementFamily::reference:
      return "the reference point";
    case ElementFamily::model:
      return "the elements";
  }
  return "the elements";
}

}  // namespace

bool isElementValueOption(std::string_view name) {
  return listed(kElementValueOptions, name);
}

// Compares with a default ElementOptions, so one option that differs is enough. Probes are kept
// outside plan.elements, and --probe alone does not count as a request for elements.
bool elementsRequested(const BatchPlan& plan) {
  ElementOptions none;
  return !(plan.elements == none);
}

// Returns the error text, or nothing once the option is stored. Options for a single value are
// refused the second time, while elements and probes add up. The order of the calls matters for
// --resistance and --width, which change the line read last.
std::optional<std::string> readElementOption(const std::string& name, const std::string& value,
                                             BatchPlan& plan) {
  ElementOptions& e = plan.elements;
  if (name == "--probe") {
    const std::optional<std::vector<float>> xy = parseRealList(value, 2);
    if (!xy) return name + ": expected X,Y as two numbers (a section: X,Z), got '" + value + "'";
    // Infinity or NaN that gets through the number parser is stopped here.
    if (!std::isfinite((*xy)[0]) || !std::isfinite((*xy)[1]))
      return name + ": the point must be two finite numbers, got '" + value + "'";
    plan.probes.push_back({(*xy)[0], (*xy)[1]});
    return std::nullopt;
  }
  if (name == "--elements" || name == "--write-elements") {
    // Both file options follow the same rules, so the reference selects the field and the checks
    // are shared.
    std::optional<std::string>& target = name == "--elements" ? e.elementsPath : e.writeElementsPath;
    if (auto error = once(name, target.has_value())) return error;
    if (value.empty()) return name + ": empty file name";
    target = value;
    return std::nullopt;
  }
  if (name == "--aquifer") {
    if (auto error = once(name, e.aquifer.has_value())) return error;
    if (value == "confined")
      e.aquifer = AquiferType::confined;
    else if (value == "unconfined")
      e.aquifer = AquiferType::unconfined;
    else
      return name + ": expected confined or unconfined, got '" + value + "'";
    return std::nullopt;
  }
  if (name == "--base" || name == "--recharge") {
    std::optional<float>& target = name == "--base" ? e.base : e.recharge;
    if (auto error = once(name, target.has_value())) return error;
    // A failed parse leaves the target empty, which is what the test after it looks for.
    target = parseRealField(value);
    if (!target)
      return name + ": expected a number (" + (name == "--base" ? "m" : "m/day") + "), got '" + value + "'";
    return std::nullopt;
  }
  if (name == "--reference") {
    if (auto error = once(name, e.reference.has_value())) return error;
    const std::optional<std::vector<float>> v = parseRealList(value, 3);
    if (!v) return name + ": expected X,Y,HEAD as three numbers, got '" + value + "'";
    e.reference = ReferencePoint{true, (*v)[0], (*v)[1], (*v)[2]};
    return std::nullopt;
  }
  if (name == "--head-well") {
    const std::optional<std::vector<float>> v = parseRealList(value, 4);
    if (!v) return name + ": expected X,Y,RADIUS,HEAD as four numbers, got '" + value + "'";
    e.headWells.push_back({(*v)[0], (*v)[1], (*v)[2], (*v)[3], ""});
    // Kept in step with headWells, because placeLabel finds the text by the well's index.
    e.headWellOptions.push_back(quotedOption(name, value));
    return std::nullopt;
  }
  if (name == "--river") return line(name, value, LineElementKind::river, plan);
  if (name == "--drain") return line(name, value, LineElementKind::drain, plan);
  if (name == "--wall") return line(name, value, LineElementKind::wall, plan);
  if (name == "--leaky-wall") return line(name, value, LineElementKind::leakyWall, plan);
  if (name == "--line-sink") {
    const size_t at = value.rfind('@');
    const std::optional<float> rate =
        at == std::string::npos ? std::nullopt : parseRealField(std::string_view(value).substr(at + 1));
    if (!rate)
      return name + ": expected \"X,Y X,Y ...@RATE\" (m²/day per metre, negative extracts), got '" + value +
             "'";
    // line must have succeeded before back() is used below, since only then is the last entry the
    // one just added. It is given the text before the '@' and so checks plain X,Y vertices.
    if (auto error = line(name, value.substr(0, at), LineElementKind::lineSink, plan)) return error;
    // The option counts extraction as negative and the element stores a discharge, so the sign
    // turns: "...@-2" is stored as 2.
    e.lines.back().dischargePerLength = -*rate;
    // line recorded the text without its rate; this puts back the full value, so a refusal quotes
    // what was typed.
    e.lineOptions.back() = quotedOption(name, value);
    return std::nullopt;
  }
  if (name == "--resistance" || name == "--width") {
    // Applies to the last line option read so far. After a --river and then a --drain, --width 2
    // sets the drain and leaves the river alone; given twice for one line, the later value stays.
    // Lines from a file or document are out of reach, as they are merged later.
    const std::optional<float> number = parseRealField(value);
    if (!number)
      return name + ": expected a number (" + (name == "--width" ? "m" : "days") + "), got '" + value + "'";
    // The test for an empty list has to come first, because back() on an empty vector is
    // undefined. Line sinks and walls take neither option, and a leaky wall takes --resistance but
    // no --width.
    if (e.lines.empty() || e.lines.back().kind == LineElementKind::lineSink ||
        (name == "--width" && e.lines.back().kind == LineElementKind::leakyWall) ||
        e.lines.back().kind == LineElementKind::wall)
      return name + " follows the --river, --drain" + (name == "--width" ? "" : " or --leaky-wall") +
             " it applies to";
    (name == "--width" ? e.lines.back().width : e.lines.back().resistance) = *number;
    return std::nullopt;
  }
  if (name == "--recharge-area") return area(name, value, AreaElementKind::recharge, plan);
  if (name == "--inhomogeneity") return area(name, value, AreaElementKind::inhomogeneity, plan);
  if (name == "--boundary") return boundary(name, value, plan);
  return "unknown option '" + name + "'";
}

// Holds the rules that involve more than one option. Options may come in any order, so these can
// be judged only when the whole command line has been read.
std::optional<std::string> elementOptionRules(const BatchPlan& plan) {
  const ElementOptions& e = plan.elements;
  if (e.elementsPath && plan.wells)
    return std::string(
        "--elements and --well or --no-wells cannot be combined (the file's wells replace the "
        "problem's)");
  if (!plan.probes.empty() && !plan.summary) return std::string("--probe needs --summary");
  // Without --aquifer the optional is empty and differs from unconfined too, so --base on its own
  // is refused, whatever aquifer an opened document has.
  if (e.base && e.aquifer != AquiferType::unconfined) return std::string("--base needs --aquifer unconfined");
  // Compares the spelling after normalising and does not look at the disk: "x/../m.geojson" and
  // "m.geojson" count as the same file.
  if (e.elementsPath && e.writeElementsPath &&
      std::filesystem::path(*e.elementsPath).lexically_normal() ==
          std::filesystem::path(*e.writeElementsPath).lexically_normal())
    return "--elements and --write-elements name the same file '" + *e.elementsPath + "'";
  return std::nullopt;
}

// Works on `state` in place. A refusal can come after wells and elements have already been
// changed, so a caller that gets an error text must not go on with that state.
std::optional<std::string> applyElementOptions(const BatchPlan& plan, ProblemState& state) {
  const ElementOptions& o = plan.elements;
  // With no element option the problem and the ready flags stay untouched.
  if (!elementsRequested(plan)) return std::nullopt;
  if (problemKindOf(state.problem.problemType) != ProblemKind::wells) {
    // Names a file option if one was given, --elements before --write-elements; the verb in the
    // message is chosen to agree with it.
    const char* option = o.elementsPath        ? "--elements"
                         : o.writeElementsPath ? "--write-elements"
                                               : "the element options";
    return std::string(option) + (o.elementsPath || o.writeElementsPath ? " applies" : " apply") +
           " to the wells problem only (use --problem wells)";
  }
  PlanElements& e = state.problem.elements;
  std::optional<ElementsFile> file;
  if (o.elementsPath) {
    auto read = readElementsGeoJsonFile(*o.elementsPath);
    if (auto* error = std::get_if<std::string>(&read)) return "--elements " + *error;
    file = std::get<ElementsFile>(std::move(read));
    // The file's wells and elements take the place of the problem's. This has to happen before the
    // options are applied, or the assignment would wipe them out.
    replaceWells(state, file->wells);
    e = file->elements;
  }
  // Counted after the file is in and before the options are appended. placeLabel subtracts these
  // numbers, so taking them at another point would make it name the wrong option.
  const size_t linesBefore = e.lines.size(), areasBefore = e.areas.size(),
               headWellsBefore = e.headWells.size(), boundariesBefore = e.boundaries.size();
  // Single values overwrite what the document or file set, and only if the option was given; the
  // lists below are appended to.
  if (o.aquifer) e.aquifer.type = *o.aquifer;
  if (o.base) e.aquifer.base = *o.base;
  if (o.reference) e.reference = *o.reference;
  if (o.recharge) e.uniformRecharge = *o.recharge;
  // Appended in command-line order, which keeps the new entries parallel to the stored option
  // texts.
  e.headWells.insert(e.headWells.end(), o.headWells.begin(), o.headWells.end());
  e.lines.insert(e.lines.end(), o.lines.begin(), o.lines.end());
  e.areas.insert(e.areas.end(), o.areas.begin(), o.areas.end());
  e.boundaries.insert(e.boundaries.end(), o.boundaries.begin(), o.boundaries.end());
  // The merged whole is checked, not the options alone, because an option's element may clash with
  // one from the file or document. Where a refusal involves a second element, that one is named at
  // the end of the message.
  if (const std::optional<ElementRefusal> refusal = planElementsRefusal(e, state.problem.wells)) {
    std::string text = placeLabel(refusal->place, e, o, file ? &*file : nullptr, linesBefore, areasBefore,
                                  headWellsBefore, boundariesBefore) +
                       ": " + refusal->property + ": " + refusal->message;
    if (refusal->other)
      text += " " + placeLabel(*refusal->other, e, o, file ? &*file : nullptr, linesBefore, areasBefore,
                               headWellsBefore, boundariesBefore);
    return text;
  }
  // What the solver itself refuses before solving, in its words.
  if (planHasElements(state.problem))
    if (auto refusal = PlanModel::definitionRefusal(state.problem)) return *refusal;
  // Reached only once the merge is accepted. The elements may now differ from those that the head
  // and psi displays were marked ready for, so both marks are cleared.
  state.display.headReady.set(false);
  state.display.psiReady.set(false);
  return std::nullopt;
}

// Adjacent literals join into one string that lives as long as the program, so the caller has
// nothing to free. A new option needs its entry here as well as in readElementOption.
const char* elementUsage() {
  return "Plan elements (the wells problem; lengths in m, heads in m, times in days):\n"
         "  --elements FILE.geojson  read wells, head wells, the reference, rivers, drains,\n"
         "                         line sinks, walls, boundaries, recharge areas and\n"
         "                         inhomogeneities from a GeoJSON FeatureCollection (property\n"
         "                         element names the kind); they replace the problem's wells\n"
         "                         and elements\n"
         "  --write-elements FILE.geojson  the model's elements as GeoJSON, with each\n"
         "                         element's discharge once solved\n"
         "  --aquifer TYPE         confined (thickness and K) or unconfined (over --base)\n"
         "  --base M               the unconfined aquifer's base elevation\n"
         "  --reference X,Y,HEAD   the head that fixes the potential's constant\n"
         "  --head-well X,Y,RADIUS,HEAD  a well of given head; its rate is solved\n"
         "                         (repeatable)\n"
         "  --river \"X,Y,HEAD X,Y,HEAD ...\"  a river string, heads at its vertices\n"
         "                         (repeatable)\n"
         "  --drain \"X,Y,HEAD ...\"  a drain: takes water only where the aquifer stands\n"
         "                         above it (repeatable)\n"
         "  --resistance DAYS      the bed resistance of the --river or --drain before it, or\n"
         "                         the resistance of the --leaky-wall before it\n"
         "  --width M              the bed width of the --river or --drain before it\n"
         "  --line-sink \"X,Y X,Y ...@RATE\"  a line of given discharge, m2/day per metre,\n"
         "                         negative extracts (repeatable)\n"
         "  --wall \"X,Y X,Y ...\"    an impermeable wall (repeatable)\n"
         "  --leaky-wall \"X,Y X,Y ...\"  a wall with a --resistance (repeatable)\n"
         "  --recharge RATE        uniform recharge over the model, m/day\n"
         "  --recharge-area \"X,Y X,Y X,Y ...@RATE\"  a polygon (or \"X,Y,RADIUS@RATE\", a\n"
         "                         circle) of recharge, m/day into the aquifer (repeatable)\n"
         "  --inhomogeneity \"X,Y X,Y X,Y ...@K\"  a polygon (or circle) of its own\n"
         "                         conductivity, m/day (repeatable)\n"
         "  --boundary \"X1,Y1 X2,Y2@noflow\"  a straight boundary, no flow or of constant\n"
         "                         head (\"...@HEAD\"); the aquifer on its left; at most two,\n"
         "                         perpendicular\n"
         "Element options add to the elements of --elements or of the opened document.\n"
         "  --probe X,Y            the summary's probes: head, potential and flux at the\n"
         "                         point from the solution (a section: X,Z; repeatable)\n";
}

}  // namespace quorlan::cli

// The plan-element options and --probe: what each builds, the refusals (one line
// naming the option or the file's feature, exit status 2, nothing written), and
// the round trips through --elements, --write-elements and the document.
#include "cli/element_options.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <fstream>

#include "cli/argument_parser.h"
#include "cli/plan_inputs.h"
#include "cli_process.h"
#include "model/plan_elements_geojson.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

std::variant<BatchPlan, std::string> parseOptions(std::vector<std::string> arguments) {
  return parseArguments(arguments);
}

// For tests that expect the arguments to parse. ASSERT macros need a function returning void, so a
// refusal is recorded with ADD_FAILURE and an empty plan is returned. The caller then goes on with
// defaults, and its later checks may fail as well; the first message is the one to read.
BatchPlan elementPlanOf(const std::vector<std::string>& arguments) {
  auto result = parseOptions(arguments);
  if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  return std::holds_alternative<BatchPlan>(result) ? std::get<BatchPlan>(result) : BatchPlan{};
}

TEST(ElementOptions, BuildTheElementsTheyName) {
  ProblemState state;
  // The element options are accepted for the wells problem alone, and 3 is its number, so the
  // state must be set before the plan is applied.
  state.problem.problemType = 3;
  // Position carries meaning in this list. A --resistance or --width belongs to an element named
  // before it: the 3 and the 8 go to the river, and the later 50 goes to the leaky wall. Moving
  // one of these pairs changes the element it describes.
  const BatchPlan plan = elementPlanOf({"--aquifer",       "unconfined",
                                 "--base",          "-5",
                                 "--head-well",     "10,20,0.2,11",
                                 "--river",         "0,500,10  500,500,9.5",
                                 "--resistance",    "3",
                                 "--width",         "8",
                                 "--drain",         "0,-500,9 100,-500,9",
                                 "--wall",          "200,0 200,100",
                                 "--leaky-wall",    "300,0 300,100",
                                 "--resistance",    "50",
                                 "--line-sink",     "-100,0 -100,50@-0.5",
                                 "--recharge",      "0.001",
                                 "--recharge-area", "0,0 10,0 10,10@0.002",
                                 "--inhomogeneity", "400,400,50@20",
                                 "--boundary",      "-1000,-1000 1000,-1000@noflow",
                                 "--boundary",      "1000,-1000 1000,1000@9"});
  ASSERT_EQ(applyParameters(plan, state), std::nullopt);
  const PlanElements& e = state.problem.elements;
  EXPECT_EQ(e.aquifer, (PlanAquifer{AquiferType::unconfined, -5.0f}));
  EXPECT_FALSE(e.reference.present);
  EXPECT_EQ(e.uniformRecharge, 0.001f);
  EXPECT_EQ(e.headWells, (std::vector<HeadWell>{{10.0f, 20.0f, 0.2f, 11.0f, ""}}));
  // River, drain, wall, leaky wall and line sink share one vector in command-line order, so the
  // indices below follow the order of the arguments above.
  ASSERT_EQ(e.lines.size(), 5u);
  // The third number of each vertex is the head there, falling from 10 to 9.5 along the river.
  // After the vertices come resistance 3, width 8 and a discharge per length of 0, which a river
  // does not take from the command line.
  EXPECT_EQ(e.lines[0], (LineElement{LineElementKind::river, {{0, 500, 10}, {500, 500, 9.5f}}, 3, 8, 0, ""}));
  EXPECT_EQ(e.lines[1].kind, LineElementKind::drain);
  // Wall vertices are given as X,Y, so their head stays 0, as do the resistance and the width.
  EXPECT_EQ(e.lines[2], (LineElement{LineElementKind::wall, {{200, 0, 0}, {200, 100, 0}}, 0, 0, 0, ""}));
  EXPECT_EQ(e.lines[3].resistance, 50.0f);
  EXPECT_EQ(e.lines[4].dischargePerLength, 0.5f);  // -0.5 per metre extracts: 0.5 taken out
  // Recharge areas and inhomogeneities share a vector too. The polygon comes first and is known by
  // its three vertices, the circle second and is known by its radius.
  ASSERT_EQ(e.areas.size(), 2u);
  EXPECT_EQ(e.areas[0].rate, 0.002f);
  EXPECT_EQ(e.areas[0].vertices.size(), 3u);
  EXPECT_EQ(e.areas[1].radius, 50.0f);
  EXPECT_EQ(e.areas[1].conductivity, 20.0f);
  ASSERT_EQ(e.boundaries.size(), 2u);
  EXPECT_EQ(e.boundaries[1].condition, BoundaryCondition::head);  // it fixes the constant: no reference
  EXPECT_EQ(e.boundaries[1].head, 9.0f);
  // Applying parameters edits the problem without solving it, so the heads must not be marked as
  // ready.
  EXPECT_FALSE(state.display.headReady.isOn());
}

TEST(ElementOptions, TheReferencePoint) {
  ProblemState state;
  state.problem.problemType = 3;
  // A head well needs a reference head somewhere in the model, and here the reference point
  // supplies it. The leading true in the expected value is the flag that a reference is present.
  ASSERT_EQ(applyParameters(elementPlanOf({"--reference", "0,0,12", "--head-well", "10,20,0.2,11"}), state), std::nullopt);
  EXPECT_EQ(state.problem.elements.reference, (ReferencePoint{true, 0.0f, 0.0f, 12.0f}));
}

TEST(ElementOptions, WithoutThemTheProblemKeepsNoElements) {
  ProblemState state;
  state.problem.problemType = 3;
  // Ordinary wells, the summary and probes are not plan elements. A problem that uses just these
  // must keep its element set empty, even though --probe is handled along with the element
  // options.
  ASSERT_EQ(applyParameters(elementPlanOf({"--well", "1,2,3", "--summary", "--probe", "1,2"}), state), std::nullopt);
  EXPECT_TRUE(state.problem.elements.empty());
}

// A command line and the complete message it must produce. The tests compare with ==, so a change
// of wording in the program has to be repeated here.
struct OptionRefusal {
  std::vector<std::string> arguments;
  std::string message;
};

// These refusals come from the parser alone, before there is a problem to apply anything to. A
// wall given three numbers per vertex is refused where a river would need them, --width is refused
// after a wall although it does follow an element, and a.geojson and ./a.geojson count as the same
// file despite the different spelling.
TEST(ElementOptions, BadUsageIsRefusedNamingTheOption) {
  for (const OptionRefusal& c : std::vector<OptionRefusal>{
           {{"--aquifer", "leaky"}, "--aquifer: expected confined or unconfined, got 'leaky'"},
           {{"--base", "3"}, "--base needs --aquifer unconfined"},
           {{"--reference", "1,2"}, "--reference: expected X,Y,HEAD as three numbers, got '1,2'"},
           {{"--head-well", "1,2,3"}, "--head-well: expected X,Y,RADIUS,HEAD as four numbers, got '1,2,3'"},
           {{"--river", "0,0,1"},
            "--river: expected at least two vertices X,Y,HEAD separated by blanks, got '0,0,1'"},
           {{"--wall", "0,0,1 1,1,1"},
            "--wall: expected at least two vertices X,Y separated by blanks, got '0,0,1 1,1,1'"},
           {{"--resistance", "3"}, "--resistance follows the --river, --drain or --leaky-wall it applies to"},
           {{"--wall", "0,0 1,1", "--width", "3"}, "--width follows the --river, --drain it applies to"},
           {{"--recharge-area", "0,0 1,0 1,1"},
            "--recharge-area: expected \"X,Y X,Y X,Y ...@RATE\" (a polygon) or \"X,Y,RADIUS@RATE\" (a "
            "circle), got "
            "'0,0 1,0 1,1'"},
           {{"--inhomogeneity", "0,0,-5@3"},
            "--inhomogeneity: the circle's radius must be above 0, got '0,0,-5@3'"},
           {{"--boundary", "0,0 1,0@wet"},
            "--boundary: expected \"X1,Y1 X2,Y2@noflow\" or \"X1,Y1 X2,Y2@HEAD\", got '0,0 1,0@wet'"},
           {{"--probe", "1"}, "--probe: expected X,Y as two numbers (a section: X,Z), got '1'"},
           {{"--probe", "1,2"}, "--probe needs --summary"},
           {{"--elements", "a.geojson", "--well", "1,2,3"},
            "--elements and --well or --no-wells cannot be combined (the file's wells replace the "
            "problem's)"},
           {{"--write-elements", "a.geojson", "--save", "./a.geojson"},
            "--save and --write-elements name the same file './a.geojson'"},
           {{"--recharge", "1", "--recharge", "2"}, "--recharge given more than once"},
       }) {
    const auto result = parseOptions(c.arguments);
    // Must be checked before std::get, which throws if the variant holds a plan. An accepted
    // command line ends the whole test here, so the cases after it are not tried.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
    EXPECT_EQ(std::get<std::string>(result), c.message);
  }
}

// These command lines parse without complaint and are refused when the plan is applied, because
// the rules concern the geometry or several elements together. The message quotes the option with
// its value, so that one of several equal options can be told apart.
TEST(ElementOptions, TheElementsRulesNameTheOptionThatBrokeThem) {
  // Two of the cases in numbers: the circle at 5,5 with radius 2 lies wholly within the square
  // from 0,0 to 10,10, so it overlaps and both options are named. The polygon 0,0 10,10 10,0 0,10
  // has two edges that meet at 5,5, so it crosses itself.
  for (const OptionRefusal& c : std::vector<OptionRefusal>{
           {{"--river", "0,0,5 100,0,5"},
            "--river \"0,0,5 100,0,5\": head: a head is given but the model has no reference head (a "
            "reference "
            "point or a boundary of constant head)"},
           {{"--inhomogeneity", "0,0 10,0 10,10 0,10@5", "--inhomogeneity", "5,5,2@3"},
            "--inhomogeneity \"5,5,2@3\": coordinates: the inhomogeneity overlaps another one, "
            "--inhomogeneity "
            "\"0,0 10,0 10,10 0,10@5\""},
           {{"--recharge-area", "0,0 10,10 10,0 0,10@1"},
            "--recharge-area \"0,0 10,10 10,0 0,10@1\": coordinates: the polygon crosses itself"},
           {{"--leaky-wall", "0,0 1,0"},
            "--leaky-wall \"0,0 1,0\": resistance: a leaky wall needs a resistance above 0 days"},
           {{"--problem", "single", "--wall", "0,0 1,0"},
            "the element options apply to the wells problem only (use --problem wells)"},
       }) {
    // A new state for each case keeps elements of an earlier one out of the next. The last case
    // starts from the wells problem as well, and its --problem single takes that away before the
    // element rule is applied.
    ProblemState state;
    state.problem.problemType = 3;
    EXPECT_EQ(applyParameters(elementPlanOf(c.arguments), state), std::optional<std::string>(c.message));
  }
}

TEST(ElementOptions, HelpNamesEveryOption) {
  const std::string help = usageText();
  // The blank after --recharge is deliberate: without it the line for --recharge-area would
  // satisfy the search for both options.
  for (const char* option :
       {"--elements", "--write-elements", "--aquifer", "--base", "--reference", "--head-well", "--river",
        "--drain", "--resistance", "--width", "--line-sink", "--wall", "--leaky-wall", "--recharge ",
        "--recharge-area", "--inhomogeneity", "--boundary", "--probe"}) {
    // The newline and two blanks tie the match to the start of an option's own line, so a mention
    // inside another option's description does not count.
    EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
    // Cuts the search text back to the bare option name: "--recharge " becomes "--recharge". A
    // name without a blank stays whole, since find then gives npos and substr takes everything.
    EXPECT_TRUE(isElementValueOption(std::string(option).substr(0, std::string(option).find(' ')))) << option;
  }
}

// ---------------------------------------------------------------- through the command

void writeElementsText(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends as written on each platform. The stream is a temporary, so the
  // file is flushed and closed by the end of the statement, before a command is started to read
  // it.
  std::ofstream(path, std::ios::binary) << text;
}

// The model mixes named and unnamed features, a river with a head for each vertex, and an origin
// with large coordinates, so that the round trip has each of these to preserve. The order matters
// to the bad-feature test: the inhomogeneity is the fifth feature, which the messages call feature
// 4.
const char* kElementsModel = R"({"type":"FeatureCollection","origin":[2600000,1200000],"features":[
{"type":"Feature","geometry":{"type":"Point","coordinates":[2600400.5,1200300.25]},"properties":{"element":"well","rate":-300,"name":"P1"}},
{"type":"Feature","geometry":{"type":"Point","coordinates":[2600100,1200100]},"properties":{"element":"well","rate":50}},
{"type":"Feature","geometry":{"type":"Point","coordinates":[2600000,1200000]},"properties":{"element":"reference","head":410}},
{"type":"Feature","geometry":{"type":"LineString","coordinates":[[2600000,1200900],[2600900,1200910]]},"properties":{"element":"river","head":[409,408.5],"resistance":2,"width":5,"name":"Aare"}},
{"type":"Feature","geometry":{"type":"Point","coordinates":[2600700,1200600]},"properties":{"element":"inhomogeneity","radius":50,"conductivity":20}}
]})";

TEST(ElementFiles, RoundTripThroughTheCommandAndTheDocument) {
  TemporaryFolder folder;
  writeElementsText(folder.file("model.geojson"), kElementsModel);
  // The same text is read inside the test, which gives the wells and elements that the command's
  // output is measured against.
  auto read = readElementsGeoJson(kElementsModel);
  ASSERT_TRUE(std::holds_alternative<ElementsFile>(read));
  const ElementsFile& model = std::get<ElementsFile>(read);

  const auto first =
      runCli({"--problem", "wells", "--elements", folder.file("model.geojson"), "--no-calculate",
              "--write-elements", folder.file("out.geojson"), "--save", folder.file("m.qlf")});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The expected text comes from the library's own writer and not from the input, whose layout was
  // typed by hand.
  EXPECT_EQ(readFile(folder.file("out.geojson")), elementsGeoJson(model.wells, model.elements));
  // No --elements this time: the document is the sole source, so anything it failed to store would
  // show as a difference between the two written files.
  const auto second = runCli(
      {"--open", folder.file("m.qlf"), "--no-calculate", "--write-elements", folder.file("again.geojson")});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(readFile(folder.file("again.geojson")), readFile(folder.file("out.geojson")));
}

TEST(ElementFiles, ABadFeatureIsOneLineExitStatus2AndNothingWritten) {
  TemporaryFolder folder;
  std::string bad = kElementsModel;
  // 17 is the length of "conductivity":20 with its quotes, so exactly the key and its value are
  // replaced and the braces after them stay. The file remains valid JSON, and the refusal concerns
  // the type of the value.
  bad.replace(bad.find("\"conductivity\":20"), 17, "\"conductivity\":\"high\"");
  writeElementsText(folder.file("bad.geojson"), bad);
  const auto result = runCli({"--problem", "wells", "--elements", folder.file("bad.geojson"), "--save",
                              folder.file("m.qlf"), "--summary"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  // Comparing the whole of the error output, with its single newline at the end, is what proves
  // that one line was printed and no more.
  EXPECT_EQ(result.err, "quorlan-cli: --elements \"" + folder.file("bad.geojson") +
                            "\": feature 4 (inhomogeneity): conductivity: expected a number\n");
  // The input is still alone in the folder, so the document named by --save was not even created.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"bad.geojson"});
}

TEST(ElementFiles, ProbesInTheSummaryForAPlanAndASection) {
  const auto plan = runCli({"--problem", "wells", "--well", "500,500,-100", "--summary", "--probe", "250,300",
                            "--probe", "700,100"});
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(plan.out)).object();
  const QJsonArray probes = summary["probes"].toArray();
  ASSERT_EQ(probes.size(), 2);
  // QJsonObject gives its keys in sorted order, so the expected list is alphabetical whatever
  // order the command wrote them in.
  EXPECT_EQ(probes[0].toObject().keys(), (QStringList{"head", "potential", "qx", "qy", "x", "y"}));
  EXPECT_EQ(probes[1].toObject()["x"].toDouble(), 700.0);
  // Nothing in this model fixes a reference head, so no head in metres can be given. The key stays
  // in the object with a JSON null, which a reader of the summary has to allow for.
  EXPECT_TRUE(probes[0].toObject()["head"].isNull());

  const auto section = runCli({"--problem", "single", "--summary", "--probe", "100,20"});
  ASSERT_EQ(section.exitCode, 0) << section.err;
  const QJsonObject s = QJsonDocument::fromJson(QByteArray::fromStdString(section.out)).object();
  const QJsonObject p = s["probes"].toArray()[0].toObject();
  // In a section the second number of a probe is Z, and the keys change with it: qz and z stand in
  // place of qy and y.
  EXPECT_EQ(p.keys(), (QStringList{"head", "potential", "qx", "qz", "x", "z"}));
  EXPECT_TRUE(p["head"].isDouble());
}

}  // namespace
}  // namespace quorlan::cli

namespace quorlan::cli {
namespace {

// A well of given head with a reference head at distance R and nothing else:
// Thiem (1906), Q = 2 pi K b (h_R - h_w) / ln(R / r_w); and a well of given rate
// beside it. The plan's budget closes by the divergence theorem.
TEST(ElementFiles, SolvedDischargesBudgetAndHeadsInTheOutputs) {
  TemporaryFolder folder;
  // With the uniform flow at 0 and --no-wells removing the ordinary wells, the head difference of
  // 2 m is all that drives the flow. The first probe lies 0.2 m from the centre, exactly on the
  // well's radius, and the second 100 m away.
  const auto run = runCli({"--problem", "wells", "--set", "uniformVelocity=0", "--set", "aquiferThickness=10",
                           "--set", "hydraulicConductivity=20", "--reference", "900.2,500,20", "--head-well",
                           "500,500,0.2,18", "--summary", "--probe", "500.2,500", "--probe", "600,500",
                           "--write-elements", folder.file("w.geojson"), "--report", folder.file("r.rep"),
                           "--no-wells"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  const QJsonArray elements = summary["elements"].toArray();
  ASSERT_EQ(elements.size(), 1);
  // The elements store their numbers as float, so the expected value starts from the same rounded
  // floats and not from the decimal literals.
  const double distance = double{900.2f} - 500.0, radius = double{0.2f};
  // In numbers: 2 pi times 20 times 10 times 2 is about 2513, and ln(400.2 / 0.2) is about 7.60,
  // which gives roughly 331 cubic metres per day.
  const double thiem = 2 * M_PI * 20.0 * 10.0 * (20.0 - 18.0) / std::log(distance / radius);
  EXPECT_EQ(elements[0].toObject()["element"].toString(), "headWell");
  EXPECT_NEAR(elements[0].toObject()["discharge"].toDouble(), thiem, 1e-6 * thiem);
  const QJsonObject budget = summary["planBudget"].toObject();
  EXPECT_TRUE(budget["everyElementInside"].toBool());
  // In steady flow without recharge, what the well takes out must come in across the edges of the
  // plan, so the inflow equals the well's discharge.
  EXPECT_NEAR(budget["edgeInflow"].toDouble(), thiem, 1e-6 * thiem);
  EXPECT_LT(std::abs(budget["imbalance"].toDouble()), 1e-6 * thiem);
  // Uniform recharge over the plan: its discharge is the rate over the rectangle,
  // which the edges' outflow must carry away with the well's.
  const auto recharged = runCli({"--problem", "wells", "--set", "uniformVelocity=0", "--set", "aquiferThickness=10",
                                 "--set", "hydraulicConductivity=20", "--reference", "900.2,500,20", "--head-well",
                                 "500,500,0.2,18", "--recharge", "0.001", "--summary", "--no-wells"});
  ASSERT_EQ(recharged.exitCode, 0) << recharged.err;
  const QJsonObject rechargedBudget =
      QJsonDocument::fromJson(QByteArray::fromStdString(recharged.out)).object()["planBudget"].toObject();
  EXPECT_TRUE(rechargedBudget["everyElementInside"].toBool());
  // The bound is a fixed 0.001 cubic metres per day. It is not scaled by the Thiem value, since
  // that formula leaves recharge out and no longer describes this run.
  EXPECT_LT(std::abs(rechargedBudget["imbalance"].toDouble()), 1e-6 * 1000.0);
  // Heads in metres at the points: the well's own at its radius, Thiem's between.
  const QJsonArray probes = summary["probes"].toArray();
  EXPECT_NEAR(probes[0].toObject()["head"].toDouble(), 18.0, 1e-4);
  // In numbers: 18 + 2 ln(500) / ln(2001) is about 19.64 m, between the well's 18 and the
  // reference's 20.
  const double between = 18.0 + 2.0 * std::log(100.0 / radius) / std::log(distance / radius);
  EXPECT_NEAR(probes[1].toObject()["head"].toDouble(), between, 1e-4);
  // The point lies east of the well, so water flows towards negative x. The discharge spreads over
  // a circle of radius 100 m, about 331 / 628 or 0.53 square metres per day through the full
  // thickness.
  EXPECT_NEAR(probes[1].toObject()["qx"].toDouble(), -thiem / (2 * M_PI * 100.0), 1e-6 * thiem);

  // The file holds the discharge and reads back to the same model.
  const std::string written = readFile(folder.file("w.geojson"));
  EXPECT_NE(written.find("\"discharge\":"), std::string::npos);
  // Reading the file back shows that the added discharge is accepted on input and does not turn
  // the head well into something else.
  auto read = readElementsGeoJson(written);
  ASSERT_TRUE(std::holds_alternative<ElementsFile>(read));
  EXPECT_EQ(std::get<ElementsFile>(read).elements.headWells.size(), 1u);
  const std::string report = readFile(folder.file("r.rep"));
  EXPECT_NE(report.find(" Plan elements, discharge out of the aquifer in Cubic Meters Per Day"), std::string::npos);
  // The well was given no name, so the report identifies it by its kind and a number counted from
  // 1.
  EXPECT_NE(report.find("headWell 1"), std::string::npos);
}

}  // namespace
}  // namespace quorlan::cli

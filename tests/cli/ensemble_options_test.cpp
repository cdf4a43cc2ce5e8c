// The ensemble options: read into the plan, refused with one line naming the
// option, and through the built command a probability map that is the same bytes
// for any thread count.
#include "cli/ensemble_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/argument_parser.h"
#include "cli_process.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

TEST(EnsembleOptions, AreReadIntoThePlan) {
  // Both spellings are mixed on purpose, a value after a blank and a value after an equals sign.
  // In --vary=porosity=uniform(0.2,0.3) the first equals sign ends the option and the second ends
  // the parameter's name.
  auto result = parseArguments({"--realizations", "500", "--seed=42", "--vary", "uniformVelocity=lognormal(0.02,0.3)",
                                "--vary=porosity=uniform(0.2,0.3)", "--map-nodes", "51", "--probability-map",
                                "p.csv", "--correlate", "uniformVelocity,porosity=-0.3", "--ensemble-statistics",
                                "s.csv", "--realization-table", "t.csv"});
  // The streamed std::get runs only when the assertion fails, that is, when the variant does hold
  // the message, so it cannot throw on success.
  ASSERT_TRUE(std::holds_alternative<BatchPlan>(result)) << std::get<std::string>(result);
  const EnsembleOptions& e = std::get<BatchPlan>(result).ensemble;
  EXPECT_EQ(e.realizations, 500);
  EXPECT_EQ(e.seed, 42u);
  ASSERT_EQ(e.varied.size(), 2u);
  EXPECT_EQ(e.varied[0].name, "uniformVelocity");
  // The distribution keeps its arguments as doubles in the order typed, here the lower and the
  // upper limit.
  EXPECT_EQ(e.varied[1].distribution.numbers, (std::vector<double>{0.2, 0.3}));
  EXPECT_EQ(e.mapNodes, 51);
  EXPECT_EQ(e.probabilityMapPath, "p.csv");
  EXPECT_EQ(e.statisticsPath, "s.csv");
  EXPECT_EQ(e.tablePath, "t.csv");
  ASSERT_EQ(e.correlations.size(), 1u);
  EXPECT_EQ(e.correlations[0].rank, -0.3);
  for (const char* option : {"--realizations N", "--seed S", "--vary NAME=DIST", "--map-nodes N",
                             "--probability-map FILE.csv", "--correlate A,B=R", "--ensemble-statistics FILE.csv",
                             "--realization-table FILE.csv", "grid(LO,HI,N)"})
    EXPECT_NE(usageText().find(option), std::string::npos) << option;
}

TEST(EnsembleOptions, RefusalsNameTheOption) {
  // Here words is a fragment to be found in the message, not the complete text, so a case pins the
  // option and the reason and leaves the rest of the wording free.
  const struct {
    std::vector<std::string> arguments;
    const char* words;
  } cases[] = {
      {{"--realizations", "0", "--probability-map", "p.csv"}, "--realizations: expected an integer from 1"},
      {{"--realizations", "1e3", "--probability-map", "p.csv"}, "--realizations: expected an integer"},
      {{"--realizations", "2", "--realizations", "3"}, "--realizations given more than once"},
      {{"--seed", "-1", "--realizations", "3", "--probability-map", "p.csv"}, "--seed: expected an integer"},
      {{"--map-nodes", "1", "--realizations", "3", "--probability-map", "p.csv"}, "--map-nodes: expected"},
      {{"--vary", "nx=values(11)"}, "--vary: nx is a grid size"},
      {{"--vary", "wellRate=normal(1,1)"}, "--vary: unknown parameter 'wellRate'"},
      {{"--vary", "porosity=beta(1,1)"}, "--vary: porosity: expected normal(MEAN,SD)"},
      {{"--vary", "porosity=values(0.1)", "--vary", "porosity=values(0.2)"}, "--vary porosity given more than once"},
      {{"--realizations", "3"}, "--realizations needs --probability-map, --ensemble-statistics or"},
      {{"--seed", "3"}, "--seed needs --probability-map"},
      {{"--vary", "porosity=values(0.2)"}, "--vary needs --probability-map"},
      {{"--correlate", "porosity,recharge=0.2"}, "--correlate needs --probability-map"},
      {{"--map-nodes", "11"}, "--map-nodes needs --probability-map"},
      {{"--map-nodes", "11", "--realizations", "3", "--budget", "--ensemble-statistics", "s.csv"},
       "--map-nodes needs --probability-map"},
      {{"--probability-map", "p.csv"}, "--probability-map needs --realizations"},
      {{"--realization-table", "t.csv", "--budget"}, "--realization-table needs --realizations"},
      {{"--realizations", "3", "--ensemble-statistics", "s.csv"}, "need what each realisation gives"},
      {{"--correlate", "porosity=0.2"}, "--correlate: expected NAME,NAME=R"},
      {{"--realizations", "3", "--probability-map", "p.csv", "--vary", "porosity=values(0.2,0.3)", "--correlate",
        "porosity,recharge=0.2"},
       "--correlate porosity,recharge: recharge is not varied"},
      {{"--vary", "porosity=grid(0.1,0.3,0)"}, "--vary: porosity: grid: N must be a whole number"},
      {{"--realizations", "3", "--budget", "--ensemble-statistics", "s.csv", "--realization-table", "s.csv"},
       "name the same file"},
      {{"--probability-map", ""}, "--probability-map: empty file name"},
      {{"--realizations", "3", "--probability-map", "p.csv", "--grid", "p.csv"}, "name the same file"},
  };
  // Some cases differ by little. --vary may be repeated for different parameters but not for the
  // same one. --map-nodes is refused even beside --ensemble-statistics, because the nodes belong
  // to the map. The -1 after --seed is taken as its value and refused as a number, not read as
  // another option.
  for (const auto& c : cases) {
    auto result = parseArguments(c.arguments);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.words;
    EXPECT_NE(std::get<std::string>(result).find(c.words), std::string::npos) << std::get<std::string>(result);
  }
}

// GoogleTest builds a new fixture object for each test, so each has a folder object of its own.
class EnsembleEndToEnd : public ::testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(EnsembleEndToEnd, MapIsTheSameBytesForAnyThreadCount) {
  const std::string one = folder.file("one.csv"), three = folder.file("three.csv");
  // Everything that could change the result, the seed included, is in this shared list. The two
  // runs differ in the thread count and the output path and in nothing else.
  const std::vector<std::string> common{"--no-calculate",  "--realizations", "3",          "--seed", "9",
                                        "--vary",          "uniformVelocity=lognormal(0.02,0.4)",
                                        "--isochrones",    "2000",          "--map-nodes", "11"};
  std::vector<std::string> arguments = common;
  arguments.insert(arguments.end(), {"--threads", "1", "--probability-map", one});
  ASSERT_EQ(runCli(arguments).exitCode, 0);
  arguments = common;
  arguments.insert(arguments.end(), {"--threads", "3", "--probability-map", three});
  ASSERT_EQ(runCli(arguments).exitCode, 0);
  const std::string text = readFile(one);
  EXPECT_EQ(text, readFile(three));

  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "x,y,well,time,probability,stderr");
  int rows = 0, steady = 0, timed = 0, captured = 0;
  while (std::getline(lines, line)) {
    ++rows;
    // The time column holds inf for the steady map and the number of days for a timed one. The
    // commas on both sides make the match cover a whole field.
    steady += line.find(",inf,") != std::string::npos ? 1 : 0;
    timed += line.find(",2000,") != std::string::npos ? 1 : 0;
    // A row ending in probability 1 with standard error 0 is a node captured in all three
    // realisations.
    captured += line.ends_with(",1,0") ? 1 : 0;
  }
  // The start plan's one extracting well: a steady and a 2000-day map of 11 x 11.
  EXPECT_EQ(rows, 2 * 121);
  EXPECT_EQ(steady, 121);
  EXPECT_EQ(timed, 121);
  // Two maps without any capture would also be equal byte for byte, so at least one certain node
  // is required.
  EXPECT_GT(captured, 0);
}

// A sweep's table: every combination of the grids in turn, its quantities beside
// them, and their statistics; the same bytes for any thread count.
TEST_F(EnsembleEndToEnd, SweepTableAndStatisticsAreTheSameBytesForAnyThreadCount) {
  // The grids have 3 and 2 values, so 6 realisations go through each combination exactly once.
  const std::vector<std::string> common{"--no-calculate", "--realizations", "6", "--vary",
                                        "uniformVelocity=grid(0.01,0.03,3)", "--vary", "porosity=grid(0.2,0.3,2)",
                                        "--pathline", "400,520", "--flux-line", "700,0,700,1000"};
  // The first index is the run, 0 for one thread and 1 for three. The second is the file, 0 for
  // the table and 1 for the statistics.
  std::string texts[2][2];
  for (const int threads : {1, 3}) {
    const std::string table = folder.file("t" + std::to_string(threads) + ".csv");
    const std::string statistics = folder.file("s" + std::to_string(threads) + ".csv");
    std::vector<std::string> arguments = common;
    arguments.insert(arguments.end(), {"--threads", std::to_string(threads), "--realization-table", table,
                                       "--ensemble-statistics", statistics});
    const auto result = runCli(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no progress bar off a terminal
    texts[threads == 1 ? 0 : 1][0] = readFile(table);
    texts[threads == 1 ? 0 : 1][1] = readFile(statistics);
  }
  // Once the runs are known to agree, reading the files of the single-threaded one is enough for
  // the checks below.
  EXPECT_EQ(texts[0][0], texts[1][0]);
  EXPECT_EQ(texts[0][1], texts[1][1]);
  std::istringstream table(texts[0][0]);
  std::string line;
  std::getline(table, line);
  EXPECT_EQ(line, "realization,uniformVelocity,porosity,travelTime start 0,lineFlux 0");
  // The parameter named first varies fastest: rows 0 to 2 run through the velocities at porosity
  // 0.2, rows 3 to 5 repeat them at 0.3. The digits are those of floats printed to nine
  // significant places, so 0.01 appears as 0.00999999978.
  const char* sweep[] = {"0,0.00999999978,0.200000003,", "1,0.0199999996,0.200000003,",
                         "2,0.0299999993,0.200000003,", "3,0.00999999978,0.300000012,",
                         "4,0.0199999996,0.300000012,", "5,0.0299999993,0.300000012,"};
  for (const char* start : sweep) {
    ASSERT_TRUE(std::getline(table, line));
    // With position 0, rfind can match nowhere but at the start, which makes this a prefix test.
    // The computed quantities after the prefix are left unchecked.
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
  }
  std::istringstream statistics(texts[0][1]);
  std::getline(statistics, line);
  EXPECT_EQ(line.rfind("quantity,realisations,finite,finiteShare,finiteShareStderr,mean,meanStderr,", 0), 0u);
  EXPECT_NE(line.find(",p05,p05Stderr,p50,p50Stderr,p95,p95Stderr,max"), std::string::npos);
  std::getline(statistics, line);
  // Just the count of 6 realisations is pinned here; how many travel times are finite is left
  // open.
  EXPECT_EQ(line.rfind("travelTime start 0,6,", 0), 0u) << line;
  std::getline(statistics, line);
  // The flux must be finite in all 6 realisations, hence a share of 1 with a standard error of 0.
  EXPECT_EQ(line.rfind("lineFlux 0,6,6,1,0,", 0), 0u) << line;
}

// The picture shows the probability contours over the plan, each level labelled.
TEST_F(EnsembleEndToEnd, PictureDrawsTheProbabilityContours) {
  const std::string picture = folder.file("p.svg");
  const auto result = runCli({"--no-calculate", "--realizations", "6", "--vary", "uniformVelocity=lognormal(0.02,0.4)",
                              "--map-nodes", "21", "--probability-map", folder.file("p.csv"), "--picture", picture});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string svg = readFile(picture);
  // SVG is text, so the labels can be searched for directly, one for each contour level.
  for (const char* words : {"P 0.1", "P 0.5", "P 0.9"}) EXPECT_NE(svg.find(words), std::string::npos) << words;
}

TEST_F(EnsembleEndToEnd, RefusalLeavesNoFile) {
  const std::string map = folder.file("p.csv");
  // Each case adds the arguments that cause the refusal to a command that otherwise asks for a map
  // of 20 realisations.
  const struct {
    std::vector<std::string> arguments;
    const char* words;
  } cases[] = {
      {{"--problem", "single"}, "--probability-map: capture maps need a wells problem"},
      {{"--no-wells"}, "--probability-map: capture maps need an extracting well"},
      {{"--vary", "porosity=normal(0.25,1)"}, "--vary: realisation "},
  };
  // The porosity case is refused on a drawn value, not on its form: with mean 0.25 and deviation
  // 1, well over half of the draws fall outside 0 to 1, so among 20 a bad one is practically
  // certain. The message therefore names a realisation.
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--no-calculate", "--realizations", "20", "--probability-map", map});
    const auto result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.words;
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
    // All cases share one map path, so the check follows each run at once and a file left by any
    // of them is caught there.
    EXPECT_FALSE(std::filesystem::exists(map)) << c.words;
  }
}

}  // namespace
}  // namespace quorlan::cli

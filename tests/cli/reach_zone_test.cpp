// --reach-zone and the --analysis file of a plan with elements: pathlines that
// end in a line sink name its line and segment, those that end in a discharge
// area name it, and a reach's zone is a captureZone feature naming its line and
// segments, as the summary's reachZones does; a reach that cannot have a zone is
// refused with one line naming the option, and nothing is written.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>

#include "cli_process.h"
#include "temporary_folder.h"

namespace quorlan::cli::reach_zone_test {
namespace {

using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

// A uniform flow of 1 m²/day along x towards a line sink of 400 m³/day across it
// at x = 700, y 450 to 550, and a discharge area (rate below 0) to the south.
std::vector<std::string> planWithASink(std::vector<std::string> more) {
  std::vector<std::string> arguments{"--problem", "wells", "--no-wells", "--set", "uniformVelocity=0.05",
                                     "--set", "aquiferThickness=20", "--set", "hydraulicConductivity=5",
                                     "--set", "porosity=0.3", "--set", "flowAngle=0",
                                     "--line-sink", "700,450 700,500 700,550@-4",
                                     "--recharge-area", "450,50 550,50 550,150 450,150@-0.002",
                                     "--reference", "700,5000,30"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

QJsonObject objectOf(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

TEST(ReachZoneOption, TheAnalysisFileNamesTheElementsThatTakeTheWater) {
  TemporaryFolder folder;
  const std::string file = folder.file("a.geojson");
  const auto run = runCli(planWithASink({"--pathline", "100,480", "--pathline", "100,520", "--pathline",
                                         "300,100", "--reach-zone", "1:2", "--analysis",
                                         file, "--summary"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonArray features = objectOf(readFile(file))["features"].toArray();
  std::vector<QJsonObject> pathlines, zones;
  for (const auto& f : features) {
    const QJsonObject properties = f.toObject()["properties"].toObject();
    if (properties["kind"] == "pathline") pathlines.push_back(properties);
    if (properties["kind"] == "captureZone") zones.push_back(f.toObject());
  }
  ASSERT_EQ(pathlines.size(), 3u);
  const struct {
    const char* reason;
    const char* key;
    int element;
    int segment;
  } ends[] = {{"lineSink", "line", 0, 0}, {"lineSink", "line", 0, 1}, {"areaSink", "area", 0, -1}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(pathlines[k]["endReason"].toString().toStdString(), ends[k].reason) << k;
    EXPECT_EQ(pathlines[k][ends[k].key].toInt(-1), ends[k].element) << k;
    EXPECT_EQ(pathlines[k]["segment"].toInt(-1), ends[k].segment) << k;
    EXPECT_TRUE(pathlines[k]["well"].isNull());
  }

  // The second segment's zone, as the summary has it.
  ASSERT_EQ(zones.size(), 1u);
  const QJsonArray reaches = objectOf(run.out)["reachZones"].toArray();
  ASSERT_EQ(reaches.size(), 1);
  const QJsonObject properties = zones[0]["properties"].toObject();
  EXPECT_TRUE(properties["well"].isNull());
  EXPECT_EQ(properties["line"].toInt(-1), 0);
  EXPECT_EQ(properties["segments"].toArray(), (QJsonArray{1, 1}));
  EXPECT_TRUE(properties["time"].isNull());
  const QJsonObject summary = reaches[0].toObject();
  EXPECT_EQ(summary["line"], properties["line"]);
  EXPECT_EQ(summary["segments"], properties["segments"]);
  EXPECT_EQ(summary["area"].toDouble(), properties["area"].toDouble());
  // Far upstream a stream tube 200 m wide (the reach's 200 m³/day over Q0), so
  // nearly the width times the 700 m to the reach within the plan.
  EXPECT_GT(properties["area"].toDouble(), 0.5 * 200.0 * 700.0);
  EXPECT_LT(properties["area"].toDouble(), 200.0 * 700.0);
  const QJsonArray ring = zones[0]["geometry"].toObject()["coordinates"].toArray()[0].toArray();
  EXPECT_EQ(ring.first(), ring.last());  // closed
  // Without zones asked for, the summary has no reachZones.
  const auto plain = runCli(planWithASink({"--pathline", "100,480", "--summary"}));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_FALSE(objectOf(plain.out).contains("reachZones"));
}

TEST(ReachZoneOption, RefusesAReachThatCannotHaveAZone) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {planWithASink({"--reach-zone", "0"}), "--reach-zone: expected LINE, LINE:SEGMENT or LINE:FIRST-LAST"},
      {planWithASink({"--reach-zone", "1:2-1"}), "--reach-zone: expected LINE, LINE:SEGMENT or LINE:FIRST-LAST"},
      {planWithASink({"--reach-zone", "2"}), "--reach-zone 2: there is no line element 2; the plan has 1"},
      {planWithASink({"--reach-zone", "1:2-3"}),
       "--reach-zone 1:2-3: line sink 1 has segments 1 to 2; the reach 2 to 3 is not among them"},
      {{"--problem", "wells", "--reach-zone", "1"},
       "--reach-zone 1: reach zones belong to the rivers, drains and line sinks of a plan with elements"},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--analysis", folder.file("a.geojson")});
    const auto run = runCli(arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.geojson"))) << c.message;
  }
}

}  // namespace
}  // namespace quorlan::cli::reach_zone_test

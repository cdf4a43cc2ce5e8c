// The analysis through the built command: the summary's new figures, the
// --analysis GeoJSON, the picture's overlay in every format, the report's budget,
// and refusals that leave no file behind.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_process.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::CliResult;
using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

QJsonObject jsonOf(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.substr(0, 200);
  return document.object();
}

void expectSuccess(const CliResult& result) {
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

double signedArea(const QJsonArray& ring) {
  double twice = 0.0;
  for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
    const QJsonArray a = ring[i].toArray(), b = ring[i + 1].toArray();
    twice += a[0].toDouble() * b[1].toDouble() - b[0].toDouble() * a[1].toDouble();
  }
  return 0.5 * twice;
}

int greenPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(0, 153, 0);
  return count;
}

class AnalysisEndToEnd : public ::testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(AnalysisEndToEnd, SummaryOfThePlanGainsTheAnalysis) {
  // Wells given in descending y come back sorted; the indices refer to that list.
  const CliResult result =
      runCli({"--summary", "--well", "800,600,-200", "--well", "200,400,200", "--pathline", "300,420",
              "--well-pathlines", "2", "--capture-zones", "--isochrones", "3650", "--flux-line",
              "500,0,500,1000", "--set", "porosity=0.3"});
  expectSuccess(result);
  const QJsonObject json = jsonOf(result.out);
  EXPECT_EQ(json["porosity"].toDouble(), 0.3);  // the shortest text of the float
  EXPECT_EQ(json["hydraulicConductivity"].toDouble(), 1.0);
  EXPECT_EQ(json["wells"].toArray()[1].toObject()["y"].toDouble(), 600.0);
  const QJsonArray pathlines = json["pathlines"].toArray();
  ASSERT_EQ(pathlines.size(), 5);  // the explicit start, then two around each well
  const QJsonObject first = pathlines[0].toObject();
  EXPECT_EQ(first["start"].toArray(), (QJsonArray{300, 420}));
  EXPECT_EQ(first["direction"].toString(), "forward");
  EXPECT_EQ(first["endReason"].toString(), "well");
  EXPECT_EQ(first["well"].toInt(), 1);
  EXPECT_GT(first["travelTime"].toDouble(), 0.0);
  EXPECT_EQ(pathlines[3].toObject()["direction"].toString(), "backward");  // around the extracting well
  EXPECT_TRUE(pathlines[3].toObject()["well"].isNull() || pathlines[3].toObject()["well"].toInt() == 0);
  EXPECT_EQ(json["stagnationPoints"].toArray().size(), 2);
  const QJsonArray zones = json["captureZones"].toArray();
  ASSERT_EQ(zones.size(), 2);
  EXPECT_EQ(zones[0].toObject()["well"].toInt(), 1);
  EXPECT_TRUE(zones[0].toObject()["time"].isNull());
  EXPECT_EQ(zones[1].toObject()["time"].toDouble(), 3650.0);
  EXPECT_LT(zones[1].toObject()["area"].toDouble(), zones[0].toObject()["area"].toDouble());
  ASSERT_EQ(json["lineFluxes"].toArray().size(), 1);
  EXPECT_GT(json["lineFluxes"].toArray()[0].toDouble(), 200.0);
  EXPECT_FALSE(json.contains("budget"));
}

TEST_F(AnalysisEndToEnd, SummaryOfASectionGainsItsBudget) {
  const CliResult result =
      runCli({"--summary", "--problem", "single", "--budget", "--water-table-pathlines", "3"});
  expectSuccess(result);
  const QJsonObject json = jsonOf(result.out);
  const QJsonObject budget = json["budget"].toObject();
  EXPECT_NEAR(budget["recharge"].toDouble(), budget["discharge"].toDouble(), 1e-4);
  EXPECT_EQ(budget["hingePoints"].toArray().size(), 1);
  EXPECT_EQ(budget["rechargeAreas"].toArray().size(), 1);
  const QJsonArray systems = budget["flowSystems"].toArray();
  ASSERT_EQ(systems.size(), 1);
  EXPECT_EQ(systems[0].toObject()["kind"].toString(), "regional");
  EXPECT_EQ(json["pathlines"].toArray().size(), 3);
  for (const QJsonValue p : json["pathlines"].toArray())
    EXPECT_EQ(p.toObject()["endReason"].toString(), "waterTable");
  EXPECT_FALSE(json.contains("captureZones"));
}

TEST_F(AnalysisEndToEnd, WithoutAnAnalysisOptionTheSummaryHasNoneOfIt) {
  const CliResult result = runCli({"--summary", "--set", "porosity=0.5"});
  expectSuccess(result);
  const QJsonObject json = jsonOf(result.out);
  EXPECT_FALSE(json.contains("porosity"));
  EXPECT_FALSE(json.contains("pathlines"));
}

TEST_F(AnalysisEndToEnd, AnalysisFileIsGeoJsonWithAFeaturePerObject) {
  const std::string path = folder.file("analysis.geojson");
  expectSuccess(runCli({"--analysis", path, "--pathline", "300,520", "--backward-pathline", "700,560",
                        "--time-markers", "500", "--capture-zones"}));
  const QJsonObject collection = jsonOf(readFile(path));
  EXPECT_EQ(collection["type"].toString(), "FeatureCollection");
  int pathlines = 0, markers = 0, zones = 0, stagnation = 0;
  for (const QJsonValue value : collection["features"].toArray()) {
    const QJsonObject feature = value.toObject();
    EXPECT_EQ(feature["type"].toString(), "Feature");
    const QJsonObject geometry = feature["geometry"].toObject();
    const QJsonObject properties = feature["properties"].toObject();
    const QString kind = properties["kind"].toString();
    const QJsonArray coordinates = geometry["coordinates"].toArray();
    if (kind == "pathline") {
      ++pathlines;
      EXPECT_EQ(geometry["type"].toString(), "LineString");
      EXPECT_EQ(properties["times"].toArray().size(), coordinates.size());
      EXPECT_EQ(properties["times"].toArray()[0].toDouble(), 0.0);
      EXPECT_EQ(properties["travelTime"].toDouble(), properties["times"].toArray().last().toDouble());
      EXPECT_EQ(properties["endPoint"].toArray(), coordinates.last().toArray());
      EXPECT_TRUE(properties.contains("well"));
      EXPECT_TRUE(properties["direction"].toString() == "forward" ||
                  properties["direction"].toString() == "backward");
    } else if (kind == "timeMarkers") {
      ++markers;
      EXPECT_EQ(geometry["type"].toString(), "MultiPoint");
      const QJsonArray times = properties["times"].toArray();
      EXPECT_EQ(times.size(), coordinates.size());
      for (qsizetype k = 0; k < times.size(); ++k) EXPECT_EQ(times[k].toDouble(), 500.0 * (k + 1));
    } else if (kind == "captureZone") {
      ++zones;
      EXPECT_EQ(geometry["type"].toString(), "Polygon");
      const QJsonArray ring = coordinates[0].toArray();
      EXPECT_EQ(ring.first(), ring.last());  // closed
      EXPECT_GT(signedArea(ring), 0.0);      // counter-clockwise
      EXPECT_NEAR(signedArea(ring), properties["area"].toDouble(), 1e-3 * properties["area"].toDouble());
      EXPECT_EQ(properties["well"].toInt(), 1);
      EXPECT_TRUE(properties["time"].isNull());
    } else if (kind == "stagnation") {
      ++stagnation;
      EXPECT_EQ(geometry["type"].toString(), "Point");
    } else {
      ADD_FAILURE() << kind.toStdString();
    }
  }
  EXPECT_EQ(pathlines, 2);
  EXPECT_EQ(markers, 2);
  EXPECT_EQ(zones, 1);
  EXPECT_EQ(stagnation, 2);
}

TEST_F(AnalysisEndToEnd, PicturesShowTheAnalysisInDarkGreen) {
  const std::vector<std::string> analysis{"--capture-zones", "--well-pathlines", "6", "--time-markers",
                                          "365"};
  for (const char* type : {"png", "bmp"}) {
    const std::string plain = folder.file(std::string("plain.") + type),
                      shown = folder.file(std::string("shown.") + type);
    expectSuccess(runCli({"--picture", plain, "--size", "600x500"}));
    std::vector<std::string> arguments{"--picture", shown, "--size", "600x500"};
    arguments.insert(arguments.end(), analysis.begin(), analysis.end());
    expectSuccess(runCli(arguments));
    EXPECT_EQ(greenPixels(QImage(QString::fromStdString(plain))), 0) << type;
    EXPECT_GT(greenPixels(QImage(QString::fromStdString(shown))), 500) << type;
  }
  for (const char* type : {"svg", "emf", "pdf"}) {
    const std::string plain = folder.file(std::string("plain.") + type),
                      shown = folder.file(std::string("shown.") + type);
    expectSuccess(runCli({"--picture", plain}));
    std::vector<std::string> arguments{"--picture", shown};
    arguments.insert(arguments.end(), analysis.begin(), analysis.end());
    expectSuccess(runCli(arguments));
    EXPECT_GT(readFile(shown).size(), readFile(plain).size()) << type;
    if (std::string(type) == "svg") {
      EXPECT_EQ(readFile(plain).find("#009900"), std::string::npos);
      EXPECT_NE(readFile(shown).find("#009900"), std::string::npos);
    }
  }
}

TEST_F(AnalysisEndToEnd, ReportEndsWithTheBudget) {
  const std::string plain = folder.file("plain.rep"), budget = folder.file("budget.rep");
  expectSuccess(runCli({"--problem", "multiple", "--report", plain}));
  expectSuccess(runCli({"--problem", "multiple", "--report", budget, "--budget"}));
  const std::string a = readFile(plain), b = readFile(budget);
  ASSERT_GT(b.size(), a.size());
  EXPECT_EQ(b.substr(0, a.size()), a);
  EXPECT_NE(b.find("FLOW BUDGET", a.size()), std::string::npos);
  EXPECT_NE(b.find("regional", a.size()), std::string::npos);
}

TEST_F(AnalysisEndToEnd, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    const char* messagePart;
  };
  const Case cases[] = {
      {{"--problem", "layered", "--capture-zones"}, "--capture-zones applies to the wells problem only"},
      {{"--water-table-pathlines", "4"}, "--water-table-pathlines applies to the sections only"},
      {{"--pathline", "2000,10"}, "the start lies outside the plan"},
      {{"--flux-line", "800,0,800,1000"}, "passes through the well at (800, 500)"},
      {{"--set", "porosity=2"}, "--set porosity: must be above 0 and at most 1, got '2'"},
      {{"--pathline", "300,500", "--time-markers", "0.0001"}, "--time-markers: an interval of 0.0001 days"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    for (const char* output : {"--analysis", "--grid", "--picture"}) {
      arguments.push_back(output);
      arguments.push_back(folder.file(std::string("out") + output + ".png"));
    }
    const CliResult result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.messagePart;
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(folder.names().empty()) << c.messagePart;
  }
}

TEST_F(AnalysisEndToEnd, HelpListsTheAnalysisOptions) {
  const CliResult result = runCli({"--help"});
  expectSuccess(result);
  for (const char* option :
       {"--pathline X,Z", "--backward-pathline", "--water-table-pathlines N", "--well-pathlines N",
        "--capture-zones", "--isochrones DAYS", "--time-markers DAYS", "--time-limit DAYS", "--budget",
        "--flux-line X1,Y1,X2,Y2", "--analysis FILE", "porosity hydraulicConductivity"})
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace quorlan::cli

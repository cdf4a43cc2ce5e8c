// The analysis through the built command: the summary's new figures, the
// --analysis GeoJSON, the picture's overlay in every format, the report's
// analysis block, the analysis a document keeps, and refusals that leave no file
// behind.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <QJsonObject>

#include "cli_process.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::CliResult;
using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

// Parse errors are reported without stopping the test: a text that does not parse, or whose top
// level is not an object, gives an empty object, and later lookups then read as 0, "" or an empty
// array. The first 200 characters of the text go into the failure message.
QJsonObject jsonOf(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.substr(0, 200);
  return document.object();
}

// Standard error must be empty as well, so even a warning from a successful run fails here. The
// ASSERT leaves only this helper, not the calling test, which goes on with whatever the run
// produced.
void expectSuccess(const CliResult& result) {
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

// The shoelace sum over consecutive pairs of points, positive for a counter-clockwise ring. The
// ring must repeat its first point at the end, since no closing edge is added here. The unit
// square (0,0), (1,0), (1,1), (0,1), (0,0) adds 0 + 1 + 1 + 0 = 2 and returns 1. An empty ring
// returns 0.
double signedArea(const QJsonArray& ring) {
  double twice = 0.0;
  for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
    const QJsonArray a = ring[i].toArray(), b = ring[i + 1].toArray();
    twice += a[0].toDouble() * b[1].toDouble() - b[0].toDouble() * a[1].toDouble();
  }
  return 0.5 * twice;
}

// Only exact matches count, so pixels blended with the background by smoothing are left out. The
// callers therefore ask for some minimum of pixels, not an exact number. An image that did not
// load has no rows and counts 0.
int pixelsOf(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
  return count;
}

// The same green that the SVG test looks for as #009900: 153 is hexadecimal 99.
int greenPixels(const QImage& image) {
  return pixelsOf(image, qRgb(0, 153, 0));
}

class AnalysisEndToEnd : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so tests that use the same file name do not
  // share this object. The checks on folder.names() rely on the folder holding nothing but what
  // their own test wrote.
  TemporaryFolder folder;
};

// One run with nearly every option for the plan, so the indices, the order and the null values in
// the summary can be checked against each other.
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
  // Sorted by ascending y, the well at y = 400 has index 0 and the one at y = 600 index 1, the
  // reverse of the command line. The "well" values below are these indices, counted from 0.
  EXPECT_EQ(json["wells"].toArray()[1].toObject()["y"].toDouble(), 600.0);
  const QJsonArray pathlines = json["pathlines"].toArray();
  // One explicit start plus 2 wells times 2 starts makes 5. Entries 1 and 2 belong to well 0 and
  // entries 3 and 4 to well 1, which is why entry 3 is the one expected to run backward.
  ASSERT_EQ(pathlines.size(), 5);  // the explicit start, then two around each well
  const QJsonObject first = pathlines[0].toObject();
  EXPECT_EQ(first["start"].toArray(), (QJsonArray{300, 420}));
  EXPECT_EQ(first["direction"].toString(), "forward");
  EXPECT_EQ(first["endReason"].toString(), "well");
  EXPECT_EQ(first["well"].toInt(), 1);
  EXPECT_GT(first["travelTime"].toDouble(), 0.0);
  EXPECT_EQ(pathlines[3].toObject()["direction"].toString(), "backward");  // around the extracting well
  // Traced backward from the extracting well, the water comes either from the injecting well,
  // index 0, or from elsewhere, in which case the well is null.
  EXPECT_TRUE(pathlines[3].toObject()["well"].isNull() || pathlines[3].toObject()["well"].toInt() == 0);
  EXPECT_EQ(json["stagnationPoints"].toArray().size(), 2);
  const QJsonArray zones = json["captureZones"].toArray();
  // Only the extracting well has zones: the steady one, whose time is null, and then one for the
  // single isochrone. What reaches the well within 3650 days is a part of what reaches it at all,
  // hence the smaller area.
  ASSERT_EQ(zones.size(), 2);
  EXPECT_EQ(zones[0].toObject()["well"].toInt(), 1);
  EXPECT_TRUE(zones[0].toObject()["time"].isNull());
  EXPECT_EQ(zones[1].toObject()["time"].toDouble(), 3650.0);
  EXPECT_LT(zones[1].toObject()["area"].toDouble(), zones[0].toObject()["area"].toDouble());
  ASSERT_EQ(json["lineFluxes"].toArray().size(), 1);
  // The line at x = 500 stands between the well that adds 200 at x = 200 and the one that takes
  // 200 at x = 800. Drawn from y = 0 to y = 1000, it counts the flow between them as positive.
  EXPECT_GT(json["lineFluxes"].toArray()[0].toDouble(), 200.0);
  EXPECT_FALSE(json.contains("budget"));
}

// The section's counterpart of the plan's test: the budget appears because it is asked for, and
// nothing of the capture zones does.
TEST_F(AnalysisEndToEnd, SummaryOfASectionGainsItsBudget) {
  const CliResult result =
      runCli({"--summary", "--problem", "single", "--budget", "--water-table-pathlines", "3"});
  expectSuccess(result);
  const QJsonObject json = jsonOf(result.out);
  const QJsonObject budget = json["budget"].toObject();
  // In steady flow as much water leaves as enters. Missing keys would read as 0 on both sides, so
  // the counts that follow are what show that the budget is really there.
  EXPECT_NEAR(budget["recharge"].toDouble(), budget["discharge"].toDouble(), 1e-4);
  // A single hinge point parts the water table into one recharge area and one discharge area,
  // which fits the single regional flow system expected below.
  EXPECT_EQ(budget["hingePoints"].toArray().size(), 1);
  EXPECT_EQ(budget["rechargeAreas"].toArray().size(), 1);
  const QJsonArray systems = budget["flowSystems"].toArray();
  ASSERT_EQ(systems.size(), 1);
  EXPECT_EQ(systems[0].toObject()["kind"].toString(), "regional");
  EXPECT_EQ(json["pathlines"].toArray().size(), 3);
  // These pathlines start at the water table and must come back to it; none may stop inside the
  // section or at another boundary.
  for (const QJsonValue p : json["pathlines"].toArray())
    EXPECT_EQ(p.toObject()["endReason"].toString(), "waterTable");
  EXPECT_FALSE(json.contains("captureZones"));
}

TEST_F(AnalysisEndToEnd, AgesGoToTheSummaryTheGridTheAnalysisFileAndTheReport) {
  const std::string grid = folder.file("g.csv"), analysisFile = folder.file("a.geojson"),
                    report = folder.file("r.rep");
  // An age without a unit is in years and one with "d" in days, so "1,365d" asks for 365.25 and
  // 365 days. Two ages this close also show that the contours are kept apart.
  const CliResult result = runCli({"--summary", "--problem", "multiple", "--age-contours", "1,365d", "--grid",
                                   grid, "--analysis", analysisFile, "--report", report});
  expectSuccess(result);
  const QJsonObject json = jsonOf(result.out);
  const QJsonObject transit = json["transitTimes"].toObject();
  const QJsonObject whole = transit["whole"].toObject();
  EXPECT_GT(whole["median"].toDouble(), whole["p05"].toDouble());
  EXPECT_GT(whole["p95"].toDouble(), whole["median"].toDouble());
  EXPECT_GT(whole["discharge"].toDouble(), 0.0);
  const QJsonArray systems = transit["flowSystems"].toArray();
  ASSERT_FALSE(systems.isEmpty());
  // The flow systems divide the whole discharge among them, so their shares must add up to it,
  // here to within a thousandth.
  double discharge = 0.0;
  for (const QJsonValue system : systems) discharge += system.toObject()["discharge"].toDouble();
  EXPECT_NEAR(discharge, whole["discharge"].toDouble(), 1e-3 * discharge);
  EXPECT_FALSE(json.contains("budget"));  // not asked for

  // The grid's age column: 0 where water enters, older below.
  const std::string table = readFile(grid);
  EXPECT_EQ(table.substr(0, table.find('\n')), "i,j,x,z,head,psi,age");
  // 51 by 51 nodes give 2601 rows, and the header makes 2602 line ends. The last row has to end
  // its line too.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 51 * 51 + 1);

  int contours = 0;
  for (const QJsonValue value : jsonOf(readFile(analysisFile))["features"].toArray()) {
    const QJsonObject properties = value.toObject()["properties"].toObject();
    // The file may hold other kinds of feature, which are passed over. How many contours each age
    // gives is left open; only their ages and that there are some is checked.
    if (properties["kind"].toString() != "ageContour") continue;
    ++contours;
    const double age = properties["age"].toDouble();
    // The age converted from years is compared with a tolerance, while the one given in days must
    // come back exactly.
    EXPECT_TRUE(std::fabs(age - 365.25) < 1e-3 || age == 365.0) << age;
  }
  EXPECT_GT(contours, 0);
  EXPECT_NE(readFile(report).find("Transit times of the discharge"), std::string::npos);
}

// Porosity by itself is accepted but does not count as asking for an analysis, so not even its own
// key appears. In the plan's summary above it is shown because other analysis options are present.
TEST_F(AnalysisEndToEnd, WithoutAnAnalysisOptionTheSummaryHasNoneOfIt) {
  const CliResult result = runCli({"--summary", "--set", "porosity=0.5"});
  expectSuccess(result);
  const QJsonObject json = jsonOf(result.out);
  EXPECT_FALSE(json.contains("porosity"));
  EXPECT_FALSE(json.contains("pathlines"));
}

// Every feature is sorted by its "kind" and checked against the geometry that belongs to it. A
// kind not known here fails the test, so a new one has to be added to this chain.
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
      // The times run parallel to the vertices, one for each, beginning with 0 at the start point.
      EXPECT_EQ(properties["times"].toArray().size(), coordinates.size());
      EXPECT_EQ(properties["times"].toArray()[0].toDouble(), 0.0);
      // Compared without a tolerance: the travel time and the end point must be the very numbers
      // of the last vertex, not values worked out separately.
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
      // The start itself carries no marker: the first stands at 500 days, the next at 1000, then
      // 1500, each at exact multiples of the interval.
      for (qsizetype k = 0; k < times.size(); ++k) EXPECT_EQ(times[k].toDouble(), 500.0 * (k + 1));
    } else if (kind == "captureZone") {
      ++zones;
      EXPECT_EQ(geometry["type"].toString(), "Polygon");
      // In a GeoJSON polygon the first ring is the outer one. It must repeat its first point and
      // run counter-clockwise, which is also what signedArea needs to return a positive area.
      const QJsonArray ring = coordinates[0].toArray();
      EXPECT_EQ(ring.first(), ring.last());  // closed
      EXPECT_GT(signedArea(ring), 0.0);      // counter-clockwise
      // The tolerance is relative, a thousandth of the stated area, because the area is recomputed
      // from the coordinates as written.
      EXPECT_NEAR(signedArea(ring), properties["area"].toDouble(), 1e-3 * properties["area"].toDouble());
      EXPECT_EQ(properties["well"].toInt(), 1);
      // No isochrones were asked for, so the only zone is the steady one, and its time is null.
      EXPECT_TRUE(properties["time"].isNull());
    } else if (kind == "stagnation") {
      ++stagnation;
      EXPECT_EQ(geometry["type"].toString(), "Point");
    } else {
      ADD_FAILURE() << kind.toStdString();
    }
  }
  EXPECT_EQ(pathlines, 2);
  // Each pathline has its markers gathered in one MultiPoint feature, so two pathlines give two of
  // these however many markers they carry.
  EXPECT_EQ(markers, 2);
  EXPECT_EQ(zones, 1);
  EXPECT_EQ(stagnation, 2);
}

// Each format is drawn once without and once with the analysis, and the two files are compared.
// Pixels can be counted in PNG and BMP, the colour can be searched for as text in SVG, and for EMF
// and PDF only the growth in size is checked.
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
    // The plain picture must hold none of this green; otherwise the count in the other picture
    // would not show that the overlay was drawn.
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

// As for the green overlay, but the second picture is also annotated, so the larger files hold the
// labels and the legend as well as the contours.
TEST_F(AnalysisEndToEnd, PicturesShowTheAgeContoursInOrangeWithTheirLabelsAndLegend) {
  const std::vector<std::string> ages{"--problem", "multiple", "--age-contours", "20,200"};
  for (const char* type : {"png", "bmp", "svg", "emf", "pdf"}) {
    const std::string plain = folder.file(std::string("plain.") + type),
                      shown = folder.file(std::string("shown.") + type);
    expectSuccess(runCli({"--problem", "multiple", "--picture", plain, "--size", "600x500"}));
    std::vector<std::string> arguments{"--picture", shown, "--size", "600x500", "--annotate"};
    arguments.insert(arguments.end(), ages.begin(), ages.end());
    expectSuccess(runCli(arguments));
    const std::string t = type;
    if (t == "png" || t == "bmp") {
      // The colour (204, 102, 0) is the #cc6600 looked for in the SVG below.
      EXPECT_EQ(pixelsOf(QImage(QString::fromStdString(plain)), qRgb(204, 102, 0)), 0) << type;
      EXPECT_GT(pixelsOf(QImage(QString::fromStdString(shown)), qRgb(204, 102, 0)), 100) << type;
    } else {
      EXPECT_GT(readFile(shown).size(), readFile(plain).size()) << type;
    }
    if (t == "svg") {
      const std::string svg = readFile(shown);
      EXPECT_NE(svg.find("#cc6600"), std::string::npos);
      // Ages given in years are labelled in days first, at 365.25 days a year: 20 years are 7305
      // days and 200 years are 73050.
      EXPECT_NE(svg.find("7305 days (20 years)"), std::string::npos);
      EXPECT_NE(svg.find("Age contours (orange), days (years): 7305 (20), 73050 (200)"), std::string::npos);
    }
  }
}

TEST_F(AnalysisEndToEnd, ReportEndsWithTheAnalysisBlock) {
  // The problem's options go to both runs and the analysis options to the second only, so the
  // analysis is all that can make the reports differ. The lines are texts expected in the added
  // block.
  struct Case {
    std::vector<std::string> problem, analysis;
    std::vector<const char*> lines;
  };
  // The report numbers the wells from 1, while the JSON counts from 0: "well 2" and the steady
  // zone of well 2 are what the summary and the GeoJSON call well 1.
  const Case cases[] = {
      {{"--problem", "multiple"},
       {"--budget", "--water-table-pathlines", "2"},
       {"Hydraulic conductivity:   1.000e+000 Meters Per Day", "Number of pathlines:          2",
        "Number of flow systems:", "regional  ", "Total recharge:"}},
      {{},
       {"--capture-zones", "--pathline", "300,420"},
       {"Number of pathlines:          1", " well 2\n", "Number of stagnation points:          2",
        "Number of capture zones:          1", "    2      steady  "}},
  };
  for (const Case& c : cases) {
    const std::string plain = folder.file("plain.rep"), analysed = folder.file("analysed.rep");
    std::vector<std::string> arguments = c.problem;
    arguments.insert(arguments.end(), {"--report", plain});
    expectSuccess(runCli(arguments));
    // The report's path is still the last argument here, so this sends the second run to its own
    // file. It has to happen before the analysis options are appended, or one of those would be
    // overwritten.
    arguments.back() = analysed;
    arguments.insert(arguments.end(), c.analysis.begin(), c.analysis.end());
    expectSuccess(runCli(arguments));
    const std::string a = readFile(plain), b = readFile(analysed);
    // The sizes must be checked first and with an ASSERT: substr throws when its start lies beyond
    // the end of the string.
    ASSERT_GT(b.size(), a.size());
    EXPECT_EQ(b.substr(0, a.size()), a);
    // The heading with its blank lines is exactly 25 characters long, so the block must follow the
    // unchanged plain report at once.
    EXPECT_EQ(b.substr(a.size(), 25), "\n\n ANALYSIS OF THE FLOW\n\n");
    // The search starts where the plain report ends, so a text that already occurs there does not
    // count.
    for (const char* line : c.lines) EXPECT_NE(b.find(line, a.size()), std::string::npos) << line;
  }
}

// A document saved with analysis options keeps them: opened again, it is analysed
// as if they were given, and the command line's starts replace the stored ones.
TEST_F(AnalysisEndToEnd, ADocumentKeepsItsAnalysis) {
  const std::string saved = folder.file("saved.qlf");
  // This run saves and reports at once, which makes its summary the reference for every later run
  // on the document.
  const CliResult first = runCli({"--pathline", "300,420", "--well-pathlines", "2", "--capture-zones",
                                  "--set", "porosity=0.3", "--save", saved, "--summary"});
  expectSuccess(first);
  const QJsonObject original = jsonOf(first.out);

  const CliResult reopened = runCli({"--open", saved, "--summary"});
  expectSuccess(reopened);
  const QJsonObject again = jsonOf(reopened.out);
  // Whole arrays are compared, every coordinate and time included, so the starts, the wells and
  // the porosity must come through the file without any loss.
  EXPECT_EQ(again["pathlines"], original["pathlines"]);
  EXPECT_EQ(again["captureZones"], original["captureZones"]);
  EXPECT_EQ(again["porosity"].toDouble(), 0.3);

  // Saved again without options: the same bytes, block and fingerprint included.
  const std::string resaved = folder.file("resaved.qlf");
  expectSuccess(runCli({"--open", saved, "--save", resaved}));
  EXPECT_EQ(readFile(resaved), readFile(saved));

  const CliResult replaced = runCli({"--open", saved, "--backward-pathline", "700,400", "--summary"});
  expectSuccess(replaced);
  const QJsonArray pathlines = jsonOf(replaced.out)["pathlines"].toArray();
  // A backward start replaces the stored forward one, so explicit starts of both directions are
  // replaced together. The count around each well and the capture zones are separate settings and
  // stay: 1 + 2 times 2 makes 5.
  ASSERT_EQ(pathlines.size(), 5);  // the new start, then the stored two around each well
  EXPECT_EQ(pathlines[0].toObject()["start"].toArray(), (QJsonArray{700, 400}));
  EXPECT_EQ(pathlines[0].toObject()["direction"].toString(), "backward");
  EXPECT_EQ(jsonOf(replaced.out)["captureZones"], original["captureZones"]);

  // A section has no place for the plan's starts and zones: they are left out of
  // the run and kept in the document.
  const std::string section = folder.file("section.qlf");
  const CliResult other = runCli({"--open", saved, "--problem", "single", "--summary", "--save", section});
  expectSuccess(other);
  EXPECT_FALSE(jsonOf(other.out).contains("pathlines"));
  // Back on the plan without any analysis option, the full set of pathlines returns, which it can
  // only do from what the section's document kept.
  const CliResult back = runCli({"--open", section, "--problem", "wells", "--summary"});
  expectSuccess(back);
  EXPECT_EQ(jsonOf(back.out)["pathlines"], original["pathlines"]);
}

TEST_F(AnalysisEndToEnd, AStoredAnalysisThatCannotRunNamesTheDocument) {
  const std::string saved = folder.file("wells.qlf");
  // With the two default wells this makes 20000 pathlines, which is accepted. The count is stored
  // per well, so it is the number of wells in the next run that decides whether it still fits.
  expectSuccess(runCli({"--well-pathlines", "10000", "--save", saved}));
  // Thirty wells would make 300000 pathlines from the stored count.
  std::vector<std::string> arguments{"--open", saved, "--summary"};
  // The wells stand 30 apart along y = 500, from x = 10 to x = 880, so no two coincide.
  for (int w = 0; w < 30; ++w)
    arguments.insert(arguments.end(), {"--well", std::to_string(30 * w + 10) + ",500,-10"});
  const CliResult result = runCli(arguments);
  EXPECT_EQ(result.exitCode, 2);
  // The option was not on this command line, so the message has to say which document it came
  // from.
  EXPECT_NE(result.err.find("\"" + saved + "\" holds an analysis that does not fit: --well-pathlines 10000"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, "");
}

TEST_F(AnalysisEndToEnd, ADocumentsStoredStartsCountTowardsTheMarkerLimit) {
  const std::string saved = folder.file("wells.qlf");
  // 600 starts around each of two wells make 1200 pathlines. Up to 3650 days, a marker every 365
  // days gives at most 10 on each, 12000 in all, far below the limit.
  expectSuccess(runCli({"--well-pathlines", "600", "--time-markers", "365", "--time-limit", "3650",
                        "--analysis", folder.file("a.geojson"), "--save", saved}));
  // Without its time limit the stored starts may carry ten thousand markers each.
  const std::string output = folder.file("again.geojson");
  // Only the time limit is new; the starts and the interval come from the document. At ten
  // thousand markers each, 1200 pathlines could hold 12000000, more than the 10000000 one analysis
  // may hold.
  const CliResult result = runCli({"--open", saved, "--time-limit", "1e9", "--analysis", output});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("starts 1200 pathlines with a time marker every 365 days"), std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(output));
}

// The transit-time figure alone: its own file, the flow systems' colours, no
// other output; refused for the plan.
TEST_F(AnalysisEndToEnd, TheAgesPictureIsTheTransitTimeFigure) {
  const std::string png = folder.file("ages.png"), svg = folder.file("ages.svg");
  expectSuccess(runCli({"--problem", "multiple", "--ages-picture", png}));
  const QImage image(QString::fromStdString(png));
  // The size the figure takes when no --size is given.
  EXPECT_EQ(image.size(), QSize(1200, 1000));
  EXPECT_GT(pixelsOf(image, qRgb(0, 102, 204)), 100);  // the first flow system's curves
  // Checked before the SVG is written, while the PNG should be the only file in the folder.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"ages.png"});
  expectSuccess(runCli({"--problem", "multiple", "--ages-picture", svg, "--summary"}));
  const std::string text = readFile(svg);
  EXPECT_NE(text.find("Transit times of the discharge"), std::string::npos);
  EXPECT_NE(text.find("QUORLAN transit times"), std::string::npos);
  EXPECT_NE(text.find("Flow system 1 (local)"), std::string::npos);

  // The wells problem is the plan, which has no transit times to draw; the refusal must come
  // before the file is created.
  const CliResult refused = runCli({"--problem", "wells", "--ages-picture", folder.file("plan.png")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--ages-picture applies to the sections only"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(folder.file("plan.png")));
}

TEST_F(AnalysisEndToEnd, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    const char* messagePart;
  };
  // The last case is 10000 starts around each of the two default wells, 20000 pathlines, at ten
  // thousand markers each: 200000000.
  const Case cases[] = {
      {{"--problem", "layered", "--capture-zones"}, "--capture-zones applies to the wells problem only"},
      {{"--water-table-pathlines", "4"}, "--water-table-pathlines applies to the sections only"},
      {{"--pathline", "2000,10"}, "the start lies outside the plan"},
      {{"--flux-line", "800,0,800,1000"}, "passes through the well at (800, 500)"},
      {{"--set", "porosity=2"}, "--set porosity: must be above 0 and at most 1, got '2'"},
      {{"--pathline", "300,500", "--time-markers", "0.0001"}, "--time-markers: an interval of 0.0001 days"},
      // Refused from the options alone, before anything is calculated or traced.
      {{"--well-pathlines", "10000", "--time-markers", "5"},
       "starts 20000 pathlines with a time marker every 5 days up to 3.6525e+008 days: up to 200000000 "
       "markers, more than the 10000000 one analysis may hold"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // All three outputs are asked for in every case, so a refusal that came only after one of them
    // had been written would leave a file behind and fail.
    for (const char* output : {"--analysis", "--grid", "--picture"}) {
      arguments.push_back(output);
      arguments.push_back(folder.file(std::string("out") + output + ".png"));
    }
    const CliResult result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.messagePart;
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    // The first line end must be the last character, so the refusal is a single line. An empty
    // text would also satisfy this comparison, but the check before it rules that out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(folder.names().empty()) << c.messagePart;
  }
}

// The texts are searched for literally, so the names of the placeholders and the spacing count.
// The last entry also fixes the order in which the two settings are listed.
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

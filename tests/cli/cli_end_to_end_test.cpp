// The built command run as a user's script runs it: exit status, standard output
// and error, and the files it leaves.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <set>
#include <sstream>

#include "cli_process.h"
#include "model/document_file.h"
#include "output/report.h"
#include "plot/geojson_contours.h"
#include "solvers/calculate.h"
#include "solvers/window_evaluation.h"
#include "support/document_metadata.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::CliResult;
using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;
using testing::writeFile;

// Also used for GeoJSON files. A parse error is recorded but does not stop the test: the result is
// then an empty object, whose values read as 0, empty or undefined in the checks that follow.
QJsonObject summaryJsonOf(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.object();
}

// A warning on standard error counts as a failure too, even when the exit status is 0.
void expectCleanExit(const CliResult& result) {
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

// Starts at the highest byte, at + 3, and shifts down to the lowest: 36 04 00 00 gives 0x436,
// which is 1078. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over
// the other bits, and at() throws on a file that is too short instead of reading past its end.
uint32_t littleEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
  return value;
}

// The same with the highest byte first, as PNG stores its numbers: 00 00 04 B0 gives 1200.
uint32_t bigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
  return value;
}

// A newline at the end of the text adds no empty last line, so the size is the number of lines
// written, which the grid checks count on.
std::vector<std::string> textLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// GoogleTest builds a new fixture object for each test, so each one starts with a folder of its
// own and the files of one test cannot satisfy another.
class CliEndToEndTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(CliEndToEndTest, SummaryOfTheStartProblem) {
  // With no problem named, the run calculates the start state, which is problem type 3 with two
  // wells.
  const CliResult result = runCli({"--summary"});
  expectCleanExit(result);
  const QJsonObject json = summaryJsonOf(result.out);
  EXPECT_EQ(json["problemType"].toInt(), 3);
  EXPECT_EQ(json["resultNx"].toInt(), 51);
  // One row more than the 51 that NoCalculateShowsTheStartValues finds, and 80 head levels below
  // against 40 there, so these figures also prove that a calculation took place.
  EXPECT_EQ(json["resultNz"].toInt(), 52);
  EXPECT_EQ(json["psiBandEnd"].toArray(), (QJsonArray{25, 52}));
  EXPECT_EQ(json["headLevelCount"].toInt(), 80);
  EXPECT_EQ(json["psiLevelCount"].toInt(), 21);
  EXPECT_EQ(json["headLevels"].toArray().size(), 80);
  EXPECT_EQ(json["wells"].toArray().size(), 2);
  // The time differs from run to run, so only its type and sign can be checked.
  EXPECT_TRUE(json["calculateMs"].isDouble());
  EXPECT_GE(json["calculateMs"].toDouble(), 0.0);
}

TEST_F(CliEndToEndTest, SummaryMatchesTheCalculationInProcess) {
  // The same problem calculated here: every figure of the summary must agree.
  ProblemState state;
  // Type 0 is what --problem single selects, as the cases of CliProblemTest show; the two must
  // stay in step or different problems are compared.
  state.problem.problemType = 0;
  ASSERT_FALSE(calculate(state));
  const QJsonObject json = summaryJsonOf(runCli({"--problem", "single", "--summary"}).out);
  // JSON numbers are read as doubles, while the state holds floats. Casting back and comparing
  // exactly demands that the summary prints enough digits to restore the same float.
  EXPECT_EQ(static_cast<float>(json["headMin"].toDouble()), state.result.headMin);
  EXPECT_EQ(static_cast<float>(json["headMax"].toDouble()), state.result.headMax);
  EXPECT_EQ(static_cast<float>(json["psiMin"].toDouble()), state.result.psiMin);
  EXPECT_EQ(static_cast<float>(json["psiMax"].toDouble()), state.result.psiMax);
  EXPECT_EQ(static_cast<float>(json["headInterval"].toDouble()), state.levels.headInterval);
  EXPECT_EQ(json["headLevelCount"].toInt(), state.levels.headLevelCount);
  EXPECT_EQ(json["psiLevelCount"].toInt(), state.levels.psiLevelCount);
  EXPECT_EQ(json["levelCount"].toInt(), state.levels.levelCount);
  EXPECT_EQ(static_cast<float>(json["headLevels"].toArray()[0].toDouble()), state.levels.headLevels[0]);
  EXPECT_EQ(static_cast<float>(json["psiContourMax"].toDouble()), state.levels.psiContourMax);
}

// Arguments for one run and the figures its summary must show. Types 0 and 1 share the level
// counts 92 and 9, so only problemType tells those two apart.
struct ProblemCase {
  std::vector<std::string> arguments;
  int problemType;
  int headLevelCount;
  int psiLevelCount;
};

class CliProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(CliProblemTest, EachProblemByNameAndNumber) {
  const ProblemCase& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  arguments.push_back("--summary");
  const CliResult result = runCli(arguments);
  expectCleanExit(result);
  const QJsonObject json = summaryJsonOf(result.out);
  EXPECT_EQ(json["problemType"].toInt(), c.problemType);
  EXPECT_EQ(json["headLevelCount"].toInt(), c.headLevelCount);
  EXPECT_EQ(json["psiLevelCount"].toInt(), c.psiLevelCount);
}

// Type 0 is asked for by name and by number, and the last case joins option and value with an
// equals sign, so these spellings must be read alike.
INSTANTIATE_TEST_SUITE_P(Problems, CliProblemTest,
                         ::testing::Values(ProblemCase{{"--problem", "single"}, 0, 92, 9},
                                           ProblemCase{{"--problem", "0"}, 0, 92, 9},
                                           ProblemCase{{"--problem", "multiple"}, 1, 92, 9},
                                           ProblemCase{{"--problem", "layered"}, 2, 66, 35},
                                           ProblemCase{{"--problem=wells"}, 3, 80, 21}));

TEST_F(CliEndToEndTest, SetWellSegmentAndGridSizeReachTheCalculation) {
  const CliResult result = runCli({"--problem", "single", "--set", "nx=101", "--set", "nz=21", "--set",
                                   "domainLength=400", "--summary", "--grid", folder.file("g.csv")});
  expectCleanExit(result);
  const QJsonObject json = summaryJsonOf(result.out);
  EXPECT_EQ(json["nx"].toInt(), 101);
  EXPECT_EQ(json["resultNx"].toInt(), 101);
  EXPECT_EQ(json["resultNz"].toInt(), 21);
  const std::vector<std::string> lines = textLinesOf(readFile(folder.file("g.csv")));
  // One header line and one line for each grid point: 1 + 101 * 21 = 2122.
  ASSERT_EQ(lines.size(), 1u + 101u * 21u);
  EXPECT_EQ(lines[0], "i,j,x,z,head,psi");
  // The indices start at 0, so the last point of a 101 by 21 grid is 100,20. The 11 characters
  // compared end with the comma after 400, which rules out a longer number such as 400.5.
  EXPECT_EQ(lines.back().substr(0, 11), "100,20,400,");  // last column at the new length

  const QJsonObject wells = summaryJsonOf(
      runCli({"--well", "100,500,50", "--well", "900,500,-50", "--well", "500,200,10", "--summary"}).out);
  // Three, not five: wells given as options replace the two of the start problem instead of
  // joining them.
  EXPECT_EQ(wells["wells"].toArray().size(), 3);
  EXPECT_GT(wells["resultNz"].toInt(), 51);  // rows inserted beside the wells

  const QJsonObject none = summaryJsonOf(runCli({"--no-wells", "--summary"}).out);
  EXPECT_TRUE(none["wells"].toArray().isEmpty());

  // The two segments only have to move headMax away from the value of the plain layered run, which
  // shows that they reach the calculation.
  const QJsonObject segments = summaryJsonOf(
      runCli({"--problem", "layered", "--segment", "100,0.2", "--segment", "200,-0.2", "--summary"}).out);
  const QJsonObject oneSegment = summaryJsonOf(runCli({"--problem", "layered", "--summary"}).out);
  EXPECT_NE(segments["headMax"].toDouble(), oneSegment["headMax"].toDouble());
}

// The grids are compared as text, byte for byte, so the split of the work among threads may not
// change even a last printed digit. The third run leaves the thread count to the command.
TEST_F(CliEndToEndTest, ThreadCountsGiveTheSameGrid) {
  ASSERT_EQ(runCli({"--problem", "multiple", "--threads", "1", "--grid", folder.file("one.csv")}).exitCode,
            0);
  ASSERT_EQ(runCli({"--problem", "multiple", "--threads", "7", "--grid", folder.file("seven.csv")}).exitCode,
            0);
  ASSERT_EQ(runCli({"--problem", "multiple", "--grid", folder.file("all.csv")}).exitCode, 0);
  EXPECT_EQ(readFile(folder.file("one.csv")), readFile(folder.file("seven.csv")));
  EXPECT_EQ(readFile(folder.file("one.csv")), readFile(folder.file("all.csv")));
}

// The expected text comes from the same writers, called here on a state calculated in this
// process. Byte equality also means that neither file may hold anything that varies between runs,
// such as a time of writing.
TEST_F(CliEndToEndTest, SaveAndReportHoldTheCalculatedState) {
  ProblemState state;
  state.problem.problemType = 1;
  ASSERT_FALSE(calculate(state));
  std::ostringstream document;
  writeDocument(state, document);
  std::ostringstream report;
  writeReport(state, report);

  expectCleanExit(
      runCli({"--problem", "multiple", "--save", folder.file("a.qlf"), "--report", folder.file("a.rep")}));
  EXPECT_EQ(readFile(folder.file("a.qlf")), document.str());
  EXPECT_EQ(readFile(folder.file("a.rep")), report.str());
}

TEST_F(CliEndToEndTest, OpenedDocumentIsShownAsStoredWithNoCalculate) {
  const std::string saved = folder.file("a.qlf");
  // nx=31 differs from the default of 51, so the checks below can tell a grid read from the
  // document from one of the start state.
  const CliResult first = runCli({"--problem", "multiple", "--set", "nx=31", "--summary", "--save", saved});
  expectCleanExit(first);
  const CliResult reopened =
      runCli({"--open", saved, "--no-calculate", "--summary", "--grid", folder.file("g.csv")});
  expectCleanExit(reopened);
  QJsonObject a = summaryJsonOf(first.out);
  QJsonObject b = summaryJsonOf(reopened.out);
  // A key that is absent would read as undefined, not null, so the summary must still carry
  // calculateMs when nothing was calculated.
  EXPECT_TRUE(b["calculateMs"].isNull());
  // The time is a number in the first run and null in the second; with it removed, the two
  // summaries must agree in full.
  a.remove("calculateMs");
  b.remove("calculateMs");
  EXPECT_EQ(a, b);
  // The stored size is used: a header and 31 * 51 points, 1582 lines.
  EXPECT_EQ(textLinesOf(readFile(folder.file("g.csv"))).size(), 1u + 31u * 51u);

  // Opening comes first whatever the order: the --set after it still holds.
  const QJsonObject changed = summaryJsonOf(runCli({"--set", "nx=21", "--open", saved, "--summary"}).out);
  // 21 from the option wins over the 31 in the document, while the problem type, which no option
  // sets, comes from the document.
  EXPECT_EQ(changed["nx"].toInt(), 21);
  EXPECT_EQ(changed["problemType"].toInt(), 1);
}

TEST_F(CliEndToEndTest, NoCalculateShowsTheStartValues) {
  const CliResult result = runCli({"--no-calculate", "--summary"});
  expectCleanExit(result);
  const QJsonObject json = summaryJsonOf(result.out);
  EXPECT_EQ(json["headLevelCount"].toInt(), 40);
  EXPECT_EQ(json["headMax"].toDouble(), 0.0);
  EXPECT_EQ(json["resultNz"].toInt(), 51);
  EXPECT_TRUE(json["calculateMs"].isNull());
}

TEST_F(CliEndToEndTest, EmptyDocumentOpensAndChangesNothing) {
  writeFile(folder.file("empty.qlf"), "");
  const CliResult result = runCli({"--open", folder.file("empty.qlf"), "--no-calculate", "--summary"});
  expectCleanExit(result);
  // Type 3 is that of the start state, so an empty file counts as a valid document that leaves the
  // state alone.
  EXPECT_EQ(summaryJsonOf(result.out)["problemType"].toInt(), 3);
}

struct PictureCase {
  const char* name;
  // Also decides which size the test expects: with extra arguments the picture must be 640 by 480,
  // without them 1200 by 1000. A case with other options would need that rule changed.
  std::vector<std::string> extra;
};

// Parameterised tests need a fixture derived from TestWithParam, so this one has a folder of its
// own instead of sharing CliEndToEndTest.
class CliPictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  TemporaryFolder folder;
};

TEST_P(CliPictureTest, WritesThePictureWithoutADisplay) {
  const std::string path = folder.file(GetParam().name);
  std::vector<std::string> arguments{"--picture", path};
  arguments.insert(arguments.end(), GetParam().extra.begin(), GetParam().extra.end());
  // No display and no platform chosen: the command must still draw.
  expectCleanExit(runCli(arguments, {}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}));
  const std::string bytes = readFile(path);
  ASSERT_GT(bytes.size(), 64u);
  const std::string name = GetParam().name;
  // Relies on --size 640x480 being the sole extra used in the cases below.
  const bool small = !GetParam().extra.empty();
  if (name.ends_with(".png")) {
    // Byte 0 of the PNG signature is not a letter, so the comparison starts at byte 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The signature takes 8 bytes and the length and type of the first chunk 4 each, which puts
    // the width at 16 and the height at 20.
    EXPECT_EQ(bigEndian32(bytes, 16), small ? 640u : 1200u);
    EXPECT_EQ(bigEndian32(bytes, 20), small ? 480u : 1000u);
  } else if (name.ends_with(".svg")) {
    EXPECT_NE(bytes.find("<svg"), std::string::npos);
  } else if (name.ends_with(".pdf")) {
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  } else if (name.ends_with(".bmp")) {
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Where the pixels begin: 14 bytes of file header, 40 of info header and 256 palette entries
    // of 4 bytes make 1078.
    EXPECT_EQ(littleEndian32(bytes, 10), 1078u);
    // One byte per pixel, and no padding because a row of 640 bytes is already a multiple of 4.
    // Another width in the cases could add up to 3 bytes to each row.
    EXPECT_EQ(bytes.size(), 1078u + 640u * 480u);
    EXPECT_EQ(littleEndian32(bytes, 18), 640u);
    EXPECT_EQ(littleEndian32(bytes, 22), 480u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 8u);  // bits per pixel
  } else if (name.ends_with(".emf")) {
    EXPECT_EQ(littleEndian32(bytes, 0), 1u);  // the header record
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    // The EMF header stores the size of the whole file at byte 48, so a file cut short or a header
    // not updated after the last record fails here.
    EXPECT_EQ(littleEndian32(bytes, 48), bytes.size());
  }
  // The picture must be alone in the folder, with no intermediate file left beside it.
  EXPECT_EQ(folder.names(), std::vector<std::string>{name});
}

// The format follows from the file name alone; no option names it.
INSTANTIATE_TEST_SUITE_P(Formats, CliPictureTest,
                         ::testing::Values(PictureCase{"net.png", {}},
                                           PictureCase{"small.png", {"--size", "640x480"}},
                                           PictureCase{"net.svg", {}}, PictureCase{"net.pdf", {}},
                                           PictureCase{"net.bmp", {"--size", "640x480"}},
                                           PictureCase{"NET.PNG", {}}, PictureCase{"net.emf", {}}));

// Pixels of the contour colours in a picture file.
struct ContourPixels {
  int blue = 0;
  int red = 0;
};

// Counts exact matches only, so a pixel blended with its neighbour, as smoothing produces, is not
// counted. An unreadable file would give two zeros, which some callers expect, so the null check
// is what makes such a failure visible.
ContourPixels contourPixelsOf(const std::string& path) {
  QImage image(QString::fromStdString(path));
  EXPECT_FALSE(image.isNull()) << path;
  ContourPixels count;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == qRgb(0, 0, 255)) ++count.blue;
      if (pixel == qRgb(255, 0, 0)) ++count.red;
    }
  return count;
}

TEST_F(CliEndToEndTest, PicturesShowResultsOnlyWhileTheyBelongToTheParameters) {
  const std::string saved = folder.file("a.qlf");
  // Picture and document come from one run, and the later pictures use the same size, so that
  // reopening the document can be compared byte for byte.
  expectCleanExit(runCli({"--save", saved, "--picture", folder.file("calculated.png"), "--size", "300x250"}));
  const ContourPixels calculated = contourPixelsOf(folder.file("calculated.png"));
  EXPECT_GT(calculated.blue, 0);
  EXPECT_GT(calculated.red, 0);

  // The stored flow net is drawn as it was saved.
  expectCleanExit(runCli(
      {"--open", saved, "--no-calculate", "--picture", folder.file("reopened.png"), "--size", "300x250"}));
  EXPECT_EQ(readFile(folder.file("reopened.png")), readFile(folder.file("calculated.png")));

  // Changed parameters without a calculation: the old contours are not drawn,
  // while a changed display scale keeps them.
  expectCleanExit(runCli({"--open", saved, "--set", "flowAngle=30", "--no-calculate", "--picture",
                        folder.file("changed.png"), "--size", "300x250"}));
  // Zero here means that the stored contours were left out, since the same document drew both
  // colours when opened unchanged.
  const ContourPixels changed = contourPixelsOf(folder.file("changed.png"));
  EXPECT_EQ(changed.blue, 0);
  EXPECT_EQ(changed.red, 0);
  // The scale affects the display only, so the stored results still belong to the parameters and
  // stay in the picture.
  expectCleanExit(runCli({"--open", saved, "--set", "yDisplayScale=0.5", "--no-calculate", "--picture",
                        folder.file("scaled.png"), "--size", "300x250"}));
  EXPECT_GT(contourPixelsOf(folder.file("scaled.png")).blue, 0);

  // The start state before any calculation has nothing to draw.
  expectCleanExit(runCli({"--no-calculate", "--picture", folder.file("start.png"), "--size", "300x250"}));
  EXPECT_EQ(contourPixelsOf(folder.file("start.png")).blue, 0);
}

TEST_F(CliEndToEndTest, SvgAndPdfAreTitledWithTheOpenedDocumentsName) {
  const std::string saved = folder.file("Case.v2.qlf");
  expectCleanExit(runCli({"--save", saved, "--picture", folder.file("start.svg")}));
  // Chooses the reader by extension; any name that does not end in .svg is read as PDF.
  const auto metadataOf = [&](const std::string& file) {
    const QByteArray bytes = QByteArray::fromStdString(readFile(folder.file(file)));
    return file.ends_with(".svg") ? fixtures::svgMetadata(bytes) : fixtures::pdfMetadata(bytes);
  };
  // That run saved Case.v2.qlf but opened nothing, and the title follows the opened document, not
  // the saved one.
  EXPECT_EQ(metadataOf("start.svg").title, "Untitled");
  for (const char* file : {"opened.svg", "opened.pdf"}) {
    // Adds the file name to failures inside the loop, which would otherwise look the same for both
    // formats.
    SCOPED_TRACE(file);
    expectCleanExit(runCli({"--open", saved, "--no-calculate", "--picture", folder.file(file)}));
    const fixtures::DocumentMetadata metadata = metadataOf(file);
    EXPECT_EQ(metadata.title, "Case.v2");
    EXPECT_EQ(metadata.description, "QUORLAN flow net");
  }
  // The reader returns a second title for PDF files, which must agree with the first.
  EXPECT_EQ(metadataOf("opened.pdf").informationTitle, "Case.v2");
}

TEST_F(CliEndToEndTest, ContoursAreGeoJsonLineStrings) {
  expectCleanExit(runCli({"--problem", "layered", "--contours", folder.file("c.geojson")}));
  const QJsonObject json = summaryJsonOf(readFile(folder.file("c.geojson")));
  EXPECT_EQ(json["type"].toString(), "FeatureCollection");
  const QJsonArray features = json["features"].toArray();
  // Stops the test on an empty list, where the loop below would check nothing.
  ASSERT_FALSE(features.isEmpty());
  // Both kinds of contour must turn up somewhere in the file; the order of the features does not
  // matter.
  bool head = false;
  bool psi = false;
  for (const QJsonValue& feature : features) {
    const QJsonObject properties = feature.toObject()["properties"].toObject();
    head = head || properties["field"].toString() == "head";
    psi = psi || properties["field"].toString() == "psi";
    EXPECT_EQ(feature.toObject()["geometry"].toObject()["type"].toString(), "LineString");
  }
  EXPECT_TRUE(head);
  EXPECT_TRUE(psi);
}

// Counts distinct colours. The mask drops the alpha byte, so pixels that differ only in opacity
// count as one colour.
size_t colourCount(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) & 0xffffff);
  return seen.size();
}

// The picture options change the picture, the saved document and the contours;
// the document keeps them for the next run, and a run that asks for none of them
// draws exactly what it always did.
TEST_F(CliEndToEndTest, PictureOptionsDrawAndKeepTheirChoices) {
  const std::string plain = folder.file("plain.png"), annotated = folder.file("annotated.png");
  expectCleanExit(runCli({"--problem", "layered", "--picture", plain}));
  expectCleanExit(runCli({"--problem", "layered", "--annotate", "--equal-discharge", "--smooth", "--picture",
                        annotated, "--save", folder.file("a.qlf"), "--contours", folder.file("c.geojson")}));
  // Unsmoothed drawing uses a handful of flat colours, while smoothed edges blend them into many
  // shades. The limits 6 and 50 lie far enough apart to tell the two without fixing exact numbers.
  EXPECT_LE(colourCount(QImage(QString::fromStdString(plain))), 6u);
  EXPECT_GT(colourCount(QImage(QString::fromStdString(annotated))), 50u);

  ProblemState saved;
  ASSERT_EQ(openDocumentFile(folder.file("a.qlf"), saved), std::nullopt);
  // Built with showAll instead of a list of flags, so the comparison covers whatever --annotate is
  // expected to switch on.
  AnnotationSettings all;
  all.showAll();
  EXPECT_EQ(saved.display.annotations, all);  // --smooth is for the PNG only
  EXPECT_TRUE(saved.display.equalDischarge);
  const QJsonArray features = summaryJsonOf(readFile(folder.file("c.geojson")))["features"].toArray();
  ASSERT_FALSE(features.isEmpty());
  for (const QJsonValue& feature : features) {
    const QString field = feature.toObject()["properties"].toObject()["field"].toString();
    // With --equal-discharge the psi contours give way to discharge ones, so a feature with the
    // field psi fails here.
    EXPECT_TRUE(field == "head" || field == "discharge") << field.toStdString();
  }

  // The document's choices draw again without the options.
  const std::string again = folder.file("again.png");
  // Without a calculation and without options, a difference from the plain picture can only come
  // from what the document holds.
  expectCleanExit(runCli({"--open", folder.file("a.qlf"), "--picture", again, "--no-calculate"}));
  EXPECT_NE(readFile(again), readFile(plain));
}

// The transformed section draws an anisotropic section deeper (here sqrt(10)
// times), and the document keeps the choice; the contours stay the true ones.
TEST_F(CliEndToEndTest, TransformedSectionDrawsDeeperAndIsKept) {
  // The factor in the comment above follows from the last two numbers of the layer: 10 / 1 = 10,
  // and the depth is stretched by its square root, about 3.16.
  const std::vector<std::string> section{"--problem", "section", "--layer", "20,10,1", "--set", "domainLength=200"};
  // Writes picture, contours and document under one tag, so that two runs differ only in the extra
  // arguments and can be compared file by file.
  const auto run = [&](const std::string& tag, std::vector<std::string> extra) {
    std::vector<std::string> arguments = section;
    arguments.insert(arguments.end(), {"--picture", folder.file(tag + ".svg"), "--contours",
                                       folder.file(tag + ".geojson"), "--save", folder.file(tag + ".qlf")});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    expectCleanExit(runCli(arguments));
  };
  run("true", {});
  run("transformed", {"--transformed-section"});
  // The picture must change while the contour file stays identical: the stretching belongs to the
  // drawing, not to the coordinates written out.
  EXPECT_NE(readFile(folder.file("transformed.svg")), readFile(folder.file("true.svg")));
  EXPECT_EQ(readFile(folder.file("transformed.geojson")), readFile(folder.file("true.geojson")));
  ProblemState kept, plain;
  ASSERT_EQ(openDocumentFile(folder.file("transformed.qlf"), kept), std::nullopt);
  ASSERT_EQ(openDocumentFile(folder.file("true.qlf"), plain), std::nullopt);
  EXPECT_TRUE(kept.problem.general.transformed);
  EXPECT_FALSE(plain.problem.general.transformed);
  // Its results are those of the true section.
  EXPECT_EQ(kept.result.headGrid, plain.result.headGrid);
  // Reopened without the option, it draws transformed again (the title names the document).
  const std::string again = folder.file("again.svg");
  expectCleanExit(runCli({"--open", folder.file("transformed.qlf"), "--no-calculate", "--picture", again}));
  // Cuts the text from the opening title tag up to the closing one and returns the SVG unchanged
  // if either is missing. It is needed because the first picture was drawn with no document opened
  // and the second after opening transformed.qlf, so their titles differ.
  const auto untitled = [](std::string svg) {
    const size_t from = svg.find("<title>"), to = svg.find("</title>");
    return from < to && to != std::string::npos ? svg.erase(from, to - from) : svg;
  };
  EXPECT_EQ(untitled(readFile(again)), untitled(readFile(folder.file("transformed.svg"))));
}

TEST_F(CliEndToEndTest, ViewDrawsThePictureAndContoursOfTheRectangleAndChangesNothingElse) {
  // Each run writes all three kinds of output, which lets the checks show which of them --view
  // affects.
  const auto run = [&](const std::string& tag, std::vector<std::string> extra) {
    std::vector<std::string> arguments{"--picture",  folder.file(tag + ".png"),
                                       "--contours", folder.file(tag + ".geojson"),
                                       "--grid",     folder.file(tag + ".csv")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    expectCleanExit(runCli(arguments));
  };
  run("whole", {});
  // The order is x from, x to, y from, y to: x 150 to 250 and y 450 to 550, as the bounds checked
  // at the end confirm.
  run("zoomed", {"--view", "150,250,450,550"});
  run("widened", {"--view", "-500,3000,-1,1001"});  // takes in the whole domain

  // The grid file ignores the view and keeps the points of the whole domain.
  EXPECT_EQ(readFile(folder.file("zoomed.csv")), readFile(folder.file("whole.csv")));
  EXPECT_NE(readFile(folder.file("zoomed.png")), readFile(folder.file("whole.png")));
  // A view larger than the domain must give the very bytes of a run without one, so it is cut to
  // the domain and not drawn with a margin.
  EXPECT_EQ(readFile(folder.file("widened.png")), readFile(folder.file("whole.png")));
  EXPECT_EQ(readFile(folder.file("widened.geojson")), readFile(folder.file("whole.geojson")));

  // The contours are those of the window evaluated anew.
  ProblemState state;
  ASSERT_FALSE(calculate(state));
  // Repeats in this process what the command should do: calculate the whole problem first, then
  // evaluate the rectangle from that state. The writer gets both the new state and the window.
  const auto window = evaluateWindow(state, WorldRect{150, 250, 450, 550});
  ASSERT_TRUE(window);
  std::ostringstream expected;
  writeContoursGeoJson(window->state, expected, &window->window);
  EXPECT_EQ(readFile(folder.file("zoomed.geojson")), expected.str());
  for (const QJsonValue& feature : summaryJsonOf(expected.str())["features"].toArray())
    for (const QJsonValue& point : feature.toObject()["geometry"].toObject()["coordinates"].toArray()) {
      const double x = point.toArray()[0].toDouble(), y = point.toArray()[1].toDouble();
      // The bounds are inclusive because a contour may end exactly on the edge of the window.
      EXPECT_TRUE(x >= 150.0 && x <= 250.0 && y >= 450.0 && y <= 550.0) << x << ", " << y;
    }
}

TEST_F(CliEndToEndTest, HelpPrintsUsage) {
  const CliResult result = runCli({"--help"});
  expectCleanExit(result);
  // Usage belongs on standard output; expectCleanExit has already required standard error to be
  // empty and the status to be 0.
  EXPECT_NE(result.out.find("Usage: quorlan-cli"), std::string::npos);
}

// Arguments that must make a run fail, and a fragment that its error line must contain. A fragment
// is enough because some messages include the path of the temporary folder.
struct FailureCase {
  std::vector<std::string> arguments;  // "@" stands for the test's folder
  const char* messagePart;
};

// Names a case by its arguments in test listings and failures.
void PrintTo(const FailureCase& c, std::ostream* os) {
  for (size_t i = 0; i < c.arguments.size(); ++i) *os << (i > 0 ? " " : "") << c.arguments[i];
}

class CliFailureTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  TemporaryFolder folder;
};

// Every failure: status 2, one line on standard error, nothing on standard output,
// and no output file written or changed, even those that could have been.
TEST_P(CliFailureTest, FailsWithOneLineAndWritesNothing) {
  // An existing output with known content, so that a run which overwrites it before failing is
  // caught.
  writeFile(folder.file("old.csv"), "old grid");
  // The hex escape ends at h, which is not a hex digit. A word starting with a to f would be taken
  // into the escape and change the first byte.
  writeFile(folder.file("garbage.qlf"), "\x05hello");
  std::filesystem::create_directory(folder.file("dir"));
  std::vector<std::string> arguments;
  // Takes a copy, since the parameter is const, and replaces only the first @ in an argument.
  for (std::string argument : GetParam().arguments) {
    if (const size_t at = argument.find('@'); at != std::string::npos)
      argument.replace(at, 1, folder.path().string());
    arguments.push_back(argument);
  }
  // Adds outputs that could be written on their own, one over an existing file and one new, so
  // each case also shows that its error holds them back. They include neither --picture nor
  // --contours, which the last case depends on.
  arguments.insert(arguments.end(),
                   {"--summary", "--grid", folder.file("old.csv"), "--save", folder.file("new.qlf")});
  const CliResult result = runCli(arguments);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  ASSERT_FALSE(result.err.empty());
  // The first newline is also the last character, so the message is exactly one line and ends
  // properly.
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  // rfind with position 0 looks only at the start of the text, so the line must begin with the
  // program name.
  EXPECT_EQ(result.err.rfind("quorlan-cli: ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(GetParam().messagePart), std::string::npos) << result.err;
  EXPECT_EQ(readFile(folder.file("old.csv")), "old grid");
  // The exact list rules out new.qlf, the output a case names itself and any intermediate file.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"dir", "garbage.qlf", "old.csv"}));
}

// The cases fail at different stages: reading the options, opening the document, calculating and
// checking the targets. The view cases also pass --picture or --contours, because --view without
// either is an error of its own, as the last one shows.
INSTANTIATE_TEST_SUITE_P(
    Failures, CliFailureTest,
    ::testing::Values(
        FailureCase{{"--bogus"}, "unknown option '--bogus'"},
        FailureCase{{"--set", "nx=abc"}, "--set nx: 'abc' is not an integer"},
        FailureCase{{"--set", "color=red"}, "unknown field 'color'"},
        FailureCase{{"--set", "domainLength=nan"}, "'nan' is not a number"},
        FailureCase{{"--problem", "single", "--set", "domainLength=0"},
                    "--set domainLength: must be above 0, got '0'"},
        FailureCase{{"--set", "uniformVelocity=1e38"}, "calculation refused"},
        FailureCase{{"--open", "@/missing.qlf"}, "missing.qlf"},
        FailureCase{{"--open", "@/garbage.qlf"}, "garbage.qlf\": Unexpected file format."},
        FailureCase{{"--picture", "@/net.gif"}, "unknown picture type"},
        FailureCase{{"--report", "@/nowhere/a.rep"}, "nowhere/a.rep"},
        FailureCase{{"--contours", "@/dir"}, "Is a directory"},
        FailureCase{{"--picture", "@/dir/../nowhere/p.png"}, "p.png"},
        FailureCase{{"--picture", "@/p.svg", "--smooth"}, "--smooth applies to .png pictures only"},
        FailureCase{{"--problem", "wells", "--equal-discharge"},
                    "--equal-discharge applies to the layered problem only"},
        FailureCase{{"--problem", "layered", "--transformed-section"},
                    "--transformed-section applies to the general section only"},
        FailureCase{{"--view", "1,2,3", "--picture", "@/p.png"}, "--view: expected XMIN"},
        FailureCase{{"--view", "5,1,0,1", "--picture", "@/p.png"}, "is inverted"},
        FailureCase{{"--view", "1,1,0,1", "--contours", "@/c.json"}, "is empty"},
        FailureCase{{"--view", "1e99,2,0,1", "--picture", "@/p.png"}, "must be finite"},
        FailureCase{{"--view", "2e3,3e3,0,9", "--picture", "@/p.png"}, "outside the domain (x 0"},
        FailureCase{{"--view", "0,10,0,10"}, "--view needs --picture or --contours"}));

TEST_F(CliEndToEndTest, LinksNoWidgets) {
  // The quotes keep a path with spaces in one piece for the shell.
  FILE* pipe = ::popen(("ldd '" + std::string(QUORLAN_CLI_PATH) + "'").c_str(), "r");
  // Null means that the pipe or process could not be created. A missing ldd does not show here,
  // because the shell still starts; it shows as empty output, for which the test is skipped below.
  ASSERT_NE(pipe, nullptr);
  std::string libraries;
  // A line longer than 511 characters arrives in several pieces, which the loop joins again, so a
  // library name cannot be lost at a boundary.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) libraries += buffer;
  ::pclose(pipe);
  if (libraries.empty()) GTEST_SKIP() << "ldd not available";
  // Finding Qt Core first proves that the text is a real list of the command's libraries; without
  // that, the absence of Widgets would mean nothing.
  EXPECT_NE(libraries.find("libQt6Core"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libQt6Widgets"), std::string::npos) << libraries;
}

}  // namespace
}  // namespace quorlan::cli

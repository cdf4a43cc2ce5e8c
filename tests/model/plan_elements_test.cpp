// The plan's elements in files: the document's extension block keeps them bit for
// bit and refuses damaged values; GeoJSON reads and writes them, refusing bad
// features with one line that names the feature and the property; the rules
// every front shares.
#include <gtest/gtest.h>

#include <sstream>

#include "document_test_support.h"
#include "model/archive_records.h"
#include "model/document_file.h"
#include "model/plan_elements_check.h"
#include "model/plan_elements_geojson.h"
#include "model/plan_elements_text.h"

namespace quorlan {
namespace {

using testing::documentBytes;
using testing::smallFilledState;

// The result is empty when readDocument took the bytes and filled the state; otherwise it is the
// line that says why the document was refused.
std::optional<std::string> readBytes(const std::string& bytes, ProblemState& state) {
  std::istringstream in(bytes);
  return readDocument(in, state);
}

// Framing comes from the model's own appendRecord, so the hand-made blocks below differ from a
// saved document just in the text a test puts into them.
std::string record(std::string_view text) {
  std::string bytes;
  appendRecord(bytes, text);
  return bytes;
}

// Builds an extension block by hand: the title record, a record with 1, the number of entries,
// then a name record and a value record per entry. The blanks before the count are fixed, so the
// field keeps its width just for counts of one digit; the tests here pass one entry.
std::string block(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes = record("QUORLAN extension") + record("         1\n") +
                      record("         " + std::to_string(entries.size()) + "\n");
  for (const auto& [name, value] : entries) bytes += record(name) + record(value);
  return bytes;
}

// A model with one of everything, values chosen so a lost digit shows.
PlanElements everyElement() {
  // The model must also pass planElementsRefusal together with threeWells, because the last test
  // of this file demands it. A changed coordinate must therefore keep the inhomogeneities apart,
  // the polygons free of crossings and the two boundaries perpendicular.
  PlanElements e;
  // The origin needs double precision. Floats near 2.6e6 are 0.25 apart, so a reader that went
  // through float would bring 2600123.456789 back as 2600123.5.
  e.originX = 2600123.456789;
  e.originY = 1200987.654321;
  e.aquifer = {AquiferType::unconfined, 401.3f};
  e.reference = {true, -350.25f, 720.0f, 431.7f};
  e.uniformRecharge = 2.7397e-4f;
  e.rechargeCentreX = 12.5f;
  e.rechargeCentreY = -7.125f;
  // One name for each well of threeWells, in the same order. An empty name, a comma with a blank,
  // and quotes with a letter outside ASCII are what a list separated by commas or a JSON text
  // could damage.
  e.wellNames = {"", "P2, new", "Ölweg \"3\""};
  e.headWells = {{100.0f, 200.0f, 0.2f, 428.1f, "H1"}, {-50.0f, 60.0f, 0.15f, 427.9f, ""}};
  // One element of each kind the tests use. Only the river and the drain give their vertices a
  // head as third value; the line sink and the walls leave it at 0.
  e.lines = {
      {LineElementKind::river,
       {{0, 900, 430.1f}, {450, 905.5f, 429.8f}, {900, 910, 429.3f}},
       3.5f,
       12,
       0,
       "Aare"},
      {LineElementKind::drain, {{0, -500, 428.0f}, {300, -500, 427.5f}}, 0, 0, 0, ""},
      {LineElementKind::lineSink, {{-300, 0, 0}, {-300, 300, 0}}, 0, 0, 0.75f, "ditch"},
      {LineElementKind::wall, {{200, 100, 0}, {200, 400, 0}, {260, 480, 0}}, 0, 0, 0, "sheet pile"},
      {LineElementKind::leakyWall, {{500, 100, 0}, {500, 400, 0}}, 80, 0, 0, ""},
  };
  // An area is either a ring of vertices with radius 0 or a single vertex, the centre, with a
  // radius above 0; both kinds of area appear in both shapes. The ring is stored without its
  // closing point, so the square field has four vertices where a GeoJSON ring has five positions.
  e.areas = {
      {AreaElementKind::recharge,
       {{600, 600, 0}, {800, 600, 0}, {800, 800, 0}, {600, 800, 0}},
       0,
       1e-3f,
       0,
       0,
       0,
       0,
       "field"},
      {AreaElementKind::recharge, {{-600, 600, 0}}, 75, -2e-3f, 0, 0, 0, 0, "pond"},
      {AreaElementKind::inhomogeneity,
       {{0, 0, 0}, {150, 0, 0}, {150, 120, 0}},
       0,
       0,
       35,
       8,
       395,
       0.3f,
       "gravel"},
      {AreaElementKind::inhomogeneity, {{-400, -300, 0}}, 60, 0, 0.5f, 0, 0, 0, "clay"},
  };
  // The first boundary runs along y = -1000 and the second along x = 1000, so they are
  // perpendicular, as the check requires of a pair. The one of constant head must stay last: the
  // rule test at the end removes it with pop_back.
  e.boundaries = {{-1000, -1000, 1000, -1000, BoundaryCondition::noFlow, 0},
                  {1000, -1000, 1000, 1000, BoundaryCondition::head, 429.0f}};
  return e;
}

// Three wells because everyElement names three. All the numbers are exact in single precision, so
// a difference after a round trip comes from the reader or the writer and not from these literals.
std::vector<Well> threeWells() {
  return {{10.0f, 20.0f, -500.0f}, {-80.5f, 310.25f, -120.0f}, {400.0f, -40.0f, 250.0f}};
}

// ---------------------------------------------------------------- documents

TEST(PlanElementsDocument, EveryElementReopensBitForBit) {
  // The elements are compared on their own before the whole state, so a failure shows which side
  // lost something. Saving the opened state again and comparing bytes adds that what was read also
  // writes out the same.
  ProblemState saved = smallFilledState();
  saved.problem.elements = everyElement();
  ProblemState opened;
  ASSERT_EQ(readBytes(documentBytes(saved), opened), std::nullopt);
  EXPECT_EQ(opened.problem.elements, saved.problem.elements);
  EXPECT_EQ(opened, saved);
  EXPECT_EQ(documentBytes(opened), documentBytes(saved));
}

TEST(PlanElementsDocument, ADocumentWithoutElementsHasNoEntryOfThem) {
  // The filled state has nothing else that would go into the extension block, so without elements
  // the block itself must be missing, not merely empty.
  const std::string bytes = documentBytes(smallFilledState());
  EXPECT_EQ(bytes.find("plan."), std::string::npos);
  EXPECT_EQ(bytes.find("QUORLAN extension"), std::string::npos);
  // Only the parts that differ from the start are written.
  ProblemState one = smallFilledState();
  // The flag that says a reference is present is not written as a value: the entry holds just the
  // three numbers, and finding the entry is what sets the flag on reading.
  one.problem.elements.reference = {true, 1.0f, 2.0f, 3.0f};
  const std::string withReference = documentBytes(one);
  // The older part of the document must stay as it was, byte for byte, with the block added after
  // its end.
  EXPECT_EQ(withReference.substr(0, bytes.size()), bytes);
  EXPECT_EQ(withReference.substr(bytes.size()), block({{"plan.reference", "1,2,3\n"}}));
}

TEST(PlanElementsDocument, AnOldDocumentOpensWithoutTheOpenProblemsElements) {
  // The state is filled with elements before reading, because a reader that sets only what it
  // finds in the document would leave them in place, and a fresh state could not show that.
  ProblemState open = smallFilledState();
  open.problem.elements = everyElement();
  ASSERT_EQ(readBytes(documentBytes(smallFilledState()), open), std::nullopt);
  EXPECT_TRUE(open.problem.elements.empty());
}

// One entry of the extension block with its value, and whether a document that carries it may
// open.
struct EntryCase {
  // Also used as the ending of the test's name, so it must be unique and hold only letters, digits
  // or underscores, as GoogleTest demands.
  const char* name;
  std::string entry;
  std::string value;
  bool opens;
};

// GoogleTest finds this overload by the parameter's type and prints the name; otherwise it would
// dump the raw bytes of the struct into its messages.
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadingElementEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ReadingElementEntries, TakeWellFormedValuesAndRefuseDamagedOnesLeavingTheProblemAlone) {
  const EntryCase& c = GetParam();
  ProblemState state = smallFilledState();
  // The open problem gets elements of its own, so that a reader which clears or overwrites them
  // before it meets the damaged value fails the comparison with the copy below.
  state.problem.elements.lines = everyElement().lines;
  const ProblemState before = state;
  // The plain document is valid and ends without a block, so the appended entry is the only thing
  // that can be refused.
  const auto result = readBytes(documentBytes(smallFilledState()) + block({{c.entry, c.value}}), state);
  if (c.opens) {
    EXPECT_EQ(result, std::nullopt);
    return;
  }
  // Every damaged value gives the same general message, whichever entry it sits in; the finer
  // messages that name a property belong to GeoJSON.
  EXPECT_EQ(result, std::optional<std::string>(kUnexpectedFileFormat));
  EXPECT_EQ(state, before);
}

// A value of plan.lines is the kind, the vertex count, three numbers, the name, then x, y and head
// per vertex. "0,2,0,0,0,Aare,0,0,5,10,0,5" is thus kind 0 with the vertices (0, 0) and (10, 0),
// both with head 5. With the count 3 the same six numbers fall three short. Kind 5 is refused
// because the kinds run from 0 to 4. In names a percent sign needs two hexadecimal digits after
// it, so %G1 and %4 fail, and a bare blank is damage because the writer escapes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingElementEntries,
    ::testing::Values(EntryCase{"aRiver", "plan.lines", "0,2,0,0,0,Aare,0,0,5,10,0,5\n", true},
                      EntryCase{"anUnknownLineKind", "plan.lines", "5,2,0,0,0,,0,0,5,10,0,5\n", false},
                      EntryCase{"fewerVerticesThanCounted", "plan.lines", "0,3,0,0,0,,0,0,5,10,0,5\n", false},
                      EntryCase{"aNegativeCount", "plan.lines", "0,-1,0,0,0,,\n", false},
                      EntryCase{"aHugeCount", "plan.lines", "0,99999999999999999999,0,0,0,,\n", false},
                      EntryCase{"notANumber", "plan.lines", "0,2,nan,0,0,,0,0,5,10,0,5\n", false},
                      EntryCase{"infinity", "plan.headWells", "1,2,inf,4,\n", false},
                      EntryCase{"aBrokenEscape", "plan.headWells", "1,2,0.1,4,%G1\n", false},
                      EntryCase{"anEscapeCutShort", "plan.headWells", "1,2,0.1,4,%4\n", false},
                      EntryCase{"aBlankInAName", "plan.headWells", "1,2,0.1,4,a b\n", false},
                      EntryCase{"aHeadWellShort", "plan.headWells", "1,2,0.1\n", false},
                      EntryCase{"anAquiferOfTwo", "plan.aquifer", "2,0\n", false},
                      EntryCase{"aReferenceOfTwoValues", "plan.reference", "1,2\n", false},
                      EntryCase{"anOriginInWords", "plan.origin", "east,north\n", false},
                      EntryCase{"moreNamesThanCounted", "plan.wellNames", "1,a,b\n", false},
                      EntryCase{"aBoundaryCondition2", "plan.boundaries", "0,0,1,0,2,0\n", false},
                      EntryCase{"anAreaCut", "plan.areas", "1,1,30,0,20\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanElementsDocument, NamesOfAnyBytesComeBack) {
  // The name "%20" shows that the percent sign itself must be escaped: written as it stands, it
  // would come back as a blank.
  for (const std::string& name : {std::string("a,b"), std::string("%20"), std::string("line\nfeed"),
                                  std::string("\xC3\xA9t\xC3\xA9"), std::string(" "), std::string()}) {
    EXPECT_EQ(decodeElementName(encodeElementName(name)), name);
    // A comma would split the name into two fields and a line feed would end the value early, so
    // neither may survive encoding, nor may a blank, which the reader refuses.
    EXPECT_EQ(encodeElementName(name).find_first_of(", \n"), std::string::npos) << name;
  }
}

// ---------------------------------------------------------------- GeoJSON

ElementsFile readOk(const std::string& text) {
  // Reading gives either the file's content or an error line. An error is recorded as a failure
  // with its text, and an empty file is returned, since the ASSERT macros cannot be used in a
  // function that returns a value. Tests that index into the lists should check their size first.
  auto read = readElementsGeoJson(text);
  if (auto* error = std::get_if<std::string>(&read)) ADD_FAILURE() << *error;
  return std::get_if<ElementsFile>(&read) != nullptr ? std::get<ElementsFile>(read) : ElementsFile{};
}

// Wells and elements are separate arguments but share one file, and the wells' names travel in the
// elements. Comparing the second text with the first also fixes the order of the features and the
// form of the numbers.
TEST(PlanElementsGeoJson, AModelComesBackFromItsFileBitForBit) {
  const PlanElements e = everyElement();
  const std::string text = elementsGeoJson(threeWells(), e);
  const ElementsFile file = readOk(text);
  EXPECT_EQ(file.wells, threeWells());
  EXPECT_EQ(file.elements, e);
  EXPECT_EQ(elementsGeoJson(file.wells, file.elements), text);
}

TEST(PlanElementsGeoJson, ProjectedCoordinatesAreTakenRelativeToTheOriginInDouble) {
  const ElementsFile file = readOk(R"({"type":"FeatureCollection","origin":[2600000,1200000],"features":[
    {"type":"Feature","geometry":{"type":"Point","coordinates":[2600100.125,1200200.0625]},
     "properties":{"element":"well","rate":-300,"name":"P1"}}]})");
  ASSERT_EQ(file.wells.size(), 1u);
  // In single precision from 0 the well would sit 0.125 m off (floats are 0.25 m
  // apart at 2.6e6); relative to the origin it is exact.
  EXPECT_EQ(file.wells[0].x, 100.125f);
  // The same holds for y: floats near 1.2e6 are 0.125 apart, so the 0.0625 would be rounded away,
  // while 1200200.0625 - 1200000 = 200.0625 is exact.
  EXPECT_EQ(file.wells[0].y, 200.0625f);
  EXPECT_EQ(file.elements.wellNames, std::vector<std::string>{"P1"});
  // Writing adds the origin back in double, so the projected coordinates come out with all their
  // digits.
  EXPECT_NE(elementsGeoJson(file.wells, file.elements).find("[2600100.125,1200200.0625]"), std::string::npos);
}

TEST(PlanElementsGeoJson, HeadsAreOneNumberOrOnePerVertexAndOtherPropertiesAreLeftAlone) {
  // The reference comes first because the river and the drain give heads, which are refused in a
  // model without a reference head. The fid and stroke properties stand for what other programs
  // put into such files; they must not cause a refusal.
  const ElementsFile file = readOk(R"({"type":"FeatureCollection","features":[
    {"type":"Feature","geometry":{"type":"Point","coordinates":[0,0]},"properties":{"element":"reference","head":10}},
    {"type":"Feature","geometry":{"type":"LineString","coordinates":[[0,100],[50,100],[100,100]]},
     "properties":{"element":"river","head":9,"fid":17,"stroke":"#00f"}},
    {"type":"Feature","geometry":{"type":"LineString","coordinates":[[0,200],[100,200]]},
     "properties":{"element":"drain","head":[8,7.5],"width":2}},
    {"type":"Feature","geometry":{"type":"Point","coordinates":[300,300]},
     "properties":{"element":"inhomogeneity","radius":40,"conductivity":5}}]})");
  ASSERT_EQ(file.elements.lines.size(), 2u);
  // The single number 9 is copied to all three vertices, whereas the drain's list gives each
  // vertex its own head.
  for (const ElementVertex& v : file.elements.lines[0].vertices) EXPECT_EQ(v.head, 9.0f);
  EXPECT_EQ(file.elements.lines[1].vertices[1].head, 7.5f);
  EXPECT_EQ(file.elements.lines[1].width, 2.0f);
  EXPECT_EQ(file.elements.areas[0].radius, 40.0f);
  // Each line and area remembers the position of its feature in the file, counted from 0 over all
  // features. The reference is feature 0 and belongs to neither list, so the lines hold 1 and 2
  // and the area holds 3.
  EXPECT_EQ(file.lineFeatures, (std::vector<int>{1, 2}));
  EXPECT_EQ(file.areaFeatures, std::vector<int>{3});
}

// Joins the two texts without escaping, so both must already be valid JSON.
std::string feature(const std::string& geometry, const std::string& properties) {
  return R"({"type":"Feature","geometry":)" + geometry + R"(,"properties":)" + properties + "}";
}
// Put in front of a bad feature, it supplies the reference head and moves that feature to number
// 1, which shows that messages count the features from 0.
const std::string kReference =
    feature(R"({"type":"Point","coordinates":[0,0]})", R"({"element":"reference","head":10})");
// A closed ring: five positions, the last repeating the first, as the reader demands of a polygon.
const std::string kSquare = R"({"type":"Polygon","coordinates":[[[0,0],[100,0],[100,100],[0,100],[0,0]]]})";

// The features of one collection and the line that must refuse it. The order matters, since
// messages give the position of a feature.
struct BadFeature {
  const char* name;
  std::vector<std::string> features;
  std::string message;  // the whole line
};

void PrintTo(const BadFeature& c, std::ostream* os) {
  *os << c.name;
}

class BadFeatures : public ::testing::TestWithParam<BadFeature> {};

TEST_P(BadFeatures, AreRefusedInOneLineNamingTheFeatureAndTheProperty) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  // The comma goes before each feature but the first, so that the text is valid JSON and the
  // refusal comes from the features themselves.
  for (size_t k = 0; k < GetParam().features.size(); ++k) text += (k > 0 ? "," : "") + GetParam().features[k];
  text += "]}";
  const auto read = readElementsGeoJson(text);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), GetParam().message);
  // With the text already compared in full, this guards the expected messages in the table: none
  // of them may hold a line feed.
  EXPECT_EQ(std::get<std::string>(read).find('\n'), std::string::npos);
}

// A message reads: feature number, kind and quoted name if given, property, reason. Some cases sit
// at a limit. 1e39 fits a double but not a float, whose largest value is about 3.4e38, and 1e999
// exceeds both. The circle of radius 5 at (50, 50) is 45 away from each side of the square, so no
// edges meet and only a test for containment finds the overlap. Boundaries along (5, 0) and (5, 1)
// have the scalar product 25, not 0, so they are not perpendicular.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFeatures,
    ::testing::Values(
        BadFeature{
            "anUnknownKind",
            {kReference, feature(R"({"type":"Point","coordinates":[1,1]})", R"({"element":"spring"})")},
            "feature 1 (spring): element: unknown kind 'spring' (expected well, headWell, reference, river, "
            "drain, lineSink, wall, leakyWall, boundary, recharge or inhomogeneity)"},
        BadFeature{
            "noKind",
            {feature(R"({"type":"Point","coordinates":[1,1]})", R"({"rate":5})")},
            "feature 0: element: missing: name the kind, one of well, headWell, reference, river, drain, "
            "lineSink, wall, leakyWall, boundary, recharge or inhomogeneity"},
        BadFeature{"aSelfCrossingPolygon",
                   {feature(R"({"type":"Polygon","coordinates":[[[0,0],[100,100],[100,0],[0,100],[0,0]]]})",
                            R"({"element":"recharge","rate":0.001,"name":"bow"})")},
                   "feature 0 (recharge \"bow\"): coordinates: the polygon crosses itself"},
        BadFeature{"overlappingInhomogeneities",
                   {feature(kSquare, R"({"element":"inhomogeneity","conductivity":5})"),
                    feature(R"({"type":"Polygon","coordinates":[[[50,50],[150,50],[150,150],[50,50]]]})",
                            R"({"element":"inhomogeneity","conductivity":7,"name":"lens"})")},
                   "feature 1 (inhomogeneity \"lens\"): coordinates: the inhomogeneity overlaps another one, "
                   "feature 0 (inhomogeneity)"},
        BadFeature{
            "aCircleInsideAPolygon",
            {feature(kSquare, R"({"element":"inhomogeneity","conductivity":5})"),
             feature(R"({"type":"Point","coordinates":[50,50]})",
                     R"({"element":"inhomogeneity","conductivity":7,"radius":5})")},
            "feature 1 (inhomogeneity): coordinates: the inhomogeneity overlaps another one, feature 0 "
            "(inhomogeneity)"},
        BadFeature{"aRiverWithoutAReference",
                   {feature(R"({"type":"LineString","coordinates":[[0,0],[100,0]]})",
                            R"({"element":"river","head":5,"name":"Aare"})")},
                   "feature 0 (river \"Aare\"): head: a head is given but the model has no reference head (a "
                   "reference point or a boundary of constant head)"},
        BadFeature{
            "aHeadWellWithoutAReference",
            {feature(R"({"type":"Point","coordinates":[1,1]})",
                     R"({"element":"headWell","head":5,"radius":0.2})")},
            "feature 0 (headWell): head: a head is given but the model has no reference head (a reference "
            "point or a boundary of constant head)"},
        BadFeature{"aNumberBeyondDouble",
                   {kReference,
                    feature(R"({"type":"Point","coordinates":[1,1]})", R"({"element":"well","rate":1e999})")},
                   "feature 1 (well): rate: is not a finite number within single precision"},
        BadFeature{"aNumberBeyondSingle",
                   {kReference, feature(R"({"type":"LineString","coordinates":[[0,0],[1,0]]})",
                                        R"({"element":"leakyWall","resistance":1e39})")},
                   "feature 1 (leakyWall): resistance: is not a finite number within single precision"},
        BadFeature{"aHeadBeyondDouble",
                   {kReference, feature(R"({"type":"LineString","coordinates":[[0,0],[1,0]]})",
                                        R"({"element":"river","head":[1, -1E+400]})")},
                   "feature 1 (river): head: is not a finite number within single precision"},
        BadFeature{
            "aCoordinateBeyondDouble",
            {feature(R"({"type":"Point","coordinates":[1,2e308]})", R"({"element":"well","rate":1})")},
            "feature 0 (well): coordinates: a coordinate is not a finite number within single precision"},
        BadFeature{
            "aCoordinateBeyondSingle",
            {feature(R"({"type":"Point","coordinates":[1e39,1]})", R"({"element":"well","rate":1})")},
            "feature 0 (well): coordinates: a coordinate is not a finite number within single precision"},
        BadFeature{
            "aRateInWords",
            {feature(R"({"type":"Point","coordinates":[1,1]})", R"({"element":"well","rate":"-300"})")},
            "feature 0 (well): rate: expected a number"},
        BadFeature{"aMissingRate",
                   {feature(R"({"type":"Point","coordinates":[1,1]})", R"({"element":"well","name":"P"})")},
                   "feature 0 (well \"P\"): rate: missing: the rate in m³/day, negative extracts"},
        BadFeature{"aRiverAsAPoint",
                   {kReference,
                    feature(R"({"type":"Point","coordinates":[1,1]})", R"({"element":"river","head":1})")},
                   "feature 1 (river): geometry: a river is a LineString, got Point"},
        BadFeature{"headsOfTheWrongCount",
                   {kReference, feature(R"({"type":"LineString","coordinates":[[0,0],[1,0],[2,0]]})",
                                        R"({"element":"river","head":[1,2]})")},
                   "feature 1 (river): head: expected a number or a list of 3 numbers, one per vertex"},
        BadFeature{
            "anOpenRing",
            {feature(R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1]]]})",
                     R"({"element":"recharge","rate":1})")},
            "feature 0 (recharge): coordinates: the ring is not closed (its last position must repeat the "
            "first)"},
        BadFeature{
            "aPolygonWithAHole",
            {feature(
                R"({"type":"Polygon","coordinates":[[[0,0],[9,0],[9,9],[0,0]],[[1,1],[2,1],[2,2],[1,1]]]})",
                R"({"element":"recharge","rate":1})")},
            "feature 0 (recharge): coordinates: a polygon with holes is not supported"},
        BadFeature{
            "aSegmentWithoutLength",
            {feature(R"({"type":"LineString","coordinates":[[0,0],[5,5],[5,5]]})", R"({"element":"wall"})")},
            "feature 0 (wall): coordinates: vertices 1 and 2 are the same point, a segment without length"},
        BadFeature{"twoReferences",
                   {kReference, kReference},
                   "feature 1 (reference): element: a second reference point (feature 0 is the first)"},
        BadFeature{
            "aBoundaryWithoutCondition",
            {feature(R"({"type":"LineString","coordinates":[[0,0],[5,0]]})", R"({"element":"boundary"})")},
            "feature 0 (boundary): condition: expected noflow or head"},
        BadFeature{"boundariesNotPerpendicular",
                   {feature(R"({"type":"LineString","coordinates":[[0,0],[5,0]]})",
                            R"({"element":"boundary","condition":"noflow"})"),
                    feature(R"({"type":"LineString","coordinates":[[0,0],[5,1]]})",
                            R"({"element":"boundary","condition":"noflow"})")},
                   "feature 1 (boundary): coordinates: a second boundary must be perpendicular to the first"},
        BadFeature{"anInhomogeneityWithoutConductivity",
                   {feature(kSquare, R"({"element":"inhomogeneity","conductivity":0})")},
                   "feature 0 (inhomogeneity): conductivity: must be a finite number of m/day above 0"},
        BadFeature{"notAFeature",
                   {R"({"type":"Point","coordinates":[0,0]})"},
                   "feature 0: type: expected a GeoJSON Feature"}),
    [](const auto& info) { return std::string(info.param.name); });

// These errors concern the collection, so no feature is named.
TEST(PlanElementsGeoJson, BrokenFilesAreRefusedAsAWhole) {
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"{", "not valid JSON: "},
           {R"({"type":"Feature"})", "expected a GeoJSON FeatureCollection"},
           {R"({"type":"FeatureCollection"})", "the collection has no list of features"},
           {R"({"type":"FeatureCollection","origin":[1],"features":[]})",
            "the collection: origin: expected [x, y] in projected metres"}}) {
    const auto read = readElementsGeoJson(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text;
    // Only the start is compared, because the details after "not valid JSON: " are not fixed by
    // this test.
    EXPECT_EQ(std::get<std::string>(read).substr(0, message.size()), message) << text;
  }
}

// ---------------------------------------------------------------- geometry

TEST(PlanElementsCheck, PolygonsThatCrossOrFoldBackOnThemselves) {
  // Rings are given without the closing point; the edge from the last vertex back to the first is
  // implied.
  struct Case {
    const char* name;
    std::vector<ElementVertex> ring;
    bool crosses;
  };
  // Touching counts as crossing: the fifth vertex-to-vertex path returns to (2, 2), which the ring
  // has already used, and the spike runs from (4, 0) back to (2, 0) along its own first edge. The
  // dent of the concave ring at (2, 1) meets no other edge and is allowed. In the bow tie the two
  // diagonals cross at (0.5, 0.5).
  for (const Case& c : std::vector<Case>{
           {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
           {"concave", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}}, false},
           {"bowTie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, true},
           {"touchingAVertex", {{0, 0, 0}, {4, 0, 0}, {2, 2, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}}, true},
           {"spikeBack", {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 3, 0}}, true},
       })
    EXPECT_EQ(polygonCrossesItself(c.ring), c.crosses) << c.name;
}

TEST(PlanElementsCheck, TheFullModelPassesAndEachRuleNamesItsElement) {
  EXPECT_EQ(planElementsRefusal(everyElement(), threeWells()), std::nullopt);
  PlanElements e = everyElement();
  e.reference.present = false;
  e.boundaries.pop_back();  // the boundary of constant head fixes the constant too
  const auto refusal = planElementsRefusal(e, threeWells());
  ASSERT_TRUE(refusal.has_value());
  // The river and the drain carry heads too, but the head well is the one reported. The place is a
  // family and an index in that family's list, not the number of a feature in a file.
  EXPECT_EQ(refusal->place, (ElementPlace{ElementFamily::headWell, 0}));
  EXPECT_EQ(refusal->property, "head");
  // Only the boundaries come back and the reference stays absent, so this shows that a boundary of
  // constant head is enough by itself.
  e.boundaries = everyElement().boundaries;
  EXPECT_EQ(planElementsRefusal(e, threeWells()), std::nullopt);
}

}  // namespace
}  // namespace quorlan

// The extension block after the document's last record: written only for settings
// that differ from their start, read all or nothing.
#include "model/document_extension.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "document_test_support.h"
#include "model/archive_records.h"
#include "model/document_file.h"

namespace quorlan {
namespace {

using testing::documentBytes;
using testing::smallFilledState;
using Entries = std::vector<std::pair<std::string, std::string>>;

std::optional<std::string> readBytes(const std::string& bytes, ProblemState& state) {
  std::istringstream in(bytes);
  return readDocument(in, state);
}

std::string record(std::string_view text) {
  std::string bytes;
  appendRecord(bytes, text);
  return bytes;
}

// A block as the layout describes it, with any version and count.
std::string block(int version, int count, const Entries& entries) {
  std::string bytes = record("QUORLAN extension") + record("         " + std::to_string(version) + "\n") +
                      record("         " + std::to_string(count) + "\n");
  for (const auto& [name, value] : entries) bytes += record(name) + record(value);
  return bytes;
}
std::string block(const Entries& entries) {
  return block(1, static_cast<int>(entries.size()), entries);
}

ProblemState withSettings() {
  ProblemState s = smallFilledState();
  s.display.annotations.contourLabels = true;
  s.display.annotations.labelEvery = 12;
  s.display.equalDischarge = true;
  return s;
}

TEST(DocumentExtension, HoldsOnlyTheSettingsThatDifferFromTheirStart) {
  const std::string plain = documentBytes(smallFilledState());
  const std::string bytes = documentBytes(withSettings());
  ASSERT_EQ(bytes.substr(0, plain.size()), plain);  // the 39 record groups are as they were
  EXPECT_EQ(bytes.substr(plain.size()), block({{"annotations.contourLabels", "         1\n"},
                                               {"annotations.labelEvery", "        12\n"},
                                               {"display.equalDischarge", "         1\n"}}));
}

TEST(DocumentExtension, DocumentsWithoutSuchSettingsStayAsTheyWere) {
  ProblemState s = smallFilledState();
  s.display.annotations.labelEvery = 5;  // set, but to its start value
  s.display.annotations.legend = true;
  s.display.annotations.legend = false;
  for (const ProblemState& state : {ProblemState{}, s}) {
    EXPECT_TRUE(extensionEntries(state).empty());
    EXPECT_EQ(documentBytes(state).find("QUORLAN extension"), std::string::npos);
  }
}

TEST(DocumentExtension, EverySettingComesBack) {
  ProblemState saved = smallFilledState();
  saved.display.annotations.showAll();
  saved.display.annotations.labelEvery = AnnotationSettings::kMaxLabelEvery;
  saved.display.annotations.smoothRendering = true;
  saved.display.equalDischarge = true;
  ASSERT_EQ(extensionEntries(saved).size(), extensionNames().size());
  ProblemState opened;
  ASSERT_EQ(readBytes(documentBytes(saved), opened), std::nullopt);
  EXPECT_EQ(opened, saved);
  EXPECT_EQ(documentBytes(opened), documentBytes(saved));
}

TEST(DocumentExtension, AFileWithoutTheBlockOpensWithTheStartValues) {
  ProblemState open = withSettings();
  open.display.annotations.smoothRendering = true;
  ASSERT_EQ(readBytes(documentBytes(smallFilledState()), open), std::nullopt);
  EXPECT_EQ(open.display.annotations, AnnotationSettings{});
  EXPECT_FALSE(open.display.equalDischarge);
}

struct BlockCase {
  const char* name;
  std::string after;  // the bytes after the last record group
  bool opens;
  AnnotationSettings annotations{};  // what an opened document holds
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

AnnotationSettings with(void (*change)(AnnotationSettings&)) {
  AnnotationSettings a;
  change(a);
  return a;
}

class ReadingTheBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReadingTheBlock, OpensOrIsRefusedLeavingTheOpenProblemAlone) {
  const BlockCase& c = GetParam();
  ProblemState state = withSettings();  // the open problem
  const ProblemState before = state;
  const auto result = readBytes(documentBytes(smallFilledState()) + c.after, state);
  if (!c.opens) {
    EXPECT_EQ(result, std::optional<std::string>(kUnexpectedFileFormat));
    EXPECT_EQ(state, before);
    return;
  }
  ASSERT_EQ(result, std::nullopt);
  EXPECT_EQ(state.display.annotations, c.annotations);
  EXPECT_FALSE(state.display.equalDischarge);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTheBlock,
    ::testing::Values(
        BlockCase{"empty", block({}), true},
        BlockCase{
            "unknownNamesAreSkipped",
            block({{"analysis.porosity", "      2.5000000e-001\n"}, {"annotations.legend", "         1\n"}}),
            true, with([](AnnotationSettings& a) { a.legend = true; })},
        BlockCase{"blanksAroundAValue", block({{"annotations.labelEvery", "  7 \n"}}), true,
                  with([](AnnotationSettings& a) { a.labelEvery = 7; })},
        BlockCase{"bytesAfterTheBlockAreIgnored",
                  block({{"annotations.scaleBar", "         1\n"}}) + "trailing", true,
                  with([](AnnotationSettings& a) { a.scaleBar = true; })},
        BlockCase{"otherBytesAreIgnored", record("not the tag") + "more", true},
        BlockCase{"aRecordAsLongAsTheTag", record("QUORLAN Extension") + block({}), true},
        BlockCase{"aLaterVersion", block(2, 0, {}), false},
        BlockCase{"aNegativeCount", block(1, -1, {}), false},
        BlockCase{"moreEntriesThanTheFileHolds", block(1, 2, {{"annotations.legend", "         1\n"}}),
                  false},
        BlockCase{"aFlagOfTwo", block({{"annotations.legend", "         2\n"}}), false},
        BlockCase{"aFlagInWords", block({{"annotations.legend", "yes"}}), false},
        BlockCase{"noLabelsAtAll", block({{"annotations.labelEvery", "         0\n"}}), false},
        BlockCase{"labelsBeyondTheLimit", block({{"annotations.labelEvery", "       101\n"}}), false},
        BlockCase{"aNumberWithSomethingAfterIt", block({{"annotations.labelEvery", "5 lines"}}), false},
        BlockCase{"aNameTwice",
                  block({{"annotations.legend", "         1\n"}, {"annotations.legend", "         0\n"}}),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentExtension, EveryPrefixThatCutsIntoTheBlockIsRefused) {
  const std::string plain = documentBytes(smallFilledState());
  const std::string bytes = documentBytes(withSettings());
  ProblemState state;
  state.display.annotations.smoothRendering = true;  // the open problem, different from the file's
  const ProblemState before = state;
  for (size_t length = plain.size() + 1; length < bytes.size(); ++length) {
    ASSERT_EQ(readBytes(bytes.substr(0, length), state), std::optional<std::string>(kUnexpectedFileFormat))
        << "prefix of " << length << " bytes";
    ASSERT_EQ(state, before) << "prefix of " << length << " bytes";
  }
  // Cut just before the block: a document without it.
  ASSERT_EQ(readBytes(plain, state), std::nullopt);
  EXPECT_EQ(state, smallFilledState());
}

}  // namespace
}  // namespace quorlan

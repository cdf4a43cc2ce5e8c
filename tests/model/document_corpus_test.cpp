// The fuzzer's seeds are documents as the program writes them; each must open,
// and must save back to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "document_test_support.h"
#include "model/document_file.h"

namespace quorlan {
namespace {

namespace fs = std::filesystem;

TEST(DocumentCorpus, EverySeedOpensAndSavesBackUnchanged) {
  const fs::path corpus = fs::path(QUORLAN_SOURCE_DIR) / "fuzz" / "corpus";
  ASSERT_TRUE(fs::is_directory(corpus));
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    ++seeds;
    ProblemState state;
    ASSERT_EQ(openDocumentFile(entry.path(), state), std::nullopt) << entry.path();
    EXPECT_EQ(checkInvariants(state), "") << entry.path();
    // Texts read from 16-bit records come back as 8-bit ones, so only those differ.
    if (entry.path().filename() != "wide_names.qlf") {
      EXPECT_EQ(testing::documentBytes(state), testing::readFile(entry.path())) << entry.path();
    }
  }
  EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace quorlan

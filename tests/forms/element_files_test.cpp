// The window's import of an elements file without widgets: the file's wells and
// elements take the problem's place, and a refused file leaves the state as it was.
#include "forms/element_files.h"

#include <gtest/gtest.h>

#include "model/limits.h"
#include "model/same_bits.h"

namespace quorlan {
namespace {

TEST(ElementFilesImport, TheFilesModelReplacesTheProblemsAndARefusalChangesNothing) {
  ProblemState state;
  ElementsFile file;
  file.wells = {{100.0f, 200.0f, -50.0f}};
  file.elements.headWells.push_back({300.0f, 300.0f, 0.1f, 12.0f, "Spring"});
  file.elements.reference = {true, 900.0f, 900.0f, 10.0f};
  ASSERT_EQ(importElements(state, file), std::nullopt);
  EXPECT_EQ(state.problem.wells, file.wells);
  EXPECT_EQ(state.problem.elements, file.elements);
  EXPECT_EQ(checkInvariants(state), "");

  const ProblemState before = state;
  ElementsFile crowded;
  crowded.wells.assign(static_cast<size_t>(limits::kMaxWells) + 1, Well{1.0f, 2.0f, -1.0f});
  EXPECT_EQ(importElements(state, crowded), "At most 1000 wells are allowed.");
  EXPECT_TRUE(sameBits(state, before));
}

}  // namespace
}  // namespace quorlan

/*
 * Checks the text that writeGridCsv makes from a ProblemState: a header, then one line for each
 * grid node with its indices, coordinates, head and psi. Each test sets up a state, writes it to a
 * string stream and compares the whole text or its lines.
 */
#include "cli/grid_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorlan::cli {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(GridCsvTest, OneLinePerNodeColumnsOuterRowsInner) {
  ProblemState s;
  resizeGrids(s, 3, 2);
  s.result.xCoords = {0.0f, 0.5f, 1.0f};
  s.result.zCoords = {-1.0f, 2.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      // With two rows to a column, node (i, j) is entry j + i * 2: node (2, 1) is entry 5, with
      // head 10 * 2 + 1 = 21 and psi -5, as in the last expected line.
      s.result.headGrid[j + i * 2] = 10.0f * i + j;
      s.result.psiGrid[j + i * 2] = static_cast<float>(-(j + i * 2));
    }
  std::ostringstream out;
  writeGridCsv(s, out);
  EXPECT_EQ(out.str(),
            "i,j,x,z,head,psi\n"
            "0,0,0,-1,0,0\n"
            "0,1,0,2,1,-1\n"
            "1,0,0.5,-1,10,-2\n"
            "1,1,0.5,2,11,-3\n"
            "2,0,1,-1,20,-4\n"
            "2,1,1,2,21,-5\n");
}

TEST(GridCsvTest, ValuesReadBackExactly) {
  ProblemState s;
  resizeGrids(s, 2, 2);
  // These need up to nine significant digits, and the last is the largest float; a stream's
  // default six digits would turn 20.0236187 into 20.0236 and fail the exact comparison.
  const std::vector<float> values{0.1f, 20.0236187f, -2.00142193e-7f, 3.40282347e38f};
  s.result.xCoords = {values[0], values[1]};
  s.result.zCoords = {values[2], values[3]};
  s.result.headGrid = values;
  s.result.psiGrid = {values[3], values[2], values[1], values[0]};
  std::ostringstream out;
  writeGridCsv(s, out);
  const std::vector<std::string> lines = linesOf(out.str());
  ASSERT_EQ(lines.size(), 5u);
  std::vector<float> heads;
  for (size_t k = 1; k < lines.size(); ++k) {
    std::istringstream line(lines[k]);
    std::string field;
    std::vector<std::string> fields;
    while (std::getline(line, field, ',')) fields.push_back(field);
    ASSERT_EQ(fields.size(), 6u) << lines[k];
    heads.push_back(std::stof(fields[4]));
  }
  EXPECT_EQ(heads, values);
}

TEST(GridCsvTest, StartStateHasEveryNodeAndAnEmptyGridOnlyTheHeader) {
  std::ostringstream out;
  writeGridCsv(ProblemState{}, out);
  EXPECT_EQ(linesOf(out.str()).size(), 1u + 51u * 51u);

  ProblemState empty;
  resizeGrids(empty, 0, 0);
  std::ostringstream none;
  writeGridCsv(empty, none);
  EXPECT_EQ(none.str(), "i,j,x,z,head,psi\n");
}

TEST(GridCsvTest, SizesBeyondTheListsAreNotRead) {
  ProblemState s;
  // Only the claimed size grows; the lists still hold 51 by 51 nodes, and the number of lines must
  // follow them.
  s.result.resultNx = 100;  // as a damaged state might claim
  std::ostringstream out;
  writeGridCsv(s, out);
  EXPECT_EQ(linesOf(out.str()).size(), 1u + 51u * 51u);
}

}  // namespace
}  // namespace quorlan::cli

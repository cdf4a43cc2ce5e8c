// The wells and slope tables without widgets: the cell texts they show, how OK
// reads them back, and the count changes of their count forms.
//
// Cell texts are kept row by row, one per data cell: the cell in grid row r and
// column c (row 0 and column 0 being the fixed heads and item numbers) is at
// (r - 1) * (colCount - 1) + (c - 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_state.h"

namespace quorlan {

enum class TableKind { Wells, Slopes };

struct TableColumn {
  const char* head;
  int32_t widthTwips;
};

const char* tableTitle(TableKind kind);
// Every column, the fixed number column first.
const std::vector<TableColumn>& tableColumns(TableKind kind);
int32_t tableDataColumns(TableKind kind);  // 3 for wells, 2 for slopes
int32_t tableItemCount(TableKind kind, const ProblemState& state);

// Index of a data cell in the cell-text store; -1 for a fixed cell.
int64_t cellTextIndex(int32_t row, int32_t col, int32_t colCount);

// One "%10.4f" text per data cell, row by row.
std::vector<std::string> fillTableTexts(TableKind kind, const ProblemState& state);

// OK of a table: every cell read back (parseCellNumber: an empty cell is 0) and
// stored as a float. The first cell that is not a number, or whose number lies
// beyond single precision, is refused (its store index is returned) and nothing
// is stored.
std::optional<size_t> storeTableTexts(TableKind kind, const std::vector<std::string>& texts,
                                      ProblemState& state);

// The count forms: "No. of wells" and "Number slopes", one integer field each,
// named after the count it edits.
const std::vector<FieldSpec>& countFields(TableKind kind);
FieldTexts loadCountTexts(TableKind kind, const ProblemState& state);
// Converts the count, refuses one outside its range (0..kMaxWells wells,
// 1..kMaxSegments segments), and changes the count.
std::optional<FieldRefusal> confirmCount(TableKind kind, const FieldTexts& texts, ProblemState& state);

}  // namespace quorlan

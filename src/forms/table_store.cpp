/*
 * Moves the wells or slopes of a problem between its lists and a flat row-by-row vector of cell
 * texts, and applies the count typed in the matching count form. The table kind selects columns,
 * fields and limits, and both filling and storing reach the numbers through one accessor, so they
 * agree on column order. Storing and confirming check their input completely before they touch the
 * state, so a refusal leaves it as it was.
 */
#include "forms/table_store.h"

#include <algorithm>

#include "model/limits.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "model/problem_lists.h"

namespace quorlan {

namespace {

const std::vector<TableColumn> kWellColumns = {{"Well No.", 800}, {"X", 1200}, {"Y", 1200}, {"Rate", 1200}};
const std::vector<TableColumn> kSlopeColumns = {{"Slope No.", 800}, {"x", 1300}, {"c", 1300}};

const std::vector<FieldSpec> kWellCountFields = {{"wellCount", "No. of wells", FieldKind::Integer}};
const std::vector<FieldSpec> kSlopeCountFields = {{"slopeCount", "Number of slopes", FieldKind::Integer}};

// The value in data column `column` of table item `item`.
float& tableValue(TableKind kind, ProblemState& s, size_t item, size_t column) {
  // Data columns are numbered from 0 without the fixed number column, so they follow the column
  // lists shifted by one: wells column 2 is the rate, under head 3. The caller must keep the item
  // inside the list, as the index is unchecked.
  if (kind == TableKind::Wells) {
    Well& well = s.problem.wells[item];
    return column == 0 ? well.x : column == 1 ? well.y : well.rate;
  }
  Segment& segment = s.problem.segments[item];
  return column == 0 ? segment.xEnd : segment.slope;
}

}  // namespace

const char* tableTitle(TableKind kind) {
  return kind == TableKind::Wells ? "Well Information" : "Slope specification";
}

const std::vector<TableColumn>& tableColumns(TableKind kind) {
  return kind == TableKind::Wells ? kWellColumns : kSlopeColumns;
}

int32_t tableDataColumns(TableKind kind) {
  return static_cast<int32_t>(tableColumns(kind).size()) - 1;
}

int32_t tableItemCount(TableKind kind, const ProblemState& state) {
  return kind == TableKind::Wells ? state.problem.wellCount() : state.problem.slopeCount();
}

// With the four wells columns, row 2 and column 3 give (2 - 1) * 3 + 2 = 5, the sixth text. The
// cast comes before the multiplication so that the product is formed in 64 bits.
int64_t cellTextIndex(int32_t row, int32_t col, int32_t colCount) {
  if (row < 1 || col < 1 || col >= colCount) return -1;
  return static_cast<int64_t>(row - 1) * (colCount - 1) + (col - 1);
}

std::vector<std::string> fillTableTexts(TableKind kind, const ProblemState& state) {
  const size_t columns = static_cast<size_t>(tableDataColumns(kind));
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  const size_t items = static_cast<size_t>(std::max(tableItemCount(kind, state), 0));
  std::vector<std::string> texts;
  texts.reserve(items * columns);
  for (size_t i = 0; i < items; ++i)
    for (size_t c = 0; c < columns; ++c)
      texts.push_back(text::formatF(tableValue(kind, const_cast<ProblemState&>(state), i, c), 4, 10));
  return texts;
}

std::optional<size_t> storeTableTexts(TableKind kind, const std::vector<std::string>& texts,
                                      ProblemState& state) {
  const size_t columns = static_cast<size_t>(tableDataColumns(kind));
  // Only whole rows that have both an item and texts are taken: three wells with 7 texts give
  // min(3, 7 / 3) = 2 rows.
  const size_t items =
      std::min(static_cast<size_t>(std::max(tableItemCount(kind, state), 0)), texts.size() / columns);
  // Converted numbers wait here until every text has been read, since an early return in the
  // middle of direct writes would leave the table half stored.
  std::vector<float> values(items * columns);
  for (size_t index = 0; index < values.size(); ++index) {
    const std::optional<float> value = parseCellNumber(texts[index]);
    if (!value) return index;
    values[index] = *value;
  }
  for (size_t i = 0; i < items; ++i)
    for (size_t c = 0; c < columns; ++c) tableValue(kind, state, i, c) = values[i * columns + c];
  return std::nullopt;
}

const std::vector<FieldSpec>& countFields(TableKind kind) {
  return kind == TableKind::Wells ? kWellCountFields : kSlopeCountFields;
}

FieldTexts loadCountTexts(TableKind kind, const ProblemState& state) {
  return {{countFields(kind).front().name, formatIntegerField(tableItemCount(kind, state))}};
}

std::optional<FieldRefusal> confirmCount(TableKind kind, const FieldTexts& texts, ProblemState& state) {
  const std::vector<FieldSpec>& fields = countFields(kind);
  auto converted = convertFields(fields, texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const FieldSpec& field = fields.front();
  const int32_t n = std::get<ConvertedFields>(converted).integer(field.name);
  // Wells may drop to zero, but at least one slope has to remain.
  const int32_t low = kind == TableKind::Wells ? 0 : 1;
  const int32_t high = kind == TableKind::Wells ? limits::kMaxWells : limits::kMaxSegments;
  if (n < low || n > high) {
    return FieldRefusal{field.name, field.label + " must be at least " + std::to_string(low) +
                                        " and at most " + std::to_string(high) + "."};
  }
  if (kind == TableKind::Wells) {
    // The grid is checked for the new count before the list changes, and the refusal is tied to
    // the count field.
    if (auto refusal = wellCountNodeRefusal(state, n)) return FieldRefusal{field.name, *refusal};
    changeWellCount(state, n);
  } else {
    changeSlopeCount(state, n);
  }
  return std::nullopt;
}

// The estimate uses the wells kind whatever kind the state holds, and is kept in 64 bits for the
// comparison and the message.
std::optional<std::string> wellCountNodeRefusal(const ProblemState& state, int32_t n) {
  // Each well adds two grid rows; the grid as the wells form left it must still fit.
  const int64_t nodes =
      estimatedNodeCount(static_cast<int32_t>(ProblemKind::wells), state.problem.nx, state.problem.nz, n);
  if (nodes <= limits::kMaxNodes) return std::nullopt;
  return "With " + std::to_string(n) + " wells the grid of Nx = " + std::to_string(state.problem.nx) +
         " by Ny = " + std::to_string(state.problem.nz) + " needs " + std::to_string(nodes) +
         " nodes; at most " + std::to_string(limits::kMaxNodes) + " are allowed.";
}

}  // namespace quorlan

#include "forms/table_store.h"

#include <algorithm>

#include "forms/grid_nodes.h"
#include "model/limits.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

const std::vector<TableColumn> kWellColumns = {{"Well No.", 800}, {"X", 1200}, {"Y", 1200}, {"Rate", 1200}};
const std::vector<TableColumn> kSlopeColumns = {{"Slope No.", 800}, {"x", 1300}, {"c", 1300}};

const std::vector<FieldSpec> kWellCountFields = {{"wellCount", "No. of wells", FieldKind::Integer}};
const std::vector<FieldSpec> kSlopeCountFields = {{"slopeCount", "Number of slopes", FieldKind::Integer}};

// The lists of a table, column by column.
std::vector<std::vector<float>*> tableLists(TableKind kind, ProblemState& s) {
  if (kind == TableKind::Wells) return {&s.wellX, &s.wellY, &s.wellRate};
  return {&s.segmentLengths, &s.segmentSlopes};
}

// Resizes keeping the leading entries, but never below `floor` entries.
template <typename T>
void resizeNotBelow(std::vector<T>& list, int64_t size, int64_t floor) {
  list.resize(static_cast<size_t>(std::max<int64_t>({size, floor, 0})));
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
  return kind == TableKind::Wells ? state.wellCount : state.slopeCount;
}

int64_t cellTextIndex(int32_t row, int32_t col, int32_t colCount) {
  if (row < 1 || col < 1 || col >= colCount) return -1;
  return static_cast<int64_t>(row - 1) * (colCount - 1) + (col - 1);
}

std::vector<std::string> fillTableTexts(TableKind kind, const ProblemState& state) {
  const auto lists = tableLists(kind, const_cast<ProblemState&>(state));
  const int32_t items = std::max(tableItemCount(kind, state), 0);
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(items) * lists.size());
  for (int32_t i = 0; i < items; ++i)
    for (const std::vector<float>* list : lists) {
      const float value = static_cast<size_t>(i) < list->size() ? (*list)[static_cast<size_t>(i)] : 0.0f;
      texts.push_back(text::formatF(value, 4, 10));
    }
  return texts;
}

std::optional<size_t> storeTableTexts(TableKind kind, const std::vector<std::string>& texts,
                                      ProblemState& state) {
  const auto lists = tableLists(kind, state);
  const size_t columns = lists.size();
  const size_t items =
      std::min(static_cast<size_t>(std::max(tableItemCount(kind, state), 0)), texts.size() / columns);
  std::vector<float> values(items * columns);
  for (size_t index = 0; index < values.size(); ++index) {
    const std::optional<float> value = parseCellNumber(texts[index]);
    if (!value) return index;
    values[index] = *value;
  }
  for (std::vector<float>* list : lists) ensureAtLeast(*list, static_cast<int64_t>(items));
  for (size_t i = 0; i < items; ++i)
    for (size_t c = 0; c < columns; ++c) (*lists[c])[i] = values[i * columns + c];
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
  const int32_t low = kind == TableKind::Wells ? 0 : 1;
  const int32_t high = kind == TableKind::Wells ? limits::kMaxWells : limits::kMaxSegments;
  if (n < low || n > high) {
    return FieldRefusal{field.name, field.label + " must be at least " + std::to_string(low) +
                                        " and at most " + std::to_string(high) + "."};
  }
  if (kind == TableKind::Wells) {
    // Each well adds two grid rows; the grid as the wells form left it must still fit.
    const int64_t nodes = gridNodeEstimate(3, state.nx, state.nz, n);
    if (nodes > limits::kMaxNodes) {
      return FieldRefusal{
          field.name, "With " + std::to_string(n) + " wells the grid of Nx = " + std::to_string(state.nx) +
                          " by Ny = " + std::to_string(state.nz) + " needs " + std::to_string(nodes) +
                          " nodes; at most " + std::to_string(limits::kMaxNodes) + " are allowed."};
    }
    changeWellCount(state, n);
  } else {
    changeSlopeCount(state, n);
  }
  return std::nullopt;
}

void changeWellCount(ProblemState& s, int32_t n) {
  if (n == s.wellCount || n < 0) return;
  // resize() appends zeros: new wells sit at the origin with rate 0.
  s.wellX.resize(static_cast<size_t>(n), 0.0f);
  s.wellY.resize(static_cast<size_t>(n), 0.0f);
  s.wellRate.resize(static_cast<size_t>(n), 0.0f);
  // The document file writes psiBandCount entries of these two, whatever the well count.
  resizeNotBelow(s.psiBandCutY, n, s.psiBandCount);
  resizeNotBelow(s.wellRow, static_cast<int64_t>(n) + 1, s.psiBandCount);
  s.wellCount = n;
}

void changeSlopeCount(ProblemState& s, int32_t n) {
  if (n == s.slopeCount || n < 1) return;
  const float lastLength = s.segmentLengths.empty() ? s.domainLength : s.segmentLengths.back();
  const float lastSlope = s.segmentSlopes.empty() ? 0.0f : s.segmentSlopes.back();
  s.segmentLengths.resize(static_cast<size_t>(n), lastLength);
  s.segmentSlopes.resize(static_cast<size_t>(n), lastSlope);
  s.slopeCount = n;
}

}  // namespace quorlan

#include "model/problem_kind.h"

#include <algorithm>
#include <array>

namespace quorlan {

namespace {

int64_t requestedRows(int64_t rows, int64_t) {
  return rows;
}
int64_t layeredRows(int64_t rows, int64_t) {
  return std::max<int64_t>(rows, 9);
}
int64_t wellsRows(int64_t rows, int64_t wellCount) {
  return rows + 2 * wellCount;
}
int64_t seriesWork(int64_t) {
  return 1;
}
int64_t wellsWork(int64_t wellCount) {
  return std::max<int64_t>(wellCount, 1);
}

constexpr std::array<ProblemKindInfo, 4> kKinds{{
    {ProblemKind::single, "single", false, requestedRows, seriesWork},
    {ProblemKind::multiple, "multiple", false, requestedRows, seriesWork},
    {ProblemKind::layered, "layered", false, layeredRows, seriesWork},
    {ProblemKind::wells, "wells", true, wellsRows, wellsWork},
}};

}  // namespace

std::span<const ProblemKindInfo> problemKinds() {
  return kKinds;
}

std::optional<ProblemKind> problemKindOf(int32_t problemType) {
  if (problemType < 0 || problemType >= static_cast<int32_t>(kKinds.size())) return std::nullopt;
  return static_cast<ProblemKind>(problemType);
}

const ProblemKindInfo* problemKindInfo(int32_t problemType) {
  const std::optional<ProblemKind> kind = problemKindOf(problemType);
  return kind ? &kKinds[static_cast<size_t>(*kind)] : nullptr;
}

const ProblemKindInfo& problemKindInfo(ProblemKind kind) {
  return kKinds[static_cast<size_t>(kind)];
}

const ProblemKindInfo* problemKindNamed(std::string_view name) {
  const auto found =
      std::find_if(kKinds.begin(), kKinds.end(), [&](const ProblemKindInfo& k) { return k.name == name; });
  return found == kKinds.end() ? nullptr : &*found;
}

std::ostream& operator<<(std::ostream& out, ProblemKind kind) {
  return out << problemKindInfo(kind).name;
}

}  // namespace quorlan

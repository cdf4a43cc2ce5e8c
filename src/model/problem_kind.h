// The four problems the program solves, and what the rest of the program needs to
// know about each before it calculates anything.
//
// problemType is stored as the 32-bit integer the forms and document files give;
// values outside 0 to 3 can come from both. Such a value has no kind and no
// solution, but it still falls on one side of the plan rule: 3 or more is laid out
// over the wells rectangle, anything below over the section.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "model/problem_definition.h"

namespace quorlan {

enum class ProblemKind : int32_t { single = 0, multiple = 1, layered = 2, wells = 3 };

struct ProblemKindInfo {
  ProblemKind kind;
  const char* name;  // as the batch command spells it
  bool plan;         // in plan (x, y) rather than a vertical section (x, z)
  // Rows a calculation lays out for the request: the wells add a pair beside each
  // well, the layered problem needs at least three rows per layer.
  int64_t (*laidOutRows)(int64_t requestedRows, int64_t wellCount);
  // Work of one node against a node of a plain series: each well costs a logarithm
  // and an arctangent.
  int64_t (*workPerNode)(int64_t wellCount);
};

// Every kind, in problemType order.
std::span<const ProblemKindInfo> problemKinds();
// The kind of a stored problemType, or nothing outside 0 to 3.
std::optional<ProblemKind> problemKindOf(int32_t problemType);
const ProblemKindInfo* problemKindInfo(int32_t problemType);
const ProblemKindInfo& problemKindInfo(ProblemKind kind);
const ProblemKindInfo* problemKindNamed(std::string_view name);

// The plan rule: types of 3 or more take the wells rectangle as their extent and
// the wells section of the report, whatever their number.
constexpr bool isPlanProblem(int32_t problemType) {
  return problemType >= 3;
}

std::ostream& operator<<(std::ostream& out, ProblemKind kind);

}  // namespace quorlan

// The problem kinds the program solves, and what the rest of the program needs to
// know about each before it calculates anything: the registry. Each kind declares
// itself in its folder (src/kinds/<kind>/model/); src/kinds/kind_list.h lists
// them, and every table of kinds in the layers above is made from that list.
//
// problemType is stored as the 32-bit integer the forms and document files give;
// values outside the list can come from both. Such a value has no kind and no
// solution, but it still falls on one side of the plan rule (storedTypeIsPlan).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "model/problem_definition.h"

namespace quorlan {

enum class ProblemKind : int32_t {
#define QUORLAN_KIND(name, storedType) name = storedType,
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
};

inline constexpr size_t kProblemKindCount = 0
#define QUORLAN_KIND(name, storedType) +1
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
    ;

// One field of a kind's parameter form: the state's field it edits ("domainLength",
// "layerThickness[1]", a parameter of model/parameters.h), the label beside it,
// and its help: "LABEL: MEANING (UNIT)", with helpName in place of the label
// where the help names the value more fully.
struct KindField {
  std::string_view field;
  std::string_view label;
  std::string_view meaning;
  std::string_view unit;  // "" for none
  std::string_view helpName = {};
};

// The help of a form's widget that is not a field (a button that opens a table).
struct KindWidgetHelp {
  std::string_view widget;
  std::string_view text;
};

struct ProblemKindInfo {
  ProblemKind kind;
  const char* name;  // as the batch command and scripts spell it
  bool plan;         // in plan (x, y) rather than a vertical section (x, z)
  // Rows a calculation lays out for the request: the wells add a pair beside each
  // well, the layered problem needs at least three rows per layer.
  int64_t (*laidOutRows)(int64_t requestedRows, int64_t wellCount);
  // Work of one node against a node of a plain series: each well costs a logarithm
  // and an arctangent.
  int64_t (*workPerNode)(int64_t wellCount);
  // The parameter form: its title, its fields in the order OK converts them, the
  // help of its other widgets, the section of the user guide that explains it, and
  // the kind's choice in the Options form with its help.
  const char* formTitle;
  std::span<const KindField> formFields;
  std::span<const KindWidgetHelp> formWidgets;
  const char* guideSection;
  const char* choiceLabel;
  std::string_view choiceHelp;
};

// Every kind, in problemType order.
std::span<const ProblemKindInfo> problemKinds();
// The kind of a stored problemType, or nothing for a number no kind has.
std::optional<ProblemKind> problemKindOf(int32_t problemType);
const ProblemKindInfo* problemKindInfo(int32_t problemType);
const ProblemKindInfo& problemKindInfo(ProblemKind kind);
const ProblemKindInfo* problemKindNamed(std::string_view name);
constexpr int32_t storedType(ProblemKind kind) {
  return static_cast<int32_t>(kind);
}

// The plan rule of the stored number, kept for the documents and forms that hold
// a type no kind has: 3 or more is laid out over the wells rectangle and takes the
// wells section of the report, anything below the section.
constexpr bool storedTypeIsPlan(int32_t problemType) {
  return problemType >= 3;
}

// Whether a problem is in plan: its kind's, or the stored number's rule.
bool isPlanProblem(int32_t problemType);

std::ostream& operator<<(std::ostream& out, ProblemKind kind);

}  // namespace quorlan

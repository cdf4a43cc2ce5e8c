/*
 * Gathers the kinds' own declarations into one table and answers lookups by stored number, by kind
 * or by name. The first lookup builds the table, and later ones hand out pointers and references
 * into it, which stay valid because it is never changed. Lookups by stored number pass through
 * problemKindOf, whose range check guards the index.
 */
#include "model/problem_kind.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quorlan {

// Each kind's declaration, in its folder.
#define QUORLAN_KIND(name, storedType) \
  namespace kinds::name {              \
  const ProblemKindInfo& kindInfo();   \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

constexpr size_t kKindCount = kProblemKindCount;

// The list's order is the stored numbers' order, from 0 on.
const std::array<ProblemKindInfo, kKindCount>& registry() {
  static const std::array<ProblemKindInfo, kKindCount> table = [] {
    const std::array<const ProblemKindInfo*, kKindCount> declared{
#define QUORLAN_KIND(name, storedType) &kinds::name::kindInfo(),
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
    };
    std::array<ProblemKindInfo, kKindCount> copied{};
    for (size_t k = 0; k < kKindCount; ++k) {
      // Lookups use the enum value as the index, so entry k must be the kind stored as k;
      // otherwise a caller would get another kind's information.
      if (static_cast<size_t>(declared[k]->kind) != k)
        throw std::logic_error("kinds/kind_list.h: the kinds are not listed in stored-type order");
      copied[k] = *declared[k];
    }
    return copied;
  }();
  return table;
}

}  // namespace

std::span<const ProblemKindInfo> problemKinds() {
  return registry();
}

std::optional<ProblemKind> problemKindOf(int32_t problemType) {
  if (problemType < 0 || problemType >= static_cast<int32_t>(kKindCount)) return std::nullopt;
  return static_cast<ProblemKind>(problemType);
}

const ProblemKindInfo* problemKindInfo(int32_t problemType) {
  const std::optional<ProblemKind> kind = problemKindOf(problemType);
  return kind ? &registry()[static_cast<size_t>(*kind)] : nullptr;
}

// The kind must be one of the list's, as problemKindOf returns, since its value is the index.
const ProblemKindInfo& problemKindInfo(ProblemKind kind) {
  return registry()[static_cast<size_t>(kind)];
}

const ProblemKindInfo* problemKindNamed(std::string_view name) {
  const auto found = std::find_if(registry().begin(), registry().end(),
                                  [&](const ProblemKindInfo& k) { return k.name == name; });
  return found == registry().end() ? nullptr : &*found;
}

bool isPlanProblem(int32_t problemType) {
  const ProblemKindInfo* kind = problemKindInfo(problemType);
  // A number without a kind still gets a side here: -1 counts as a section.
  return kind ? kind->plan : storedTypeIsPlan(problemType);
}

std::ostream& operator<<(std::ostream& out, ProblemKind kind) {
  return out << problemKindInfo(kind).name;
}

}  // namespace quorlan

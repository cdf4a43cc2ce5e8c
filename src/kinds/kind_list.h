// The problem kinds, one line each: the kind's folder (src/kinds/<name>/) and the
// problemType a document stores for it, in that order. Every table of kinds is
// made from this list (see model/problem_kind.h), so a new kind is its folder
// and one line here.
//
// Include it after defining QUORLAN_KIND(name, storedType).
QUORLAN_KIND(single, 0)
QUORLAN_KIND(multiple, 1)
QUORLAN_KIND(layered, 2)
QUORLAN_KIND(wells, 3)
QUORLAN_KIND(general, 4)

// Form fields that several kinds show alike, declared once for all of them.
#pragma once

#include "model/problem_kind.h"

namespace quorlan::shared_fields {

inline constexpr KindField kSectionLength{
    "domainLength", "Length", "the length of the section, from its left side to its right side", "m"};
inline constexpr KindField kSectionNx{
    "nx", "Nx", "the number of grid nodes along the length, both sides included; at least 2", "nodes"};
inline constexpr KindField kSectionNz{
    "nz", "Nz", "the number of grid nodes from the base up to the top, both included; at least 2", "nodes"};

// The flow properties the analysis needs: water moves through the porosity, and
// the homogeneous sections' conductivity turns heads into fluxes.
inline constexpr KindField kPorosity{
    "porosity", "Porosity",
    "the effective porosity, the part of the volume through which the water moves; the seepage velocity of "
    "the pathlines is the Darcy flux divided by it; above 0 and at most 1",
    "fraction"};
inline constexpr KindField kHydraulicConductivity{
    "hydraulicConductivity", "Hydraulic conductivity",
    "turns the head gradient into the Darcy flux the pathlines and the flow budget use; the flow net itself "
    "does not depend on it; above 0",
    "m/d"};

}  // namespace quorlan::shared_fields

// The plan's elements as the named values of the document's extension block
// (document_extension.h): one entry for each part, each written only when it
// differs from the start (no elements), so a document without elements is byte
// for byte what it was.
//
// Every value is a list separated by commas and ends with a line feed. Reals are
// written with the fewest digits that read back as the same float (the origin as
// a double), so elements reopen bit for bit; names are percent-encoded (every
// byte but printable ASCII other than '%' and ','). Per entry:
//   plan.origin      x,y
//   plan.aquifer     type (0 confined, 1 unconfined),base
//   plan.reference   x,y,head (absent: none)
//   plan.recharge    rate,centreX,centreY
//   plan.wellNames   one name per well of given rate, in the wells' order
//   plan.headWells   x,y,radius,head,name for each
//   plan.lines       kind,n,resistance,width,dischargePerLength,name, then n x,y,head
//   plan.areas       kind,n,radius,rate,conductivity,thickness,base,porosity,name,
//                    then n x,y,head
//   plan.boundaries  x0,y0,x1,y1,condition (0 no flow, 1 head),head for each
// Reading refuses a value that is not a finite number, a kind or condition out of
// range, or a count that does not match the values that follow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/plan_elements.h"

namespace quorlan {

struct ElementsEntry {
  std::string_view name;
  std::string (*write)(const PlanElements&);
  bool (*read)(std::string_view value, PlanElements&);  // false: not a value the entry takes
};

// The entries in the order they are written.
const std::vector<ElementsEntry>& planElementsEntries();

// Percent-encoding of a name, and back (nullopt for a broken escape).
std::string encodeElementName(const std::string& name);
std::optional<std::string> decodeElementName(std::string_view text);

}  // namespace quorlan

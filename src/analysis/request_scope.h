// Which problems each part of an analysis request applies to, declared once: the
// batch options, the script calls and the window's commands all ask here, each
// saying it in its own words.
#pragma once

#include <string>

#include "model/problem_definition.h"

namespace quorlan::analysis {

enum class RequestPart {
  captureZones,         // the wells' steady zones
  isochrones,           // the wells' zones of a travel time
  fluxLines,            // the discharge through a line in plan
  wellPathlines,        // pathlines started around each pumping well
  waterTablePathlines,  // pathlines started along a section's water table
  budget,               // a section's recharge, discharge and flow systems
  ages,                 // a section's age field, age contours and transit times
};

// Plans are the problems in plan (the wells), sections the vertical ones.
enum class RequestScope { plans, sections };

RequestScope scopeOf(RequestPart part);

// Whether the problem's kind is one the part applies to; a type no kind has takes none.
bool appliesTo(RequestPart part, const ProblemDefinition& problem);

}  // namespace quorlan::analysis

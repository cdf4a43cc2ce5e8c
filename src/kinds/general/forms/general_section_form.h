// The general section's layer table and water-table editor without widgets: the
// calculation's own refusal of the section the form would store, the table cell
// or field it names (so the form can select it), and a profile file read for
// the form. The window's dialog is forms_qt/general_section_dialog.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kinds/general/model/general_water_table.h"
#include "model/problem_definition.h"

namespace quorlan::kinds::general {

// What the calculation refuses in the problem's length, layers and water table,
// in its own words ("Layer 2's Kz (layers[1].kz) is 0; it must be above 0."), or
// nothing when it can be calculated.
std::optional<std::string> sectionRefusal(const ProblemDefinition& problem);

enum class SectionTable { none, layers, points, sines };

// A cell of one of the form's tables, rows and columns from 0.
struct SectionCell {
  SectionTable table = SectionTable::none;
  int row = -1;
  int column = -1;
  bool operator==(const SectionCell&) const = default;
};

// The cell a refusal names: "layers[1].kz" is the second layer's Kz, "h of point 3
// of the water table" the third point's h, "The amplitude of sine 2" the second
// sine's amplitude; none for a refusal of anything else.
SectionCell refusedCell(std::string_view refusal);

// The form's field a refusal names by its field name in parentheses
// ("(waterTableSlope)" is the slope), or "" when it names none. The specified
// kinds' values are named as the form's pages show them: "multiple.rightHead".
std::string refusedField(std::string_view refusal, WaterTableForm form);

// Reads a profile file (general_water_table.h: readProfile); the error names the
// file: "'PATH': line 3: ...".
ProfileReading readProfileFile(const std::string& path);

}  // namespace quorlan::kinds::general

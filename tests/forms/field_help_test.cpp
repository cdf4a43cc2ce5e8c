/*
 * Checks the help texts of the number fields against the dialogs' own field lists. A helper
 * gathers those fields under their dialog titles, and the first test looks up each pair, so a
 * field added to one of the gathered lists without a text fails here. The other tests pin the
 * meaning given for a few easily misread fields, and walk the text table itself for repeated keys
 * and for dialogs without a guide section.
 */
#include "forms/field_help.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/analysis_forms.h"
#include "forms/annotation_form.h"
#include "forms/display_settings.h"
#include "forms/parameter_forms.h"
#include "forms/table_store.h"

namespace quorlan {
namespace {

struct DialogFields {
  std::string dialog;
  std::vector<FieldSpec> fields;  // the number fields, each needing a unit
};

std::vector<DialogFields> everyNumberField() {
  std::vector<DialogFields> all;
  for (const ProblemKindInfo& kind : problemKinds()) all.push_back({formTitle(kind.kind), formFields(kind.kind)});
  all.push_back({"Scale", scaleFields()});
  all.push_back({"Contours", contourFields()});
  // These four go into the Contours entry through all.back(), so they must directly follow its
  // push_back; after a later one they would be looked up under another dialog.
  all.back().fields.insert(all.back().fields.end(), {{"headMin", "Minimum value"},
                                                     {"headMax", "Maximum value"},
                                                     {"psiMin", "Minimum value"},
                                                     {"psiMax", "Maximum value"}});
  all.push_back({"Annotations", annotationFields()});
  all.push_back({kPathlinesTitle, pathlineFields()});
  all.push_back({kCaptureZonesTitle, {{kIsochronesField, "Isochrones"}}});
  all.push_back({"No. of wells", countFields(TableKind::Wells)});
  all.push_back({"Number slopes", countFields(TableKind::Slopes)});
  for (TableKind kind : {TableKind::Wells, TableKind::Slopes}) {
    DialogFields table{tableTitle(kind), {{"grid", ""}}};
    const std::vector<TableColumn>& columns = tableColumns(kind);
    // Starts at 1 because column 0 gets no entry. A column's head serves as both name and label.
    for (size_t c = 1; c < columns.size(); ++c) table.fields.push_back({columns[c].head, columns[c].head});
    all.push_back(table);
  }
  return all;
}

TEST(FieldHelp, EveryNumberFieldSaysWhatItIsAndItsUnit) {
  // A name, a colon, a description and, at the very end, a unit in parentheses that holds no
  // further parentheses, as in "(m)".
  const std::regex unitAtTheEnd(R"(.*: .+ \([^()]+\)$)");
  for (const DialogFields& dialog : everyNumberField()) {
    for (const FieldSpec& field : dialog.fields) {
      SCOPED_TRACE(dialog.dialog + " / " + field.name);
      const std::string text = fieldHelp(dialog.dialog, field.name);
      ASSERT_FALSE(text.empty());
      EXPECT_TRUE(std::regex_match(text, unitAtTheEnd)) << text;
      // It starts with what the dialog shows beside the field; the refusal labels
      // may say more ("Minimum contour of the hydraulic head"). The head at the
      // right side is named as the report names it.
      const std::string shown = text.substr(0, text.find(':'));
      if (!field.label.empty() && field.name != "rightHead") {
        // rfind from position 0 can match only at the start, so this asks whether the label begins
        // with the shown name.
        EXPECT_EQ(field.label.rfind(shown, 0), 0u) << text;
      }
    }
  }
}

TEST(FieldHelp, TheHeadTheSharedValueAndTheAngleSayWhatTheyMean) {
  EXPECT_EQ(
      fieldHelp("Multiple Flow System", "rightHead"),
      "Hydraulic head at right side: the rise of the water table over the length of the section, added to "
      "the depth (m)");
  // One value, two meanings, and each text names the other.
  EXPECT_NE(fieldHelp("Single Flow System", "slopeOrAmplitude").find("amplitude of sine topo"),
            std::string::npos);
  EXPECT_NE(fieldHelp("Multiple Flow System", "slopeOrAmplitude").find("slope of the water table"),
            std::string::npos);
  const std::string angle = fieldHelp("Wells in an uniform flow", "flowAngle");
  EXPECT_NE(angle.find("counter-clockwise from the x axis"), std::string::npos);
  EXPECT_NE(angle.find("(degrees)"), std::string::npos);
  // Dialog and field must both match: flowAngle has a text under the wells dialog but none here.
  // An empty string is the answer for an unknown pair.
  EXPECT_EQ(fieldHelp("Single Flow System", "flowAngle"), "");
  EXPECT_EQ(fieldHelp("No such dialog", "nx"), "");
}

TEST(FieldHelp, EachTextOnceAndEveryDialogWithItsGuideSection) {
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const FieldHelp& help : fieldHelpTexts()) {
    // insert reports false in second when the pair is already there, so a repeated key fails with
    // its name.
    EXPECT_TRUE(seen.insert({help.dialog, help.field}).second) << help.dialog << " / " << help.field;
    EXPECT_FALSE(dialogGuideSection(help.dialog).empty()) << help.dialog;
  }
  EXPECT_EQ(dialogGuideSection("Quorlan Options"), "options");
  EXPECT_EQ(dialogGuideSection("About QUORLAN"), "");
}

}  // namespace
}  // namespace quorlan

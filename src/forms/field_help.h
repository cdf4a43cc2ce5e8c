// What each field of each dialog means, for What's This and the tooltips: the
// label as the dialog shows it, a colon, the meaning, and the unit in
// parentheses at the end, "(m)", "(m/d)", "(degrees)", "(nodes)". Choices (radio
// buttons, check boxes) and buttons say what they do and have no unit.
//
// Texts are found by the dialog's title and the field's name: the problem-state
// field it edits ("domainLength", "layerConductivity[1]", "plotShow[0]"), or the
// widget's own name for the rest ("problemType2", "countButton", "grid",
// "headMin"), and a table column by its head ("Rate"). The same value can mean different things in two
// dialogs: the single flow system keeps its slope where the multiple flow systems keep their amplitude.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

struct KindField;

struct FieldHelp {
  std::string_view dialog;  // the dialog's title
  std::string_view field;
  std::string_view text;
};

// Every text, dialog by dialog.
const std::vector<FieldHelp>& fieldHelpTexts();

// The text of a field, "" when the dialog has none for it.
std::string fieldHelp(std::string_view dialog, std::string_view field);

// The text of a declared field: "LABEL: MEANING (UNIT)", helpName in place of
// the label where it has one.
std::string kindFieldHelp(const KindField& field);

// The section of the user guide that explains a dialog ("" for none): the name of
// its anchor in the guide.
std::string dialogGuideSection(std::string_view dialog);

}  // namespace quorlan

/*
 * Joins the declarations of the problem kinds, parameters, tables, settings forms and element
 * tools into one JSON object, built by appending to a string. declarationsJson walks the kinds and
 * looks up, for each form field, whether it is an integer and which parameter it edits; small
 * helpers return the tables, settings and tools as complete JSON values that it sets in place.
 * Declared texts pass through jsonString, while keys and punctuation are written literally, so a
 * change to a helper must leave its brackets balanced. Nothing is kept between calls.
 */
#include "declarations_json.h"

#include <string_view>

#include "forms/analysis_forms.h"
#include "forms/annotation_form.h"
#include "forms/display_settings.h"
#include "forms/element_editing.h"
#include "forms/field_help.h"
#include "forms/setting_boxes.h"
#include "forms/parameter_forms.h"
#include "forms/table_store.h"
#include "json_text.h"
#include "model/parameters.h"
#include "model/problem_kind.h"

namespace quorlan::web {

namespace {

const char* valueName(ParameterValue value) {
  switch (value) {
    case ParameterValue::real:
      return "real";
    case ParameterValue::layers:
      return "layers";
    case ParameterValue::gridSize:
      return "gridSize";
  }
  return "real";
}

// The words a value that breaks the rule is refused with; "" for a rule every
// value keeps.
std::string ruleWords(const Parameter& parameter) {
  // The words are got by trying 0.0 against the rule: a rule that asks for more than zero answers
  // with its words, one that 0 keeps gives "".
  return ruleBroken(parameter, 0.0).value_or("");
}

// "layerThickness[1]" is a field of the parameter "layerThickness".
const Parameter* parameterOfField(std::string_view field) {
  // The bracket in "layerThickness[1]" is at 14, so the first 14 characters are looked up. With no
  // bracket find gives npos and substr keeps the whole name.
  return parameterNamed(field.substr(0, field.find('[')));
}

std::string tableJson(TableKind kind) {
  std::string out = "{\"title\":" + jsonString(tableTitle(kind)) + ",\"columns\":[";
  const auto& columns = tableColumns(kind);
  for (size_t c = 0; c < columns.size(); ++c) out += (c ? "," : "") + jsonString(columns[c].head);
  out += "],\"count\":";
  // The list must hold at least one field, as front() needs one; only the first is published as
  // the table's count.
  const FieldSpec& count = countFields(kind).front();
  out += "{\"field\":" + jsonString(count.name) + ",\"label\":" + jsonString(count.label) + "}}";
  return out;
}

std::string fieldsJson(const std::vector<FieldSpec>& fields) {
  std::string out = "[";
  // The comma goes ahead of each item but the first, as JSON allows none after the last. The
  // std::string around it is needed because two character literals cannot be joined with +.
  for (size_t k = 0; k < fields.size(); ++k)
    out += std::string(k ? "," : "") + "{\"field\":" + jsonString(fields[k].name) +
           ",\"label\":" + jsonString(fields[k].label) +
           ",\"integer\":" + (fields[k].kind == FieldKind::Integer ? "true" : "false") + "}";
  return out + "]";
}

std::string boxesJson(const std::vector<BoxSpec>& boxes) {
  std::string out = "[";
  // Box labels pass through withoutMnemonic, while the field labels above go out as they stand.
  for (size_t k = 0; k < boxes.size(); ++k)
    out += std::string(k ? "," : "") + "{\"name\":" + jsonString(boxes[k].name) +
           ",\"label\":" + jsonString(withoutMnemonic(boxes[k].label)) + "}";
  return out + "]";
}

std::string settingsFormJson(const std::string& title, const std::vector<FieldSpec>& fields,
                             const std::vector<BoxSpec>& boxes) {
  // Both arrays are written even when empty, as "[]", so the page can walk any settings form the
  // same way.
  return "{\"title\":" + jsonString(title) + ",\"fields\":" + fieldsJson(fields) +
         ",\"boxes\":" + boxesJson(boxes) + "}";
}

// The settings forms by the names WebSession::confirmSettings takes.
std::string settingsJson() {
  using StartMode = AnalysisSettings::StartMode;
  std::vector<BoxSpec> starts;
  // The start modes are turned into boxes so that the pathlines form has the same shape as the
  // others. Their order on the page is the order of this list.
  for (const StartMode mode : {StartMode::points, StartMode::waterTable, StartMode::wells})
    starts.push_back({startModeName(mode), startModeLabel(mode)});
  // ageContoursLabel is a plain text among the forms, so code that loops over these keys must not
  // take it for a form.
  return "{\"annotations\":" + settingsFormJson("Annotations", annotationFields(), annotationBoxes()) +
         ",\"scale\":" + settingsFormJson("Scale", scaleFields(), {}) +
         ",\"display\":" + settingsFormJson("Display Options", {}, displayBoxes()) +
         ",\"ageContoursLabel\":" + jsonString(kAgeContoursLabel) +
         ",\"contours\":" + settingsFormJson("Contours", contourFields(), {}) +
         ",\"pathlines\":" + settingsFormJson(kPathlinesTitle, pathlineFields(), starts) + "}";
}

// The element tools in the toolbar's order; a tool is named by its place.
std::string toolsJson() {
  std::string out = "[";
  const std::vector<ElementTool>& tools = elementTools();
  // The entries carry no number of their own: Session::addElement takes a tool's place in this
  // array as its index into elementTools(), so none may be skipped or moved here.
  for (size_t k = 0; k < tools.size(); ++k) {
    const ElementTool tool = tools[k];
    out += std::string(k ? "," : "") + "{\"label\":" + jsonString(toolLabel(tool)) +
           ",\"select\":" + (tool == ElementTool::select ? "true" : "false") +
           ",\"help\":" + jsonString(toolHelp(tool)) +
           ",\"vertices\":" + (takesVertices(tool) ? "true" : "false") +
           ",\"polygon\":" + (makesPolygon(tool) ? "true" : "false") +
           ",\"minimum\":" + std::to_string(minimumVertices(tool)) +
           ",\"maximum\":" + std::to_string(maximumVertices(tool)) + "}";
  }
  return out + "]";
}

}  // namespace

std::string declarationsJson() {
  std::string out = "{\"kinds\":[";
  bool firstKind = true;
  for (const ProblemKindInfo& kind : problemKinds()) {
    const int32_t type = storedType(kind.kind);
    const std::optional<ParameterForm> form = formForProblemType(type);
    out += firstKind ? "" : ",";
    firstKind = false;
    out += "{\"name\":" + jsonString(kind.name) + ",\"storedType\":" + std::to_string(type) +
           ",\"plan\":" + (kind.plan ? "true" : "false") + ",\"title\":" + jsonString(kind.formTitle) +
           ",\"guide\":" + jsonString(kind.guideSection) + ",\"choiceHelp\":" + jsonString(kind.choiceHelp) +
           ",\"fields\":[";
    bool firstField = true;
    for (const KindField& field : kind.formFields) {
      // Stays false when the kind has no ParameterForm or the form declares no field of this name,
      // so such a field goes out as real.
      bool integer = false;
      if (form)
        for (const FieldSpec& declared : formFields(*form))
          if (declared.name == field.field) integer = declared.kind == FieldKind::Integer;
      // Fields that differ only in their index share one parameter, while "field" keeps the full
      // name. A null result is written as an empty parameter name.
      const Parameter* parameter = parameterOfField(field.field);
      out += firstField ? "" : ",";
      firstField = false;
      out += "{\"field\":" + jsonString(field.field) + ",\"label\":" + jsonString(field.label) +
             ",\"unit\":" + jsonString(field.unit) +
             ",\"help\":" + jsonString(fieldHelp(kind.formTitle, field.field)) +
             ",\"integer\":" + (integer ? "true" : "false") +
             ",\"parameter\":" + jsonString(parameter ? parameter->name : std::string_view()) + "}";
    }
    out += "],\"widgets\":[";
    bool firstWidget = true;
    for (const KindWidgetHelp& widget : kind.formWidgets) {
      out += firstWidget ? "" : ",";
      firstWidget = false;
      out += "{\"widget\":" + jsonString(widget.widget) + ",\"text\":" + jsonString(widget.text) + "}";
    }
    out += "]}";
  }
  out += "],\"parameters\":[";
  bool firstParameter = true;
  for (const Parameter& parameter : parameters()) {
    out += firstParameter ? "" : ",";
    firstParameter = false;
    out += "{\"name\":" + jsonString(parameter.name) + ",\"value\":" + jsonString(valueName(parameter.value)) +
           ",\"ruleWords\":" + jsonString(ruleWords(parameter)) + "}";
  }
  // The keys "wells" and "slopes" match the table names that tableOf in the bindings tells apart.
  out += "],\"tables\":{\"wells\":" + tableJson(TableKind::Wells) + ",\"slopes\":" + tableJson(TableKind::Slopes) +
         "},\"settings\":" + settingsJson() + ",\"tools\":" + toolsJson() + "}";
  return out;
}

}  // namespace quorlan::web

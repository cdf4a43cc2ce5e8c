// The parameter table through the forms and the document: a broken value is
// refused with its rule's words, naming the field as each front names it, and
// nothing changes; a taken value is stored and reads back from a saved document.
#include <gtest/gtest.h>

#include <sstream>

#include "forms/field_text.h"
#include "forms/parameter_forms.h"
#include "model/document_file.h"
#include "model/named_fields.h"
#include "model/parameters.h"
#include "model/problem_kind.h"
#include "support/parameter_cases.h"

namespace quorlan {
namespace {

using testing::ParameterCase;

// A case holds a field, a value as typed text and the words of the rule it breaks; empty words
// mark a value that must be taken.
class ParameterTable : public ::testing::TestWithParam<ParameterCase> {
 protected:
  bool integer() const { return parameterNamed(GetParam().base())->value == ParameterValue::gridSize; }
  // Both parsers' results are dereferenced unchecked, so even a case that breaks a rule must hold
  // a readable number.
  float realValue() const { return *parseRealField(GetParam().value); }
  int32_t integerValue() const { return *parseIntegerField(GetParam().value); }
};

INSTANTIATE_TEST_SUITE_P(Cases, ParameterTable, ::testing::ValuesIn(testing::parameterCases()),
                         [](const auto& info) { return testing::parameterCaseName(info.param, info.index); });

TEST_P(ParameterTable, IsDeclared) {
  const ParameterCase& c = GetParam();
  const Parameter* parameter = parameterNamed(c.base());
  ASSERT_NE(parameter, nullptr);
  // The two branches meet as float before widening to double, which keeps integers exact up to
  // 2^24 = 16777216.
  const double value = integer() ? integerValue() : realValue();
  EXPECT_EQ(ruleBroken(*parameter, value).value_or(""), c.broken);
}

TEST_P(ParameterTable, EveryFormThatShowsItRefusesOrStoresIt) {
  const ParameterCase& c = GetParam();
  int forms = 0;
  for (const ProblemKindInfo& kind : problemKinds()) {
    const ParameterForm form = *formForProblemType(storedType(kind.kind));
    // Matches the full field name, index included; kinds whose form lacks it are skipped, and the
    // count at the end keeps a case from passing unseen by all forms.
    const auto shown = std::find_if(kind.formFields.begin(), kind.formFields.end(),
                                    [&](const KindField& f) { return f.field == c.field; });
    if (shown == kind.formFields.end()) continue;
    ++forms;
    ProblemState state;
    state.problem.problemType = storedType(kind.kind);
    const ProblemState before = state;
    // Only one text differs from what the form itself shows, so a refusal can be laid to this
    // value.
    FieldTexts texts = loadFormTexts(form, state);
    texts[c.field] = c.value;
    const std::optional<FieldRefusal> refusal = confirmForm(form, texts, state);
    if (c.broken.empty()) {
      // The streamed message is evaluated only when the assertion fails, and then a refusal exists
      // to dereference.
      ASSERT_EQ(refusal, std::nullopt) << kind.name << ": " << refusal->message;
      if (integer())
        EXPECT_EQ(*integerFieldNamed(state, c.field), integerValue()) << kind.name;
      else
        EXPECT_EQ(*realFieldNamed(state, c.field), realValue()) << kind.name;
    } else {
      ASSERT_TRUE(refusal.has_value()) << kind.name;
      EXPECT_EQ(refusal->field, c.field) << kind.name;
      // The form names the field by its label, while the document's message further down uses the
      // field name and adds the value it got.
      EXPECT_EQ(refusal->message, std::string(shown->label) + " " + c.broken + ".") << kind.name;
      EXPECT_EQ(state, before) << kind.name;
    }
  }
  EXPECT_GT(forms, 0) << c.field << " is on no form";
}

TEST_P(ParameterTable, TheDocumentKeepsATakenValueAndRefusesABrokenOne) {
  const ParameterCase& c = GetParam();
  if (integer()) GTEST_SKIP() << "a document keeps any requested grid size; the calculation checks it";
  ProblemState state;
  *realFieldNamed(state, c.field) = realValue();
  // The state is written even with a broken value, so that the reader meets it too and must refuse
  // it by itself.
  std::ostringstream saved;
  writeDocument(state, saved);
  std::istringstream in(saved.str());
  ProblemState opened;
  opened.problem.domainLength = 123.0f;  // a refusal leaves the open problem as it was
  const ProblemState before = opened;
  const std::optional<std::string> read = readDocument(in, opened);
  if (c.broken.empty()) {
    EXPECT_EQ(documentProblem(state), std::nullopt);
    ASSERT_EQ(read, std::nullopt);
    EXPECT_EQ(*realFieldNamed(opened, c.field), realValue());
  } else {
    const std::optional<std::string> unsavable = documentProblem(state);
    ASSERT_TRUE(unsavable.has_value());
    EXPECT_EQ(unsavable->rfind(c.field + " " + c.broken + ", got ", 0), 0u) << *unsavable;
    // The reader answers with one general message; the rule's words come only from the check
    // before saving.
    EXPECT_EQ(read, std::optional<std::string>(kUnexpectedFileFormat));
    EXPECT_EQ(opened, before);
  }
}

}  // namespace
}  // namespace quorlan

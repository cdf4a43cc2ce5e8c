/*
 * Builds a property form for one element of the problem from a list of property descriptions. Each
 * description becomes a row with label, editor and unit; conditions get a choice box and the rest
 * a text field. On confirm, the choice is joined to the field texts and all of them go to
 * storeElementProperties together.
 */
#include "forms_qt/element_properties_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "forms/element_properties.h"
#include "forms_qt/dialog_help.h"

namespace quorlan {

CElementPropertiesDlg::CElementPropertiesDlg(ProblemState& state, const ElementRef& element,
                                             DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QString::fromStdString(propertiesTitle(state.problem, element)), state, dialogs, parent),
      element_(element) {
  setObjectName(QStringLiteral("CElementPropertiesDlg"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  const FieldTexts texts = loadElementProperties(state.problem, element);
  for (const ElementProperty& p : elementProperties(state.problem, element)) {
    auto* label = new QLabel(QString::fromStdString(p.label), this);
    QWidget* editor = nullptr;
    if (p.type == PropertyType::condition) {
      condition_ = new QComboBox(this);
      condition_->setObjectName(QString::fromStdString(p.name));
      condition_->addItem(QStringLiteral("No flow"), QString::fromLatin1(kNoFlowCondition));
      condition_->addItem(QStringLiteral("Constant head"), QString::fromLatin1(kHeadCondition));
      // Any stored value other than kHeadCondition is shown as "No flow".
      condition_->setCurrentIndex(texts.at(p.name) == kHeadCondition ? 1 : 0);
      editor = condition_;
    } else {
      editor = makeField(p.name);
    }
    const QString help = QString::fromStdString(p.help);
    // Help comes from the property itself, so the two-argument explainDialog is used below; it
    // adds the help actions without looking up texts.
    for (QWidget* widget : {static_cast<QWidget*>(label), editor}) {
      widget->setWhatsThis(help);
      widget->setToolTip(help);
    }
    label->setBuddy(editor);
    grid->addWidget(label, row, 0);
    grid->addWidget(editor, row, 1);
    grid->addWidget(new QLabel(QString::fromStdString(p.unit), this), row, 2);
    ++row;
  }
  grid->addWidget(makeButtons(), row, 0, 1, 3);
  showTexts(texts);
  explainDialog(*this, QStringLiteral("elements"));
}

std::optional<FieldRefusal> CElementPropertiesDlg::confirm(const FieldTexts& texts) {
  FieldTexts all = texts;
  // The box's item data is stored, not its visible wording, so the labels can be reworded freely.
  // The pointer is null when the element has no condition row, and no such key is added then.
  if (condition_ != nullptr) all["condition"] = condition_->currentData().toString().toStdString();
  return storeElementProperties(state_.problem, element_, all);
}

}  // namespace quorlan

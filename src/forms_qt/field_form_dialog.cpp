/*
 * Carries the common run of a text-field form, from making the edits to storing what they hold. A
 * derived form makes its edits with makeField, fills them through showTexts and adds makeButtons
 * to its layout; OK then collects the text of every edit and hands the set to confirm. One map
 * from name to edit serves all these steps, so the name given to makeField is also the key in the
 * texts and the name by which a refusal finds its edit.
 */
#include "forms_qt/field_form_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "forms_qt/command_guard.h"

namespace quorlan {

void showRefusal(DialogProvider& dialogs, QWidget* parent, const QString& message, QWidget* field) {
  dialogs.message(parent, QMessageBox::Warning, message);
  if (field == nullptr) return;
  field->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

FieldFormDialog::FieldFormDialog(const QString& title, ProblemState& state, DialogProvider& dialogs,
                                 QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs) {
  setWindowTitle(title);
}

QLineEdit* FieldFormDialog::field(const std::string& name) const {
  // An unknown name gives nullptr, which showTexts skips and showRefusal takes as no field to
  // focus.
  const auto found = fields_.find(name);
  return found == fields_.end() ? nullptr : found->second;
}

QLineEdit* FieldFormDialog::makeField(const std::string& name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromStdString(name));
  fields_[name] = edit;
  return edit;
}

QDialogButtonBox* FieldFormDialog::makeButtons() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  // OK runs onOk instead of accept(), because the dialog may close only after confirm has taken
  // the texts.
  connect(ok, &QPushButton::clicked, this, &FieldFormDialog::onOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &FieldFormDialog::reject);
  return buttons;
}

void FieldFormDialog::showTexts(const FieldTexts& texts) {
  for (const auto& [name, text] : texts)
    if (QLineEdit* edit = field(name)) edit->setText(QString::fromStdString(text));
}

FieldTexts FieldFormDialog::texts() const {
  FieldTexts out;
  for (const auto& [name, edit] : fields_) out[name] = edit->text().toStdString();
  return out;
}

void FieldFormDialog::reject() {
  accepted_ = 0;
  QDialog::reject();
}

void FieldFormDialog::onOk() {
  accepted_ = 1;
  std::optional<FieldRefusal> refusal;
  // When guardCommand returns false the dialog stays open, and accepted_ stays 1 as it does after
  // a refusal.
  if (!guardCommand(dialogs_, this, [&] { refusal = confirm(texts()); })) return;
  if (refusal) {
    showRefusal(dialogs_, this, QString::fromStdString(refusal->message), field(refusal->field));
    return;
  }
  accept();
}

}  // namespace quorlan

/*
 * Edits the rate of one well, chosen by index when the dialog opens. The constructor shows the
 * rate the state holds, and confirm() converts the text and stores it for the same well.
 */
#include "forms_qt/well_rate_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <variant>

#include "forms/well_editing.h"
#include "forms_qt/dialog_help.h"

namespace quorlan {

CWellRateDlg::CWellRateDlg(ProblemState& state, int32_t well, DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QString::fromLatin1(kWellRateTitle), state, dialogs, parent), well_(well) {
  auto* grid = new QGridLayout(this);
  const FieldSpec& rate = wellRateFields().front();
  grid->addWidget(new QLabel(QString::fromStdString(rate.label + " of " + wellName(well)), this), 0, 0);
  grid->addWidget(makeField(rate.name), 0, 1);
  grid->addWidget(makeButtons(), 1, 0, 1, 2);
  // The range is checked before the vector is read; an index outside it shows a rate of 0.
  const float current = well >= 0 && well < state.problem.wellCount() ? state.problem.wells[well].rate : 0.0f;
  showTexts(loadWellRateTexts(current));
  explainDialog(*this);
}

// Conversion comes first and a refusal returns at once, so a text that does not convert leaves the
// state untouched.
std::optional<FieldRefusal> CWellRateDlg::confirm(const FieldTexts& texts) {
  const auto converted = convertWellRate(texts);
  if (const auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  setWellRate(state_, well_, std::get<float>(converted));
  return std::nullopt;
}

}  // namespace quorlan

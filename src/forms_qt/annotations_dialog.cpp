/*
 * Shows the annotation settings of a document as check boxes plus one spacing field, and stores
 * them on confirmation. Boxes made through the helper are also collected in a list, which drives
 * both their layout and the buttons that switch them all on or off. Widgets are created first,
 * then set from the state; on confirmation the boxes are gathered into a settings value and passed
 * on with the field text.
 */
#include "forms_qt/annotations_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/annotation_form.h"
#include "forms/setting_boxes.h"
#include "forms_qt/dialog_help.h"

namespace quorlan {

CAnnotationsDlg::CAnnotationsDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QStringLiteral("Annotations"), state, dialogs, parent) {
  auto* layout = new QVBoxLayout(this);

  // The spacing sits beside its box and is only asked for when labels are on.
  contourLabels_ = addBox("contourLabels");
  auto* labelsRow = new QHBoxLayout;
  labelsRow->addWidget(contourLabels_);
  labelsRow->addStretch();
  // Label and name of the spacing come from the first entry of the shared field list, so that list
  // must not be empty and the spacing must stay in front.
  const FieldSpec& spacing = annotationFields().front();
  labelsRow->addWidget(new QLabel(QString::fromStdString(spacing.label), this));
  QLineEdit* every = makeField(spacing.name);
  every->setMaximumWidth(every->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  labelsRow->addWidget(every);
  layout->addLayout(labelsRow);
  connect(contourLabels_, &QCheckBox::toggled, every, &QLineEdit::setEnabled);

  wellMarkers_ = addBox("wellMarkers");
  waterTable_ = addBox("waterTable");
  hingePoints_ = addBox("hingePoints");
  layerConductivities_ = addBox("layerConductivities");
  legend_ = addBox("legend");
  scaleBar_ = addBox("scaleBar");
  axisTitles_ = addBox("axisTitles");
  // Boxes appear in the order in which they were added. The contour label box is skipped because
  // it already sits in the row with its spacing.
  for (QCheckBox* item : items_)
    if (item != contourLabels_) layout->addWidget(item);

  auto* quickRow = new QHBoxLayout;
  for (const bool on : {true, false}) {
    auto* button = new QPushButton(on ? QStringLiteral("Sh&ow all") : QStringLiteral("Show &none"), this);
    button->setObjectName(on ? QStringLiteral("showAll") : QStringLiteral("showNone"));
    // Keeps Enter in the spacing field from pressing one of these buttons.
    button->setAutoDefault(false);
    // The flag is captured by value, as the loop variable is gone by the time a button is clicked.
    connect(button, &QPushButton::clicked, this, [this, on] { showItems(on); });
    quickRow->addWidget(button);
  }
  quickRow->addStretch();
  layout->addLayout(quickRow);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  // Made without the helper on purpose of the list: outside items_, this box is left alone by the
  // show all and show none buttons.
  smoothRendering_ = new QCheckBox(QString::fromStdString(boxLabel(annotationBoxes(), "smoothRendering")), this);
  smoothRendering_->setObjectName(QStringLiteral("smoothRendering"));
  layout->addWidget(smoothRendering_);
  layout->addWidget(new QLabel(QStringLiteral("These choices are also kept for new documents."), this));
  layout->addWidget(makeButtons());

  const AnnotationSettings& settings = state.display.annotations;
  contourLabels_->setChecked(settings.contourLabels);
  // An unchecked box that is set to unchecked emits no signal, so the connection alone would leave
  // the spacing enabled when labels are off.
  every->setEnabled(settings.contourLabels);
  wellMarkers_->setChecked(settings.wellMarkers);
  waterTable_->setChecked(settings.waterTable);
  hingePoints_->setChecked(settings.hingePoints);
  layerConductivities_->setChecked(settings.layerConductivities);
  legend_->setChecked(settings.legend);
  scaleBar_->setChecked(settings.scaleBar);
  axisTitles_->setChecked(settings.axisTitles);
  smoothRendering_->setChecked(settings.smoothRendering);
  showTexts(loadAnnotationTexts(state));
  explainDialog(*this);
}

// One name serves as the key for the label and as the object name. Adding the box to items_ also
// puts it under the control of the two quick buttons.
QCheckBox* CAnnotationsDlg::addBox(const char* name) {
  auto* box = new QCheckBox(QString::fromStdString(boxLabel(annotationBoxes(), name)), this);
  box->setObjectName(QString::fromLatin1(name));
  items_.push_back(box);
  return box;
}

void CAnnotationsDlg::showItems(bool on) {
  // Changing the contour label box this way still emits toggled, so the spacing field is enabled
  // or disabled along with it.
  for (QCheckBox* item : items_) item->setChecked(on);
}

AnnotationSettings CAnnotationsDlg::boxes() const {
  // Starts from the stored settings, so members without a box here keep their values instead of
  // falling back to defaults.
  AnnotationSettings chosen = state_.display.annotations;
  chosen.contourLabels = contourLabels_->isChecked();
  chosen.wellMarkers = wellMarkers_->isChecked();
  chosen.waterTable = waterTable_->isChecked();
  chosen.hingePoints = hingePoints_->isChecked();
  chosen.layerConductivities = layerConductivities_->isChecked();
  chosen.legend = legend_->isChecked();
  chosen.scaleBar = scaleBar_->isChecked();
  chosen.axisTitles = axisTitles_->isChecked();
  chosen.smoothRendering = smoothRendering_->isChecked();
  return chosen;
}

// The boxes are read only now, at confirmation; until then clicks change widgets and not the
// state.
std::optional<FieldRefusal> CAnnotationsDlg::confirm(const FieldTexts& texts) {
  return confirmAnnotations(texts, boxes(), state_);
}

}  // namespace quorlan

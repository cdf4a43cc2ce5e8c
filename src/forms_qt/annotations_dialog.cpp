#include "forms_qt/annotations_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quorlan {

CAnnotationsDlg::CAnnotationsDlg(const AnnotationSettings& settings, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Annotations"));
  auto* layout = new QVBoxLayout(this);

  // The label spacing sits beside its box and is only asked for when labels are on.
  auto* labelsRow = new QHBoxLayout;
  contourLabels_ = addItem("contourLabels", QStringLiteral("&Values along the contour lines: one line in"),
                           QStringLiteral("Writes the value of every k-th equipotential and streamline on "
                                          "the line, counted from the first contour level. The labels are "
                                          "placed so that they overlap neither each other nor the frame."));
  labelEvery_ = new QSpinBox(this);
  labelEvery_->setObjectName(QStringLiteral("labelEvery"));
  labelEvery_->setRange(AnnotationSettings::kMinLabelEvery, AnnotationSettings::kMaxLabelEvery);
  labelEvery_->setWhatsThis(
      QStringLiteral("Which contour lines carry a value: 1 labels every line, 5 "
                     "every fifth. From 1 to 100."));
  labelsRow->addWidget(contourLabels_);
  labelsRow->addWidget(labelEvery_);
  labelsRow->addStretch();
  layout->addLayout(labelsRow);
  connect(contourLabels_, &QCheckBox::toggled, labelEvery_, &QSpinBox::setEnabled);

  wellMarkers_ = addItem("wellMarkers", QStringLiteral("&Wells with their rates (plan)"),
                         QStringLiteral("Marks each well: a filled circle for an extracting well (negative "
                                        "rate), an open circle for an injecting one, with its rate in "
                                        "m\u00b3/day."));
  waterTable_ = addItem("waterTable", QStringLiteral("Water &table (sections)"),
                        QStringLiteral("Draws the water table the section is computed under, at its "
                                       "elevation above the base."));
  hingePoints_ = addItem("hingePoints", QStringLiteral("&Hinge points (sections)"),
                         QStringLiteral("Marks where recharge turns into discharge along the water table, "
                                        "once the analysis has found these points."));
  layerConductivities_ =
      addItem("layerConductivities", QStringLiteral("&Conductivity of each layer (three layers)"),
              QStringLiteral("Writes each layer's hydraulic conductivity in m/day inside it."));
  legend_ = addItem("legend", QStringLiteral("&Legend"),
                    QStringLiteral("Below the picture: the intervals of the equipotentials and streamlines "
                                   "with their units (sections: h and \u03c8 in m, the discharge between "
                                   "two streamlines K\u00b7\u0394\u03c8 in m\u00b2/day per metre; plan: "
                                   "\u03a6 and \u03a8 in m\u00b2/day)."));
  scaleBar_ = addItem("scaleBar", QStringLiteral("&Scale bar"),
                      QStringLiteral("A bar of a round length in metres below the picture, with the vertical "
                                     "exaggeration of a section that is not drawn at scale 1."));
  axisTitles_ =
      addItem("axisTitles", QStringLiteral("&Axis titles with units"),
              QStringLiteral("Names the axes \"x (m)\" and \"z (m)\" (plan: \"y (m)\") instead of X "
                             "and Y. While any annotation is on, an axis whose tick labels would "
                             "overlap shows fewer ticks."));
  for (QCheckBox* item : items_)
    if (item != contourLabels_) layout->addWidget(item);

  auto* quickRow = new QHBoxLayout;
  for (const bool on : {true, false}) {
    auto* button = new QPushButton(on ? QStringLiteral("Sh&ow all") : QStringLiteral("Show &none"), this);
    button->setObjectName(on ? QStringLiteral("showAll") : QStringLiteral("showNone"));
    button->setAutoDefault(false);
    button->setWhatsThis(on ? QStringLiteral("Ticks every annotation above.")
                            : QStringLiteral("Clears every annotation above."));
    connect(button, &QPushButton::clicked, this, [this, on] { showItems(on); });
    quickRow->addWidget(button);
  }
  quickRow->addStretch();
  layout->addLayout(quickRow);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  smoothRendering_ = new QCheckBox(QStringLiteral("S&mooth lines and text (screen and PNG)"), this);
  smoothRendering_->setObjectName(QStringLiteral("smoothRendering"));
  smoothRendering_->setWhatsThis(
      QStringLiteral("Draws the picture antialiased in the window and in PNG "
                     "files. Printing, the metafile and the 8-bit bitmap stay "
                     "exact."));
  layout->addWidget(smoothRendering_);
  layout->addWidget(new QLabel(QStringLiteral("These choices are also kept for new documents."), this));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  contourLabels_->setChecked(settings.contourLabels);
  labelEvery_->setValue(settings.labelEvery);
  labelEvery_->setEnabled(settings.contourLabels);
  wellMarkers_->setChecked(settings.wellMarkers);
  waterTable_->setChecked(settings.waterTable);
  hingePoints_->setChecked(settings.hingePoints);
  layerConductivities_->setChecked(settings.layerConductivities);
  legend_->setChecked(settings.legend);
  scaleBar_->setChecked(settings.scaleBar);
  axisTitles_->setChecked(settings.axisTitles);
  smoothRendering_->setChecked(settings.smoothRendering);
}

QCheckBox* CAnnotationsDlg::addItem(const char* name, const QString& label, const QString& whatsThis) {
  auto* box = new QCheckBox(label, this);
  box->setObjectName(QString::fromLatin1(name));
  box->setWhatsThis(whatsThis);
  items_.push_back(box);
  return box;
}

void CAnnotationsDlg::showItems(bool on) {
  for (QCheckBox* item : items_) item->setChecked(on);
}

AnnotationSettings CAnnotationsDlg::settings() const {
  AnnotationSettings chosen;
  chosen.contourLabels = contourLabels_->isChecked();
  chosen.labelEvery = labelEvery_->value();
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

}  // namespace quorlan

// "Annotations": what the picture writes and marks beside the flow net, and
// whether it is drawn smoothly. Each box is named after its field of
// AnnotationSettings ("contourLabels", "labelEvery", ..., "smoothRendering");
// "showAll" and "showNone" tick or clear every item at once.
#pragma once

#include <QDialog>
#include <vector>

#include "model/annotation_settings.h"

class QCheckBox;
class QSpinBox;

namespace quorlan {

class CAnnotationsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAnnotationsDlg(const AnnotationSettings& settings, QWidget* parent = nullptr);

  // The choices as the dialog shows them.
  AnnotationSettings settings() const;

 private:
  QCheckBox* addItem(const char* name, const QString& label, const QString& whatsThis);
  void showItems(bool on);

  std::vector<QCheckBox*> items_;  // every annotation item, in the order shown
  QCheckBox* contourLabels_ = nullptr;
  QSpinBox* labelEvery_ = nullptr;
  QCheckBox* wellMarkers_ = nullptr;
  QCheckBox* waterTable_ = nullptr;
  QCheckBox* hingePoints_ = nullptr;
  QCheckBox* layerConductivities_ = nullptr;
  QCheckBox* legend_ = nullptr;
  QCheckBox* scaleBar_ = nullptr;
  QCheckBox* axisTitles_ = nullptr;
  QCheckBox* smoothRendering_ = nullptr;
};

}  // namespace quorlan

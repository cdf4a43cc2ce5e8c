// "General section": its length, grid and porosity, the table of its layers from
// the top down (1 to 20 rows, added and removed with buttons) and its water table
// in one of its ways, each on a page of its own: points (x, h), a profile read
// from a file, both with a smoothing length; a slope plus a table of sines; or the
// single, multiple or three-layer section's own inputs. Labels, units and help
// come from the kind's declarations (kinds/general/model/general_fields.h).
//
// OK stores everything or nothing: the fields and cells convert (a cell left as
// it was shown keeps its value bit for bit), then the calculation's own checks run
// on the whole section and a refusal shows their words with the cell or field
// they name selected. Only the chosen way's page is read; the others keep what the
// problem holds.
#pragma once

#include "forms_qt/parameter_dialogs.h"
#include "kinds/general/model/general_section.h"
#include "model/problem_kind.h"

class QComboBox;
class QLabel;
class QStackedWidget;
class QTableWidget;

namespace quorlan {

class CGeneralSectionDlg : public ParameterFormDialog {
  Q_OBJECT

 public:
  CGeneralSectionDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

  QTableWidget* layerTable() const { return layers_; }
  QTableWidget* pointTable() const { return points_; }
  QTableWidget* sineTable() const { return sines_; }
  QComboBox* waterTableChoice() const { return choice_; }

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  QWidget* makeLayerBox();
  QWidget* makeWaterTableBox();
  QWidget* makePointsPage();
  QWidget* makeSinesPage();
  QWidget* makeKindPage(ProblemKind kind, const char* prefix, std::initializer_list<const char*> names);
  QWidget* makeSegmentsPage();
  void showSection();
  void showPage(int form);
  void addLayer();
  void removeLayer();
  void addPoint();
  void removePoint();
  void addSine();
  void removeSine();
  void readProfile();
  void openSegments();
  void updateButtons();
  // Selects a refused cell and gives its table the focus.
  void selectCell(QTableWidget* table, int row, int column);

  QTableWidget* layers_ = nullptr;
  QTableWidget* points_ = nullptr;
  QTableWidget* sines_ = nullptr;
  QComboBox* choice_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* profileNote_ = nullptr;
  QPushButton* addLayer_ = nullptr;
  QPushButton* removeLayer_ = nullptr;
};

}  // namespace quorlan

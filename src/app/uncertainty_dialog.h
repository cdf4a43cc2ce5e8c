// Quorlan > "Uncertainty...": the parameters the realisations vary, each with
// its distribution as --vary spells it (a table; "choices" offers the names the
// problem can vary, "add" and "remove" change the rows), the number of
// realisations, the seed, the map's nodes along each side and the travel time
// whose capture the map shows (0: the steady zone). OK is refused with a
// message naming the field, and the dialog stays open; what it accepts is in
// settings().
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "model/uncertainty_settings.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace quorlan {

class DialogProvider;

inline constexpr const char* kUncertaintyTitle = "Uncertainty";

class CUncertaintyDlg : public QDialog {
  Q_OBJECT

 public:
  // `check` gives the refusal of settings the problem cannot take, or nothing.
  using Check = std::function<std::optional<std::string>(const UncertaintySettings&)>;
  CUncertaintyDlg(const UncertaintySettings& settings, const std::vector<std::string>& names, Check check,
                  DialogProvider& dialogs, QWidget* parent = nullptr);

  const UncertaintySettings& settings() const { return settings_; }
  // The settings the widgets hold, or the words naming the field that is wrong.
  std::variant<UncertaintySettings, std::string> read() const;

  void accept() override;

 private:
  void addRow();
  void removeRow();

  UncertaintySettings settings_;
  Check check_;
  DialogProvider& dialogs_;
  QTableWidget* table_ = nullptr;
  QComboBox* choices_ = nullptr;
  QLineEdit* realisations_ = nullptr;
  QLineEdit* seed_ = nullptr;
  QLineEdit* mapNodes_ = nullptr;
  QLineEdit* time_ = nullptr;
};

}  // namespace quorlan

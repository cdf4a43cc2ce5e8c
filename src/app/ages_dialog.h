// Quorlan > "Ages...": the transit-time distribution of the section's discharge
// (plot/transit_time_chart.h), a histogram and a cumulative curve on a log-time
// axis for the whole section and each flow system. "copy" (also Ctrl+C) puts its
// statistics and bins on the clipboard as tab-separated text, "savePicture" writes
// the figure as --ages-picture does (.png or .svg), Close.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "plot/transit_time_chart.h"

namespace quorlan {

class DialogProvider;

inline constexpr const char* kAgesTitle = "Ages";

class CAgesDlg : public QDialog {
  Q_OBJECT

 public:
  CAgesDlg(TransitTimeChart chart, DialogProvider& dialogs, QWidget* parent = nullptr);

  QString copiedText() const;
  void copy();
  // Asks for a file and writes the figure; a failure is shown in a message.
  void savePicture();
  // The figure as a file (.png or .svg); the message on failure.
  std::optional<std::string> writePicture(const std::string& path) const;

 private:
  TransitTimeChart chart_;
  DialogProvider& dialogs_;
};

}  // namespace quorlan

// The program's own report viewer: the report read-only in a font whose characters advance alike,
// titled with its path, with Save As (a copy of the whole file) and Print (on a
// printer, or into a PDF file where the system has none). One window serves every
// report and shows the latest.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "app/app_seams.h"

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace quorlan {

class ReportWindow : public QDialog {
  Q_OBJECT

 public:
  // Reports above this many bytes are shown (and printed) only up to it.
  static constexpr qint64 kShownBytes = 16 * 1024 * 1024;

  ReportWindow(AppServices& services, QWidget* parent = nullptr);
  ~ReportWindow() override;

  // Shows the report at `path`, with `note` above it when not empty (why this
  // window shows it). false, with the reason shown, when the file cannot be read.
  bool showReport(const QString& path, const QString& note = QString());

  QString reportPath() const { return path_; }
  QPlainTextEdit* text() const { return text_; }
  QLabel* note() const { return note_; }

 public slots:
  void OnFileSaveAs();
  void OnFilePrint();

 private:
  void message(const QString& text);
  QPrinter& printer();

  AppServices& services_;
  QLabel* note_;
  QPlainTextEdit* text_;
  QString path_;
  std::unique_ptr<QPrinter> printer_;
  bool printerChosen_ = false;
};

}  // namespace quorlan

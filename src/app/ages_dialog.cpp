/*
 * Shows a transit-time chart as a picture and lets the user copy it as text or save it to a file.
 * The chart is moved into the dialog, and everything is derived from that one copy: the window
 * draws it once at construction, copying writes it as a table, and saving draws it afresh for the
 * file instead of reusing the window's pixmap.
 */
#include "app/ages_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms_qt/dialog_provider.h"
#include "plot/picture_drawing.h"
#include "plot_qt/picture_files.h"
#include "plot_qt/picture_rendering.h"

namespace quorlan {

namespace {

constexpr const char* kDescription = "QUORLAN transit times";

PictureDrawing drawingOf(const TransitTimeChart& chart) {
  // The chart is captured by reference, so a drawing must not outlive it. Both callers pass chart_
  // and use the drawing within a single function.
  return [&chart](DrawingSurface& surface, const PictureColors& colors) {
    drawTransitTimeChart(chart, surface, colors);
  };
}

}  // namespace

CAgesDlg::CAgesDlg(TransitTimeChart chart, DialogProvider& dialogs, QWidget* parent)
    : QDialog(parent), chart_(std::move(chart)), dialogs_(dialogs) {
  setWindowTitle(QString::fromLatin1(kAgesTitle));
  auto* layout = new QVBoxLayout(this);
  auto* figure = new QLabel(this);
  figure->setObjectName(QStringLiteral("figure"));
  // The parameter has been moved from by now, so the drawing must take the member chart_.
  const PictureDrawing drawing = drawingOf(chart_);
  figure->setPixmap(QPixmap::fromImage(renderPicture(drawing, QSize(840, 700), {}, true)));
  figure->setWhatsThis(QStringLiteral(
      "The transit times of the water leaving through the discharge areas, weighted by the discharge: above, "
      "the fraction of each curve's discharge per bin of transit time (five a decade); below, the fraction "
      "younger than a time. One curve for the whole section and one for each flow system."));
  layout->addWidget(figure);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("close"));
  QPushButton* copyButton = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
  copyButton->setObjectName(QStringLiteral("copy"));
  QPushButton* saveButton =
      buttons->addButton(QStringLiteral("Save as &picture..."), QDialogButtonBox::ActionRole);
  saveButton->setObjectName(QStringLiteral("savePicture"));
  connect(copyButton, &QPushButton::clicked, this, &CAgesDlg::copy);
  connect(saveButton, &QPushButton::clicked, this, &CAgesDlg::savePicture);
  // The Close button has the reject role and so arrives as rejected(); the two action-role buttons
  // leave the dialog open.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* copyAction = new QAction(this);
  copyAction->setShortcut(QKeySequence::Copy);
  connect(copyAction, &QAction::triggered, this, &CAgesDlg::copy);
  // The shortcut takes effect only once the action is added to a widget.
  addAction(copyAction);
  layout->addWidget(buttons);
}

QString CAgesDlg::copiedText() const {
  return QString::fromStdString(transitTimeTable(chart_));
}

void CAgesDlg::copy() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copiedText());
}

// Returns the error text for the caller to show, or nothing when the file was written.
std::optional<std::string> CAgesDlg::writePicture(const std::string& path) const {
  const PictureDrawing drawing = drawingOf(chart_);
  PictureFileOptions options;
  options.description = kDescription;
  options.smooth = true;
  return writePictureFile(drawing, path, options);
}

void CAgesDlg::savePicture() {
  // Exceptions must not escape from a slot into Qt's event loop, so all are caught here; the inner
  // try covers a failure of the message itself.
  try {
    SaveFileRequest request;
    request.caption = QStringLiteral("Save As");
    request.proposedName = QStringLiteral("ages.png");
    request.filters = {QStringLiteral("PNG Files (*.png)"), QStringLiteral("SVG Files (*.svg)")};
    request.defaultSuffix = QStringLiteral("png");
    const QString chosen = dialogs_.getSaveFileName(this, request);
    // An empty name means the user cancelled, so nothing is written.
    if (chosen.isEmpty()) return;
    std::string path = chosen.toStdString();
    const QString lower = chosen.toLower();
    // The test ignores case, so Ages.PNG is kept as it is; ages.v2 has neither ending and becomes
    // ages.v2.png.
    if (!lower.endsWith(QStringLiteral(".png")) && !lower.endsWith(QStringLiteral(".svg"))) path += ".png";
    if (auto error = writePicture(path))
      dialogs_.message(this, QMessageBox::Warning, QString::fromStdString(*error));
  } catch (...) {
    try {
      dialogs_.message(this, QMessageBox::Warning, QStringLiteral("Command failed."));
    } catch (...) {
    }
  }
}

}  // namespace quorlan

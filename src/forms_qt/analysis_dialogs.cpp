/*
 * Builds two settings dialogs for the analysis part of a problem state, one for pathline starts
 * and time markers, one for capture zones and isochrones. Each constructor makes the widgets, sets
 * the buttons from the stored settings and then fills in the field texts. On confirmation the
 * texts go to a shared form function together with what the radio buttons or check box say, since
 * those are not among the texts. Clearing pathlines is the exception: it changes the settings at
 * once and closes the dialog.
 */
#include "forms_qt/analysis_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/setting_boxes.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_help.h"

namespace quorlan {

namespace {

using StartMode = AnalysisSettings::StartMode;

// Backward points are counted and forward ones are the remainder, so the two numbers add up to the
// total: five points with two backward read as 3 forward, 2 backward.
QString clickedSummary(const AnalysisSettings& settings) {
  int backward = 0;
  for (const PathlineStartPoint& point : settings.points) backward += point.backward ? 1 : 0;
  const int all = static_cast<int>(settings.points.size());
  return QStringLiteral(
             "Clicked points: %1 (%2 forward, %3 backward). Ctrl+click on the picture starts "
             "a pathline forward with the flow, Ctrl+Shift+click one backward against it.")
      .arg(all)
      .arg(all - backward)
      .arg(backward);
}

}  // namespace

CPathlinesDlg::CPathlinesDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QString::fromLatin1(kPathlinesTitle), state, dialogs, parent),
      automaticMode_(automaticStartMode(state.problem)) {
  auto* layout = new QVBoxLayout(this);
  const AnalysisSettings& settings = state.analysis;

  auto* starts = new QGroupBox(QStringLiteral("Start"), this);
  auto* startGrid = new QGridLayout(starts);
  auto* group = new QButtonGroup(this);
  clickedOnly_ = new QRadioButton(QString::fromStdString(startModeLabel(StartMode::points)), starts);
  clickedOnly_->setObjectName(QStringLiteral("clickedPoints"));
  group->addButton(clickedOnly_);
  startGrid->addWidget(clickedOnly_, 0, 0, 1, 3);
  // The count field is made even when the problem offers no automatic start, and is then merely
  // hidden, so the code further down can use it in both cases.
  QLineEdit* count = makeField("startCount");
  if (automaticMode_) {
    const bool waterTable = *automaticMode_ == StartMode::waterTable;
    automatic_ = new QRadioButton(QString::fromStdString(startModeLabel(*automaticMode_)), starts);
    automatic_->setObjectName(waterTable ? QStringLiteral("waterTable") : QStringLiteral("aroundWells"));
    group->addButton(automatic_);
    startGrid->addWidget(automatic_, 1, 0);
    startGrid->addWidget(new QLabel(QStringLiteral("Count"), starts), 1, 1);
    startGrid->addWidget(count, 1, 2);
    // Choosing between the two start buttons enables or disables the count, which has a meaning
    // only for automatic starts.
    connect(automatic_, &QRadioButton::toggled, count, &QLineEdit::setEnabled);
  } else {
    count->hide();
  }
  auto* clicked = new QLabel(clickedSummary(settings), starts);
  clicked->setWordWrap(true);
  startGrid->addWidget(clicked, 2, 0, 1, 3);
  layout->addWidget(starts);

  auto* times = new QGridLayout;
  times->addWidget(new QLabel(QStringLiteral("Time markers every"), this), 0, 0);
  times->addWidget(makeField("markerInterval"), 0, 1);
  times->addWidget(new QLabel(QStringLiteral("days (0: none)"), this), 0, 2);
  times->addWidget(new QLabel(QStringLiteral("Time limit"), this), 1, 0);
  times->addWidget(makeField("timeLimit"), 1, 1);
  times->addWidget(new QLabel(QStringLiteral("days"), this), 1, 2);
  layout->addLayout(times);

  auto* bottom = new QHBoxLayout;
  auto* clearButton = new QPushButton(QStringLiteral("C&lear pathlines"), this);
  clearButton->setObjectName(QStringLiteral("clearPathlines"));
  // Push buttons in a dialog are auto-default unless told otherwise; without this, pressing Enter
  // in a field could trigger the clearing.
  clearButton->setAutoDefault(false);
  connect(clearButton, &QPushButton::clicked, this, &CPathlinesDlg::clear);
  bottom->addWidget(clearButton);
  bottom->addStretch();
  bottom->addWidget(makeButtons());
  layout->addLayout(bottom);

  // The pointer test comes first because automaticMode_ is empty when there is no automatic
  // button. A stored mode that this problem does not offer falls back to clicked points.
  const bool automaticOn = automatic_ != nullptr && settings.startMode == *automaticMode_;
  (automaticOn ? automatic_ : clickedOnly_)->setChecked(true);
  // Set explicitly because a button that starts unchecked and stays so emits no toggled signal,
  // which would leave the count enabled.
  count->setEnabled(automaticOn);
  showTexts(loadPathlineTexts(settings));
  explainDialog(*this);
}

// The automatic button exists only if automaticMode_ has a value, so the dereference is reached
// only with one present.
AnalysisSettings::StartMode CPathlinesDlg::mode() const {
  return automatic_ != nullptr && automatic_->isChecked() ? *automaticMode_ : StartMode::points;
}

std::optional<FieldRefusal> CPathlinesDlg::confirm(const FieldTexts& texts) {
  return confirmPathlines(texts, mode(), state_);
}

void CPathlinesDlg::clear() {
  // If the guarded command reports failure, the dialog stays open and cleared_ stays false.
  if (!guardCommand(dialogs_, this, [this] { clearPathlines(state_.analysis); })) return;
  // Set before accept(), so that code reacting to the closing already sees it.
  cleared_ = true;
  accept();
}

CCaptureZonesDlg::CCaptureZonesDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent,
                                   TimeUnit unit)
    : FieldFormDialog(QString::fromLatin1(kCaptureZonesTitle), state, dialogs, parent), shownUnit_(unit) {
  auto* layout = new QVBoxLayout(this);
  steady_ = new QCheckBox(QStringLiteral("&Steady capture zones of the extracting wells"), this);
  steady_->setObjectName(QStringLiteral("captureZones"));
  steady_->setChecked(state.analysis.captureZones);
  layout->addWidget(steady_);

  auto* row = new QHBoxLayout;
  auto* timesLabel = new QLabel(QStringLiteral("&Isochrones"), this);
  row->addWidget(timesLabel);
  QLineEdit* times = makeField(kIsochronesField);
  timesLabel->setBuddy(times);
  // The minimum width is measured from a sample list in the field's own font, so several times
  // stay visible at once.
  times->setMinimumWidth(times->fontMetrics().horizontalAdvance(QStringLiteral("365, 3652.5, 36525, 00000")));
  row->addWidget(times, 1);
  auto* units = new QButtonGroup(this);
  days_ = new QRadioButton(QStringLiteral("&days"), this);
  days_->setObjectName(QStringLiteral("isochroneDays"));
  years_ = new QRadioButton(QStringLiteral("&years"), this);
  years_->setObjectName(QStringLiteral("isochroneYears"));
  units->addButton(days_);
  units->addButton(years_);
  row->addWidget(days_);
  row->addWidget(years_);
  layout->addLayout(row);
  layout->addWidget(new QLabel(QStringLiteral("Travel times apart by commas; each gives the zone whose "
                                              "water reaches a well within it."),
                               this));
  layout->addWidget(makeButtons());

  (unit == TimeUnit::years ? years_ : days_)->setChecked(true);
  // The texts are made in the same unit that shownUnit_ was given, and the two must agree: a later
  // change of unit reads the text as being in shownUnit_.
  showTexts(loadCaptureZoneTexts(state.analysis, unit));
  // Connected only after the first unit and texts are set, so opening in years does not start a
  // conversion. One button is enough, because in the exclusive pair the years button toggles on a
  // change in either direction.
  connect(years_, &QRadioButton::toggled, this, &CCaptureZonesDlg::unitChanged);
  explainDialog(*this);
}

TimeUnit CCaptureZonesDlg::unit() const {
  return years_->isChecked() ? TimeUnit::years : TimeUnit::days;
}

// The conversion runs inside the command guard, like the clearing of pathlines, with the dialog as
// parent.
void CCaptureZonesDlg::unitChanged() {
  guardCommand(dialogs_, this, [this] { showInUnit(); });
}

void CCaptureZonesDlg::showInUnit() {
  QLineEdit* times = field(kIsochronesField);
  const std::string text = times->text().toStdString();
  // The same times in the new unit: the stored ones from their own bits, typed ones
  // as they read; a text that does not read stays as typed.
  const std::vector<float>& stored = state_.analysis.isochrones;
  // While this runs, unit() is already the new unit and shownUnit_ still the old one. Text equal
  // to the stored times in the old unit counts as untouched and is formatted afresh from the
  // stored numbers, so switching back and forth does not pile up rounding.
  if (text == isochroneText(stored, shownUnit_)) {
    times->setText(QString::fromStdString(isochroneText(stored, unit())));
  } else if (const auto shown = convertIsochroneText(text, shownUnit_, unit())) {
    times->setText(QString::fromStdString(*shown));
  }
  // Updated last because both branches above need the old unit. It changes even if the text could
  // not be read, so that text is taken to be in the new unit from then on.
  shownUnit_ = unit();
}

// The unit goes along with the texts because the isochrone field holds bare numbers in whichever
// unit is selected.
std::optional<FieldRefusal> CCaptureZonesDlg::confirm(const FieldTexts& texts) {
  return confirmCaptureZones(texts, steady_->isChecked(), unit(), state_);
}

}  // namespace quorlan

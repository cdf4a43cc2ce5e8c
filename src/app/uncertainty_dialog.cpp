/*
 * Builds the form for an uncertainty run and turns what is typed into an UncertaintySettings. The
 * constructor fills the widgets from the given settings; from then on the widgets hold the edits,
 * and settings_ keeps its old value until OK succeeds. On OK, accept() has read() parse the
 * widgets, passes a successful reading to the caller's check, and stores it only if neither
 * refuses. Either refusal is shown as a warning and leaves the dialog open with the text as typed.
 */
#include "app/uncertainty_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "model/number_text.h"
#include "model/std_fallbacks.h"

namespace quorlan {

namespace {

// The text a new row starts with. LO and HI are placeholders to be typed over with numbers, so an
// added row shows the expected form before it holds a usable distribution.
constexpr const char* kStartDistribution = "uniform(LO,HI)";

QString realText(float value) {
  return QString::fromStdString(fallback::toCharsShortest(value));
}

// A whole number from `least` to `most`, blanks around it allowed.
std::optional<int64_t> wholeNumber(const QString& text, int64_t least, int64_t most) {
  // The scan must use up the whole trimmed text: for "12x" the length cannot equal the three
  // characters, so the text is refused rather than read as 12. Blank text, overflow and values
  // outside the bounds give nullopt too, and the caller words the message.
  const std::string t = text.trimmed().toStdString();
  const text::ScannedInteger scanned = text::scanDecimalInteger(t);
  if (t.empty() || scanned.length != t.size() || scanned.overflow || scanned.value < least || scanned.value > most)
    return std::nullopt;
  return scanned.value;
}

QString cellText(const QTableWidget& table, int row, int column) {
  // A table cell that was never given an item returns null; it reads as empty text here, so read()
  // can treat it like a blank cell.
  const QTableWidgetItem* item = table.item(row, column);
  return item != nullptr ? item->text().trimmed() : QString();
}

}  // namespace

// settings_ starts as a copy of the given settings, so settings() returns those unchanged if the
// dialog is cancelled. dialogs_ is kept as a reference and must outlive the dialog.
CUncertaintyDlg::CUncertaintyDlg(const UncertaintySettings& settings, const std::vector<std::string>& names,
                                 Check check, DialogProvider& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), check_(std::move(check)), dialogs_(dialogs) {
  setWindowTitle(QString::fromLatin1(kUncertaintyTitle));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("The probability that an extracting well takes the water at each point, over realisations "
                     "whose parameters are drawn anew: normal(MEAN,SD), lognormal(MEDIAN,SIGMA_LN), "
                     "uniform(LO,HI), triangular(LO,MODE,HI), values(A,B,...), or the sweep grid(LO,HI,N)."),
      this));
  // Item 0 is the label added just above, so this relies on nothing being put into the layout
  // before it.
  qobject_cast<QLabel*>(layout->itemAt(0)->widget())->setWordWrap(true);

  table_ = new QTableWidget(0, 2, this);
  table_->setObjectName(QStringLiteral("parameters"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Distribution")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWhatsThis(QStringLiteral(
      "The varied parameters: a field of the problem, or a plan element's value as ELEMENT.FIELD (river1.resistance, "
      "well2.rate), each with the distribution it is drawn from."));
  for (const VariedSetting& v : settings.varied) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(v.name)));
    table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(v.distribution)));
  }
  layout->addWidget(table_);

  auto* rowButtons = new QHBoxLayout;
  choices_ = new QComboBox(this);
  choices_->setObjectName(QStringLiteral("choices"));
  for (const std::string& name : names) choices_->addItem(QString::fromStdString(name));
  rowButtons->addWidget(choices_, 1);
  auto* add = new QPushButton(QStringLiteral("&Add"), this);
  add->setObjectName(QStringLiteral("add"));
  auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
  remove->setObjectName(QStringLiteral("remove"));
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  layout->addLayout(rowButtons);
  // The command runs inside guardCommand, as removal and OK do, with this dialog as the parent
  // handed to it.
  connect(add, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { addRow(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { removeRow(); }); });

  auto* form = new QFormLayout;
  // Makes one labelled line edit, adds it to the form and returns it for the member that read()
  // later takes the text from. The ampersand in a label makes its shortcut, which QFormLayout ties
  // to the edit beside it.
  const auto field = [&](const char* name, const QString& label, const QString& text, const QString& help) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setWhatsThis(help);
    form->addRow(label, edit);
    return edit;
  };
  realisations_ = field("realisations", QStringLiteral("&Realisations"), QString::number(settings.realisations),
                        QStringLiteral("Realisations: how many sets of drawn values the map counts."));
  seed_ = field("seed", QStringLiteral("&Seed"), QString::number(settings.seed),
                QStringLiteral("Seed: the random stream's; a realisation's values depend only on it and its number."));
  mapNodes_ = field("mapNodes", QStringLiteral("&Map nodes"), QString::number(settings.mapNodes),
                    QStringLiteral("Map nodes: along each side of the plan."));
  time_ = field("time", QStringLiteral("&Travel time (days)"), realText(settings.time),
                QStringLiteral("Travel time (days): the map shows water taken within it; 0 for the steady zones."));
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  // OK goes to the override, which may refuse and return without closing; Cancel goes straight to
  // QDialog::reject and reads nothing.
  connect(buttons, &QDialogButtonBox::accepted, this, &CUncertaintyDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CUncertaintyDlg::addRow() {
  const int row = table_->rowCount();
  table_->insertRow(row);
  table_->setItem(row, 0, new QTableWidgetItem(choices_->currentText()));
  table_->setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(kStartDistribution)));
  // Makes the new row current with its distribution cell chosen, as that is the text to complete.
  // Remove pressed next would therefore take this row.
  table_->setCurrentCell(row, 1);
}

void CUncertaintyDlg::removeRow() {
  // currentRow() is -1 when no cell is current, for example in an empty table, and then nothing is
  // removed.
  const int row = table_->currentRow();
  if (row >= 0) table_->removeRow(row);
}

// Checks the widgets from top to bottom and returns at the first wrong one, so a message names one
// field even if several are wrong. It changes neither the widgets nor settings_. Names and
// distributions are taken as text without being parsed; judging them is left to the check that
// accept() calls.
std::variant<UncertaintySettings, std::string> CUncertaintyDlg::read() const {
  UncertaintySettings s;
  for (int row = 0; row < table_->rowCount(); ++row) {
    VariedSetting v{cellText(*table_, row, 0).toStdString(), cellText(*table_, row, 1).toStdString()};
    // Only a row with both cells blank is skipped. A row with one cell filled is kept, so that a
    // half-finished entry reaches the check instead of vanishing silently.
    if (v.name.empty() && v.distribution.empty()) continue;  // a row left empty
    s.varied.push_back(std::move(v));
  }
  // Counted after blank rows are skipped, so they do not use up the limit.
  if (s.varied.size() > UncertaintySettings::kMostVaried)
    return "Parameters: at most " + std::to_string(UncertaintySettings::kMostVaried) + " parameters.";
  const auto realisations = wholeNumber(realisations_->text(), 1, UncertaintySettings::kMostRealisations);
  if (!realisations)
    return "Realisations: expected a whole number from 1 to " +
           std::to_string(UncertaintySettings::kMostRealisations) + ", got '" +
           realisations_->text().toStdString() + "'.";
  s.realisations = static_cast<int32_t>(*realisations);
  const std::string seedText = seed_->text().trimmed().toStdString();
  // The largest 64-bit value has 20 digits, so longer text is refused, even when the extra
  // characters are leading zeros.
  bool seedRead = !seedText.empty() && seedText.size() <= 20;
  uint64_t seed = 0;
  for (const char c : seedText) {
    // Tests before multiplying, because unsigned arithmetic would wrap without notice. With seed
    // at 1844674407370955161, the digit 5 gives a limit of 1844674407370955161 and is taken,
    // making 18446744073709551615; the digit 6 gives a limit one lower and is refused.
    if (c < '0' || c > '9' || seed > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(c - '0')) / 10) {
      seedRead = false;
      break;
    }
    seed = seed * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!seedRead)
    return "Seed: expected a whole number from 0 to 18446744073709551615, got '" + seed_->text().toStdString() + "'.";
  s.seed = seed;
  const auto nodes = wholeNumber(mapNodes_->text(), UncertaintySettings::kLeastMapNodes,
                                 UncertaintySettings::kMostMapNodes);
  if (!nodes)
    return "Map nodes: expected a whole number from " + std::to_string(UncertaintySettings::kLeastMapNodes) +
           " to " + std::to_string(UncertaintySettings::kMostMapNodes) + ", got '" +
           mapNodes_->text().toStdString() + "'.";
  s.mapNodes = static_cast<int32_t>(*nodes);
  const std::string timeText = time_->text().trimmed().toStdString();
  const text::ScannedReal time = text::scanDecimalReal(timeText);
  const std::optional<float> rounded = text::roundedToFloat(time.value);
  // The time is judged after rounding to float, the type it is stored in. Blank text, characters
  // left over after the number, no float result and negative values are refused; 0 passes.
  if (timeText.empty() || time.length != timeText.size() || !rounded || *rounded < 0.0f)
    return "Travel time (days): expected 0 (the steady zones) or more days, got '" + time_->text().toStdString() +
           "'.";
  s.time = *rounded;
  return s;
}

void CUncertaintyDlg::accept() {
  guardCommand(dialogs_, this, [this] {
    auto read = this->read();
    std::optional<std::string> refusal;
    // The check runs only on settings that were read in full, and an empty std::function counts as
    // no objection.
    if (auto* error = std::get_if<std::string>(&read))
      refusal = *error;
    else if (check_)
      refusal = check_(std::get<UncertaintySettings>(read));
    if (refusal) {
      dialogs_.message(this, QMessageBox::Warning, QString::fromStdString(*refusal));
      return;
    }
    // Reached only without a refusal, so the variant holds settings and std::get cannot throw.
    // They are stored before QDialog::accept() closes the dialog, so a caller that sees Accepted
    // finds them in settings().
    settings_ = std::get<UncertaintySettings>(std::move(read));
    QDialog::accept();
  });
}

}  // namespace quorlan

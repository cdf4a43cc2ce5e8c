/*
 * Answers the application's forms, message boxes and file choosers with draws from one shared
 * Random, so an answer depends on the order of the questions as well as on the seed. A form is
 * filled in, its table edited, some of its buttons clicked and the form then closed; a nested form
 * opened by a click comes back into exec, which counts the depth. The answers are kept in the log,
 * which grows until its owner clears it, and save paths are remembered so that a later open can
 * choose them. Requests to start programs are recorded and answered without starting anything.
 */
#include "random_services.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "forms_qt/editable_grid.h"

namespace quorlan::hardening {

namespace {

// Texts that are no number, numbers with stray characters, and values at the edges of single
// precision: 3.4e38 still fits a float while 1e39 does not, and 1e-39 is a denormal.
const std::vector<QString> kHostileReals = {"",
                                            "abc",
                                            "1e39",
                                            "-1e39",
                                            "nan",
                                            "inf",
                                            "-inf",
                                            "0x1p3",
                                            "1,5",
                                            "1.5.5",
                                            "  3",
                                            "3  ",
                                            "+4",
                                            "-0",
                                            "0",
                                            "1e-45",
                                            "3.4e38",
                                            "-3.4e38",
                                            "1e-39",
                                            "99999999999999999999",
                                            "1e30",
                                            "-1e30",
                                            "e5",
                                            ".",
                                            "-",
                                            "1e",
                                            "\xd9\xa1\xd9\xa2",
                                            "0.0000001",
                                            "1e-30"};
// 2147483647 and -2147483648 are the ends of a 32-bit int and 99999999999 lies beyond them; 1e2
// and 12.5 are numbers, but not written as integers.
const std::vector<QString> kHostileIntegers = {
    "", "0", "1", "-3", "2147483647", "-2147483648", "99999999999", "1e2", "12.5", " 5", "5x", "-0", "1001"};

// Chooses the hostile list for fieldText; a field not named here gets the texts for reals.
bool isIntegerField(const QString& name) {
  return name == "nx" || name == "nz" || name == "wellCount" || name == "slopeCount" || name == "startCount";
}

// A value a user could mean for the field, in a range that keeps a calculation quick.
QString validText(Random& random, const QString& name, const QString& current) {
  // Both directions stay at 30 nodes or fewer, so a grid drawn here has at most 900 nodes.
  if (name == "nx" || name == "nz") return QString::number(random.integer(2, 30));
  if (name == "wellCount") return QString::number(random.integer(0, 8));
  if (name == "slopeCount") return QString::number(random.integer(1, 6));
  // Few pathlines and isochrones, so that the analysis after each step stays quick.
  if (name == "startCount") return QString::number(random.integer(1, 4));
  // Zero gets its own chance because the uniform range starts at 1 and would not produce it.
  if (name == "markerInterval")
    return QString::number(random.chance(0.3) ? 0.0 : random.uniform(1.0, 3650.0), 'g', 5);
  if (name == "timeLimit") return QString::number(random.uniform(1.0, 1e6), 'g', 5);
  if (name == "isochrones")
    return random.chance(0.5) ? QString() : QString::number(random.uniform(1.0, 5000.0), 'g', 4);
  if (name == "porosity") return QString::number(random.uniform(0.01, 1.0), 'g', 3);
  bool ok = false;
  // Reached only by fields without a rule above. A current value of 40 becomes something from 20
  // to 60, while 0 stays 0; otherwise the ranges below apply.
  const double now = current.toDouble(&ok);
  if (ok && random.chance(0.4)) return QString::number(now * random.uniform(0.5, 1.5), 'g', 6);
  // The contains tests let one rule serve a family of fields that share a word, and the first
  // match wins.
  if (name.contains("DisplayScale")) return QString::number(random.uniform(0.1, 10.0), 'g', 4);
  if (name.contains("Interval")) return QString::number(random.uniform(0.01, 50.0), 'g', 4);
  if (name.contains("Conductivity")) return QString::number(random.uniform(0.1, 100.0), 'g', 4);
  if (name.contains("Thickness") || name == "domainDepth")
    return QString::number(random.uniform(1.0, 60.0), 'g', 4);
  if (name == "domainLength") return QString::number(random.uniform(10.0, 1000.0), 'g', 5);
  if (name == "flowAngle") return QString::number(random.uniform(-180.0, 180.0), 'g', 4);
  if (name == "uniformVelocity") return QString::number(random.uniform(-1.0, 1.0), 'g', 4);
  if (name == "sineWaveCount") return QString::number(random.uniform(0.5, 8.0), 'g', 3);
  if (name.startsWith("wellDomain")) return QString::number(random.uniform(-500.0, 1500.0), 'g', 5);
  return QString::number(random.uniform(-100.0, 100.0), 'g', 5);
}

}  // namespace

// A single draw decides: 35% keep the current text, 45% get a plausible value and 20% a hostile
// one. As fillFields changes only half of the fields, about one eligible field in ten turns
// hostile.
QString RandomDialogs::fieldText(const QString& name, const QString& current) {
  const double r = random_.uniform(0.0, 1.0);
  if (r < 0.35) return current;
  if (r < 0.8) return validText(random_, name, current);
  return isIntegerField(name) ? random_.from(kHostileIntegers) : random_.from(kHostileReals);
}

void RandomDialogs::fillFields(QDialog& dialog) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    // Disabled fields are passed over because a user could not type into them, and cell texts are
    // entered by editTable, which opens and closes the editor around each one.
    if (edit->objectName().isEmpty() || edit->objectName() == "cellEditor" || !edit->isEnabled()) continue;
    if (random_.chance(0.5)) edit->setText(fieldText(edit->objectName(), edit->text()));
  }
  // The list spans all groups of the dialog, so one draw checks a single button and the other
  // groups keep their choice.
  const auto radios = dialog.findChildren<QRadioButton*>();
  if (!radios.isEmpty() && random_.chance(0.8))
    radios[static_cast<qsizetype>(random_.pick(radios.size()))]->setChecked(true);
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (random_.chance(0.3)) box->setChecked(!box->isChecked());
}

void RandomDialogs::editTable(QDialog& dialog) {
  auto* grid = dialog.findChild<CEditableGrid*>();
  if (grid == nullptr) return;
  const int edits = random_.integer(0, 6);
  for (int e = 0; e < edits; ++e) {
    // The size is read again before each edit, so that the cell drawn lies in the table as the
    // previous edit left it.
    const int rows = grid->gridRows(), cols = grid->gridCols();
    if (rows < 1 || cols < 1) break;
    // Mostly data cells; now and then a fixed one, whose edit must go nowhere.
    const int row = random_.chance(0.1) ? 0 : random_.integer(std::min(1, rows - 1), rows - 1);
    // The lower bound is capped to keep the range valid: 5 columns give 1 to 4, a single column
    // gives 0 to 0 instead of 1 to 0, which uniform_int_distribution does not allow.
    const int col = random_.chance(0.1) ? 0 : random_.integer(std::min(1, cols - 1), cols - 1);
    // openEditor takes no position, so the cell has to be chosen first.
    grid->setGridRow(row);
    grid->setGridCol(col);
    grid->openEditor();
    const QString text = random_.chance(0.7) ? QString::number(random_.uniform(-500.0, 1500.0), 'g', 6)
                                             : random_.from(kHostileReals);
    grid->editor()->setText(text);
    if (random_.chance(0.9))
      grid->commitEdit();
    else
      grid->cancelEdit();
  }
}

// Forms are driven directly, without an event loop: the clicks below run their handlers before
// they return. Only a progress dialog is really executed.
int RandomDialogs::exec(QDialog& dialog) {
  log.dialogs.push_back(QString::fromLatin1(dialog.metaObject()->className()));
  if (auto* progress = qobject_cast<QProgressDialog*>(&dialog)) {
    // Here the dialog's event loop is not entered and progressAnswer keeps its value, so after a
    // clear -1 tells this case from a dialog that ran.
    if (random_.chance(0.15)) {
      log.progressCancelled = true;
      return QDialog::Rejected;
    }
    const int answer = progress->exec();
    log.progressCancelled = answer != QDialog::Accepted;
    log.progressAnswer = answer;
    return answer;
  }
  // depth_ counts the forms in progress, so five can be nested; a sixth finds 5 and is refused,
  // with its class name already logged.
  if (depth_ > 4) return QDialog::Rejected;  // no deeper nesting than tables in forms
  ++depth_;
  // The result cannot show whether the form has closed, because a fresh QDialog already holds 0,
  // the value of Rejected.
  bool finished = false;
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished] { finished = true; });

  fillFields(dialog);
  editTable(dialog);
  // The buttons that open nested dialogs (tables, count forms) through this provider.
  for (const char* name : {"wellsSpecification", "slopeSpecification", "countButton", "clearPathlines"}) {
    if (auto* button = dialog.findChild<QAbstractButton*>(name); button && random_.chance(0.35)) {
      button->click();
      // The click may have closed the form itself, and then nothing more may be pressed or edited.
      if (finished) break;
      editTable(dialog);
    }
  }
  if (!finished) {
    auto* ok = dialog.findChild<QAbstractButton*>("ok");
    auto* cancel = dialog.findChild<QAbstractButton*>("cancel");
    // The chance is drawn before the null test, so a form without a cancel button uses up the same
    // draw.
    if (random_.chance(0.2) && cancel != nullptr)
      cancel->click();
    else if (ok != nullptr)
      ok->click();
    else if (random_.chance(0.5))
      dialog.accept();
    else
      dialog.reject();
  }
  // A refused field keeps the form open: the user then cancels it.
  if (!finished) dialog.reject();
  --depth_;
  // Only the outermost form brings depth_ back to 0, so the result of a nested form does not
  // replace its result.
  if (depth_ == 0) log.formResult = dialog.result();
  return dialog.result();
}

QMessageBox::StandardButton RandomDialogs::message(QWidget*, QMessageBox::Icon, const QString& text,
                                                   QMessageBox::StandardButtons buttons) {
  log.messages.push_back(text);
  // Only buttons the box really offers can be chosen; a box with none of those listed is answered
  // with Ok.
  std::vector<QMessageBox::StandardButton> offered;
  for (const auto b :
       {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Save, QMessageBox::Discard,
        QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Abort})
    if (buttons.testFlag(b)) offered.push_back(b);
  const QMessageBox::StandardButton answer = offered.empty() ? QMessageBox::Ok : random_.from(offered);
  // A box that offers Discard is taken to be the question about saving changes.
  if (buttons.testFlag(QMessageBox::Discard)) log.savePrompt = answer;
  return answer;
}

QString RandomDialogs::getOpenFileName(QWidget*, const OpenFileRequest&) {
  // A preset answer serves one request: the exchange empties it, and no random draw is used.
  if (!nextOpenAnswer.isEmpty()) {
    log.openPath = std::exchange(nextOpenAnswer, QString());
    return log.openPath;
  }
  // The shares are 8% cancelled, 6% a missing file, 4% a folder, 17% a file saved earlier and 65%
  // the given choices, or 82% while nothing is saved. openChoices_ must not be empty, since pick
  // computes n - 1.
  const double r = random_.uniform(0.0, 1.0);
  QString answer;
  if (r < 0.08)
    answer = QString();
  else if (r < 0.14)
    answer = saveFolder_ + "/no such file.qlf";
  else if (r < 0.18)
    answer = saveFolder_;
  else if (r < 0.35 && !savedFiles.isEmpty())
    answer = savedFiles[static_cast<qsizetype>(random_.pick(savedFiles.size()))];
  else
    answer = openChoices_[static_cast<qsizetype>(random_.pick(openChoices_.size()))];
  log.openPath = answer;
  return answer;
}

QString RandomDialogs::getSaveFileName(QWidget*, const SaveFileRequest& request) {
  // Of the answers, 10% cancel, 7% name a folder that should not exist, 5% the folder itself and
  // 28% an earlier file. The rest draw from 41 numbered names, so they too can repeat.
  const double r = random_.uniform(0.0, 1.0);
  const QString suffix = request.defaultSuffix.isEmpty() ? QString() : "." + request.defaultSuffix;
  QString answer;
  if (r < 0.1)
    answer = QString();
  else if (r < 0.17)
    answer = saveFolder_ + "/missing folder/picture" + suffix;
  else if (r < 0.22)
    answer = saveFolder_;  // a directory as the target
  else if (r < 0.5 && !savedFiles.isEmpty())
    answer = savedFiles[static_cast<qsizetype>(random_.pick(savedFiles.size()))];
  else
    answer = saveFolder_ + QStringLiteral("/file %1").arg(random_.integer(0, 40)) + suffix;
  log.savePath = answer;
  // Only paths directly inside the save folder are remembered. This happens before anything is
  // written, so a later open may name a file whose save failed.
  if (!answer.isEmpty() && QFileInfo(answer).absolutePath() == QDir(saveFolder_).absolutePath() &&
      !savedFiles.contains(answer) && answer != saveFolder_)
    savedFiles.push_back(answer);
  return answer;
}

bool NoPrograms::startDetached(const QString& program, const QStringList&, QString* error) {
  // Recorded before the verdict, so the size includes this start: the first two succeed and the
  // third fails.
  started.push_back(program);
  // Every third start fails, as when the editor is not installed.
  if (started.size() % 3 == 0) {
    if (error) *error = QStringLiteral("No such file or directory");
    return false;
  }
  return true;
}

bool NoPrograms::openWithDesktop(const QUrl& url) {
  started.push_back(url.toString());
  // Shares the count with startDetached, so two starts followed by one opened address make that
  // address fail.
  return started.size() % 3 != 0;
}

QString NoPrograms::findExecutable(const QString& name) {
  // The path is made up without looking at the disk; all other names count as not installed.
  return name == "update-mime-database" || name == "update-desktop-database" ? "/usr/bin/" + name : QString();
}

}  // namespace quorlan::hardening

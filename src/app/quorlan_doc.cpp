/*
 * Carries each step of the history into the problem state and on to the views. commit() pushes a
 * step that changes something; applyChange() writes one side of a step into the state, raises the
 * change count and calls updateAllViews(). Messages go to a box or, when one is set, to a stream.
 */
#include "app/quorlan_doc.h"

#include "app/picture_cache.h"
#include "forms_qt/dialog_provider.h"

namespace quorlan {

CQuorlanDoc::CQuorlanDoc(ProblemState& state, AppServices& services, PictureCache& picture, QObject* parent)
    : QObject(parent),
      state_(state),
      services_(services),
      picture_(picture),
      runner_(services.dialogs),
      reports_(services),
      files_(*this, services.dialogs),
      problemCommands_(*this, services.dialogs, reports_),
      analysisCommands_(*this, services.dialogs),
      uncertaintyCommands_(*this, services.dialogs) {}

void CQuorlanDoc::setIdentity(const QString& path, const QString& title) {
  path_ = path;
  title_ = title;
  emit titleChanged(title_);
}

bool CQuorlanDoc::commit(std::unique_ptr<StateChangeCommand> command) {
  // Turning down an empty step also keeps the document from being marked as modified.
  if (command->change().isEmpty()) return false;
  history_.push(std::move(command));
  return true;
}

void CQuorlanDoc::applyChange(const StateChange& change, ChangeSide side) {
  change.apply(state_, side);
  ++changeCount_;
  updateAllViews();
}

void CQuorlanDoc::updateAllViews() {
  // The old picture goes and the overlay is renewed before changed(), so its receivers do not draw
  // outdated content.
  picture_.invalidate();
  refreshOverlay();
  emit changed();
}

void CQuorlanDoc::refreshOverlay() {
  picture_.setOverlay(
      uncertaintyCommands_.overlayWith(analysis_.shownOverlay(state_), state_, analysis_.showing()));
}

void CQuorlanDoc::setShowingAnalysis(bool on) {
  if (on == analysis_.showing()) return;
  analysis_.setShowing(on);
  updateAllViews();
}

void CQuorlanDoc::showMessage(const QString& text, QMessageBox::Icon icon) {
  // On the stream a blank line becomes a space: "A.\n\nB." is written as "A. B.". The icon is
  // dropped.
  if (messageStream_) {
    *messageStream_ << QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).toStdString()
                    << '\n';
    return;
  }
  services_.dialogs.message(dialogParent_, icon, text);
}

}  // namespace quorlan

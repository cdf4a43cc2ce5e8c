/*
 * Keeps three kinds of pane on the frame's status bar: a message label that takes the spare width,
 * a readout label that yields to it, and lock indicators polled from the keyboard source.
 * Messages, prompts and idle text share the one label, so the last caller wins. showMessage may
 * raise that label's minimum width, and showPrompt and showIdle set it back to 0.
 */
#include "app/frame_status_bar.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QWhatsThis>
#include <algorithm>

namespace quorlan {

FrameStatusBar::FrameStatusBar(QMainWindow& frame, KeyboardStateSource& keyboard)
    : QObject(&frame), keyboard_(keyboard) {
  QStatusBar* bar = frame.statusBar();
  message_ = new QLabel(idleText(), bar);
  message_->setObjectName(QStringLiteral("messagePane"));

  bar->addWidget(message_, 1);
  readout_ = new QLabel(bar);
  readout_->setObjectName(QStringLiteral("readoutPane"));
  readout_->setMinimumWidth(1);  // it gives way to a message (showMessage)
  bar->addPermanentWidget(readout_);
  const char* const names[] = {"CAP", "NUM", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    indicators_[i] = new QLabel(bar);
    indicators_[i]->setObjectName(QString::fromLatin1(names[i]));
    indicators_[i]->setMinimumWidth(indicators_[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) +
                                    8);
    indicators_[i]->setAlignment(Qt::AlignCenter);
    indicators_[i]->setFrameShape(QFrame::StyledPanel);
    bar->addPermanentWidget(indicators_[i]);
  }

  indicatorTimer_ = new QTimer(this);
  connect(indicatorTimer_, &QTimer::timeout, this, &FrameStatusBar::updateIndicators);
  // Lock keys can change while another window has the focus, so the state is polled four times a
  // second; the direct call below fills the panes without waiting for the first tick.
  indicatorTimer_->start(250);
  updateIndicators();
}

QString FrameStatusBar::idleText() const {
  return QString::fromLatin1(QWhatsThis::inWhatsThisMode() ? kContextHelpPrompt : kIdlePrompt);
}

void FrameStatusBar::showIdle() {
  message_->setMinimumWidth(0);
  message_->setText(idleText());
}

void FrameStatusBar::showMessage(const QString& text) {
  // A message (where a pathline ended) goes before the readout beside it, which
  // then shows what room is left, so that the message is not cut off.
  const int needed = message_->fontMetrics().horizontalAdvance(text) + 2 * message_->margin() + 4;
  // Capped at two thirds of the bar: in a bar 900 wide, text needing 304 gets 304 and text needing
  // 800 gets 600, which leaves room for the readout and the indicators.
  message_->setMinimumWidth(std::min(needed, message_->parentWidget()->width() * 2 / 3));
  message_->setText(text);
}

void FrameStatusBar::showReadout(const QString& text) {
  readout_->setText(text);
}

void FrameStatusBar::showPrompt(const QString& tip) {
  message_->setMinimumWidth(0);
  if (!tip.isEmpty()) {
    message_->setText(tip);
    return;
  }
  // The program's own commands have no prompt: over them the pane stays empty.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // Over a separator, or with no item active, the idle text below is shown instead.
  if (menu && menu->activeAction() && !menu->activeAction()->isSeparator()) {
    message_->setText(QString());
    return;
  }
  message_->setText(idleText());
}

QString FrameStatusBar::messageText() const {
  return message_->text();
}
QString FrameStatusBar::readoutText() const {
  return readout_->text();
}
QString FrameStatusBar::indicatorText(int index) const {
  return indicators_[index]->text();
}

void FrameStatusBar::updateIndicators() {
  // With no state to read, all three labels go blank, as they do for locks that are off.
  const std::optional<LockState> state = keyboard_.read();
  indicators_[0]->setText(state && state->capsLock ? QStringLiteral("CAP") : QString());
  indicators_[1]->setText(state && state->numLock ? QStringLiteral("NUM") : QString());
  indicators_[2]->setText(state && state->scrollLock ? QStringLiteral("SCRL") : QString());
}

}  // namespace quorlan

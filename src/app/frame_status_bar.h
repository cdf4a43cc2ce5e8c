// The main window's status bar: the message pane (the prompt of the command
// under the pointer, "For Help, press F1" when idle, what a Ctrl+click did), the
// cursor readout and the CAP, NUM and SCRL indicators.
#pragma once

#include <QObject>
#include <QString>

#include "app/app_seams.h"

class QLabel;
class QMainWindow;
class QTimer;

namespace quorlan {

inline constexpr const char* kIdlePrompt = "For Help, press F1";
inline constexpr const char* kContextHelpPrompt = "Select an object on which to get Help";

class FrameStatusBar : public QObject {
  Q_OBJECT

 public:
  FrameStatusBar(QMainWindow& frame, KeyboardStateSource& keyboard);

  // The message pane, the readout pane and the lock indicators as shown.
  QString messageText() const;
  QString readoutText() const;
  QString indicatorText(int index) const;  // 0 CAP, 1 NUM, 2 SCRL

  // What the message pane shows for a status tip; empty tips show the idle text
  // unless a menu item is under the pointer.
  void showPrompt(const QString& tip);
  // The idle text, as What's This mode has it now.
  void showIdle();
  void showMessage(const QString& text);
  void showReadout(const QString& text);
  void updateIndicators();

 private:
  QString idleText() const;

  KeyboardStateSource& keyboard_;
  QLabel* message_ = nullptr;
  QLabel* readout_ = nullptr;
  QLabel* indicators_[3] = {nullptr, nullptr, nullptr};
  QTimer* indicatorTimer_ = nullptr;
};

}  // namespace quorlan

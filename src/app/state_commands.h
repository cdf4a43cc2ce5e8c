// The undoable changes of the document, one small command per kind of change.
// Each holds the state before and after (StateChange) and puts the document at
// one side on undo and at the other on redo; pushing it applies it. A later kind
// of change (annotation or analysis settings, say) is one more subclass of
// StateChangeCommand with its own text.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <cstdint>
#include <memory>

#include "model/state_change.h"

namespace quorlan {

// What a command changes: the document, or a test's stand-in.
class StateTarget {
 public:
  virtual ~StateTarget() = default;
  virtual void applyChange(const StateChange& change, ChangeSide side) = 0;
};

class StateChangeCommand : public QUndoCommand {
 public:
  const StateChange& change() const { return change_; }
  int64_t bytes() const { return change_.bytes(); }

  void undo() override;
  void redo() override;

  // The same change, not applied when it is pushed: the history is rebuilt from
  // such copies when its oldest steps are dropped.
  virtual std::unique_ptr<StateChangeCommand> clone() const = 0;
  void setApplied(bool applied) { applied_ = applied; }

 protected:
  StateChangeCommand(StateTarget& target, StateChange change, const QString& text);
  template <typename Command, typename... Extra>
  std::unique_ptr<StateChangeCommand> copy(Extra... extra) const {
    auto twin = std::make_unique<Command>(target_, change_, text(), extra...);
    twin->setApplied(true);
    return twin;
  }

  StateTarget& target_;
  StateChange change_;

 private:
  bool applied_ = false;  // the target stands at the after side already
};

// Options and Input, counted with their nested tables as one change.
class ParameterFormCommand : public StateChangeCommand {
 public:
  ParameterFormCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<ParameterFormCommand>(); }
};

// Scale, Display and Contours.
class DisplaySettingsCommand : public StateChangeCommand {
 public:
  DisplaySettingsCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<DisplaySettingsCommand>(); }
};

// View > Fill the frame: the display scale at which the section fills the frame.
class FillFrameCommand : public StateChangeCommand {
 public:
  FillFrameCommand(StateTarget& target, StateChange change,
                   const QString& text = QStringLiteral("Fill the frame"))
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<FillFrameCommand>(); }
};

// Pathlines, Capture zones and Clear pathlines: the analysis settings.
class AnalysisSettingsCommand : public StateChangeCommand {
 public:
  AnalysisSettingsCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<AnalysisSettingsCommand>(); }
};

// Quorlan > Uncertainty: the settings of the realisations.
class UncertaintySettingsCommand : public StateChangeCommand {
 public:
  UncertaintySettingsCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<UncertaintySettingsCommand>(); }
};

// A pathline started by Ctrl+click or Ctrl+Shift+click.
class AddPathlineCommand : public StateChangeCommand {
 public:
  AddPathlineCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<AddPathlineCommand>(); }
};

// A calculation: its results, levels and the wells it sorted.
class CalculateCommand : public StateChangeCommand {
 public:
  CalculateCommand(StateTarget& target, StateChange change, const QString& text = QStringLiteral("Calculate"))
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<CalculateCommand>(); }
};

// The well edits made with the mouse, each with the recalculation that followed it.

// A well added by a click. The drag that may follow the same press merges into
// it: the well is added where it was let go.
class AddWellCommand : public StateChangeCommand {
 public:
  AddWellCommand(StateTarget& target, StateChange change, const QString& text, int64_t drag)
      : StateChangeCommand(target, std::move(change), text), drag_(drag) {}
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<AddWellCommand>(drag_); }

 private:
  int64_t drag_;
};

class DeleteWellCommand : public StateChangeCommand {
 public:
  DeleteWellCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<DeleteWellCommand>(); }
};

class WellRateCommand : public StateChangeCommand {
 public:
  WellRateCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<WellRateCommand>(); }
};

// One step of a drag. The steps of one drag merge into one command, so Undo
// takes back the whole move; another drag, even of the same well, is a new one.
class MoveWellCommand : public StateChangeCommand {
 public:
  static constexpr int kId = 0x5157;  // "QW"

  // `well`: where the well is after the step, as the wells table numbers it less one.
  MoveWellCommand(StateTarget& target, StateChange change, const QString& text, int64_t drag, int32_t well)
      : StateChangeCommand(target, std::move(change), text), drag_(drag), well_(well) {}
  int id() const override { return kId; }
  bool mergeWith(const QUndoCommand* other) override;
  std::unique_ptr<StateChangeCommand> clone() const override;
  int64_t drag() const { return drag_; }
  int32_t well() const { return well_; }
  bool rebuilt() const { return rebuilt_; }

 private:
  int64_t drag_;
  int32_t well_;
  bool rebuilt_ = false;  // a copy pushed to rebuild the history merges into nothing
};

}  // namespace quorlan

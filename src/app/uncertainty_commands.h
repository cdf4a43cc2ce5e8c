// Quorlan > Uncertainty (plan): the dialog's settings, the realisations run
// behind the progress dialog with Cancel (src/ensemble), and the probability
// map they give, filled under the flow net on every surface while the problem
// and the settings are those it was made for, its results are drawn and View >
// Show analysis is on. The settings are one undo step, made once the run has
// finished (Cancel or a refusal changes nothing); the map is kept here, never
// stored.
#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "model/problem_state.h"
#include "plot/flow_net_overlay.h"

namespace quorlan {

class CQuorlanDoc;
class DialogProvider;

class UncertaintyCommands : public QObject {
  Q_OBJECT

 public:
  UncertaintyCommands(CQuorlanDoc& doc, DialogProvider& dialogs);

  // The picture's overlay for `state`: `analysis` (the analysis keeper's, may be
  // null) with the probability map's fills and key when they are shown. The
  // same pointer for the same two parts, so the picture is not traced again.
  std::shared_ptr<const FlowNetOverlay> overlayWith(std::shared_ptr<const FlowNetOverlay> analysis,
                                                     const ProblemState& state, bool showing) const;
  // The map's fills kept for the state, or null.
  std::shared_ptr<const FlowNetOverlay> shownMap(const ProblemState& state, bool showing) const;

 public slots:
  void OnUncertainty();

 private:
  CQuorlanDoc& doc_;
  DialogProvider& dialogs_;
  struct KeptMap {
    ProblemDefinition problem;
    UncertaintySettings settings;
    std::shared_ptr<const FlowNetOverlay> map;
  };
  std::optional<KeptMap> kept_;
  struct Merged {
    std::shared_ptr<const FlowNetOverlay> analysis, map, both;
  };
  mutable Merged merged_;
};

}  // namespace quorlan

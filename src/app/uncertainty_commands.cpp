/*
 * Runs the capture realisations for the chosen settings, keeps the probability map they give and
 * adds it to the analysis overlay. OnUncertainty goes from dialog to request to run, and only a
 * finished run replaces the kept map and commits the settings. shownMap then compares the kept
 * problem and settings with the state, so the map appears once the state carries those settings.
 * overlayWith joins the map to the analysis and remembers the last joined pair.
 */
#include "app/uncertainty_commands.h"

#include <algorithm>

#include "analysis/request_scope.h"
#include "app/quorlan_doc.h"
#include "app/uncertainty_dialog.h"
#include "ensemble/uncertainty_run.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "model/same_bits.h"

namespace quorlan {

namespace {

// About a pathline's work per map node every two hundred nodes of a realisation
// (a realisation of the start problem's 201 by 201 map traces some 30 ms).
int64_t estimatedRealisationWork(const UncertaintySettings& s) {
  const double nodes = static_cast<double>(s.mapNodes) * s.mapNodes;
  // A map of 201 by 201 has 40401 nodes, about 29.9 pathlines' work, so 100 realisations count as
  // some 2993 pathlines. A map of fewer than 1350 nodes still counts as one pathline per
  // realisation.
  const double work = static_cast<double>(s.realisations) * std::max(1.0, nodes / 1350.0) *
                      static_cast<double>(CalculationRunner::kWorkPerPathline);
  // Casting a double beyond the range of int64_t is undefined, so the value is capped just below
  // that limit, about 9.22e18.
  return work > 9e18 ? INT64_MAX : static_cast<int64_t>(work);
}

}  // namespace

UncertaintyCommands::UncertaintyCommands(CQuorlanDoc& doc, DialogProvider& dialogs) : doc_(doc), dialogs_(dialogs) {}

std::shared_ptr<const FlowNetOverlay> UncertaintyCommands::shownMap(const ProblemState& state, bool showing) const {
  const bool drawn = state.display.headReady.isOn() || state.display.psiReady.isOn();
  // The kept map is only hidden when something differs, not dropped: going back to the same
  // problem and settings shows it again without a new run.
  if (!showing || !drawn || !kept_ || !(kept_->settings == state.analysis.uncertainty) ||
      !sameBits(kept_->problem, state.problem))
    return nullptr;
  return kept_->map;
}

std::shared_ptr<const FlowNetOverlay> UncertaintyCommands::overlayWith(
    std::shared_ptr<const FlowNetOverlay> analysis, const ProblemState& state, bool showing) const {
  std::shared_ptr<const FlowNetOverlay> map = shownMap(state, showing);
  if (map == nullptr) return analysis;
  // Compares pointers, not contents. The cache owns what it points to, so a new overlay cannot
  // turn up at an old address and be taken for it.
  if (merged_.analysis == analysis && merged_.map == map) return merged_.both;
  // Works on a copy, since the analysis overlay is shared and const. The map's fills and key
  // replace those of the copy, while its legend entries go after the existing ones.
  auto both = std::make_shared<FlowNetOverlay>(analysis != nullptr ? *analysis : FlowNetOverlay{});
  both->fills = map->fills;
  both->fillKey = map->fillKey;
  both->legend.insert(both->legend.end(), map->legend.begin(), map->legend.end());
  merged_ = {std::move(analysis), std::move(map), both};
  return both;
}

void UncertaintyCommands::OnUncertainty() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    const ProblemState& state = doc_.state();
    if (!analysis::appliesTo(analysis::RequestPart::captureZones, state.problem)) {
      doc_.showMessage(QStringLiteral("The uncertainty of capture belongs to the wells of the plan."));
      return;
    }
    // A copy, because state refers to the live document: the problem that is checked, run and kept
    // with the map is then the same one.
    const ProblemDefinition problem = state.problem;
    CUncertaintyDlg dialog(
        state.analysis.uncertainty, ensemble::variableNames(problem),
        [problem](const UncertaintySettings& s) -> std::optional<std::string> {
          auto request = ensemble::uncertaintyRequest(s, problem);
          if (auto* refusal = std::get_if<std::string>(&request)) return *refusal;
          return std::nullopt;
        },
        dialogs_, doc_.dialogParent());
    if (dialogs_.exec(dialog) != QDialog::Accepted) return;
    const UncertaintySettings settings = dialog.settings();
    // The dialog's check gives back only a refusal text, so the request itself is made here from
    // the accepted settings.
    auto made = ensemble::uncertaintyRequest(settings, problem);
    if (auto* refusal = std::get_if<std::string>(&made)) {
      doc_.showMessage(QString::fromStdString(*refusal));
      return;
    }
    ensemble::CaptureEnsembleRequest request = std::get<ensemble::CaptureEnsembleRequest>(std::move(made));
    ProblemState base;
    base.problem = problem;
    std::variant<ensemble::CaptureCounts, std::string> result = std::string();
    const QString label = QStringLiteral("Drawing the realisations...");
    const bool completed = doc_.calculationRunner().runWork(
        doc_.dialogParent(), label, label, estimatedRealisationWork(settings), [&](const WorkControl& control) {
          // The request now points into control, as does the progress lambda below, so it must not
          // be run again after this callback returns.
          request.cancel = &control.cancel;
          if (control.progress) {
            const double count = static_cast<double>(request.count);
            // Turns a count into a fraction: 50 of 200 realisations reports 0.25.
            request.progress = [&control, count](int64_t done) { control.progress(static_cast<double>(done) / count); };
          }
          result = ensemble::captureEnsemble(base, request);
        });
    if (!completed) return;  // cancelled: nothing changed
    if (auto* refusal = std::get_if<std::string>(&result)) {
      // A cancelled run ends silently; another refusal is shown. Either way the earlier map stays.
      if (*refusal != ensemble::kEnsembleCancelled)
        doc_.showMessage(QStringLiteral("No probability map: ") + QString::fromStdString(*refusal));
      return;
    }
    auto map = std::make_shared<FlowNetOverlay>();
    // A time of zero or less is passed on as no time at all.
    const std::optional<float> time = settings.time > 0.0f ? std::optional<float>(settings.time) : std::nullopt;
    ensemble::addProbabilityFills(std::get<ensemble::CaptureCounts>(result), time, *map);
    // Kept before the commit, so that a view redrawn because of it already finds the new map.
    kept_ = KeptMap{problem, settings, std::move(map)};

    // The draft repeats these parts of the current state, so among them only the uncertainty
    // settings can differ in the undo step.
    ProblemState draft;
    draft.problem = state.problem;
    draft.levels = state.levels;
    draft.display = state.display;
    draft.analysis = state.analysis;
    draft.fileOnly = state.fileOnly;
    draft.analysis.uncertainty = settings;
    if (!doc_.commit(std::make_unique<UncertaintySettingsCommand>(doc_, StateChange::keepingResult(state, draft),
                                                                  QStringLiteral("Uncertainty"))))
      doc_.updateAllViews();  // the same settings run again: the map is new
  });
}

}  // namespace quorlan

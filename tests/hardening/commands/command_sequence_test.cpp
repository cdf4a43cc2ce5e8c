// Seeded random sequences of the window's commands, offscreen. Every menu
// command runs, its dialogs answered at random (valid, invalid, cancelled),
// documents opened from a corpus with damaged and hostile files, saves and
// exports into a temporary folder. After every step the problem state keeps its
// invariants, holds no non-finite number, draws inside the window, and each
// command did what it must: a calculation gives exactly what calculate gives on
// a copy (or nothing, with a message), an open takes over exactly what the file
// holds (or nothing, with a message), the read-only commands change nothing, and
// a failed save or export leaves the previous file byte for byte. Every change of
// the state is one undo step; Undo gives back the state before it bit for bit,
// results included, and Redo the state after it. Leaving modified work asks
// first, and Cancel or a failed save there stops the command. Wells are also
// added, dragged and deleted with the mouse, and pathlines started by Ctrl+click;
// the plan's elements are imported from and exported to GeoJSON files (an import
// takes exactly the file's wells and elements, or nothing, with a message).
// The analysis the picture shows is always the one the state's problem and
// settings give, and a calculation traces the one its settings ask for.
//
// QUORLAN_SEQUENCES=<n> changes the number of sequences, QUORLAN_SEQUENCE_FIRST=<k>
// where they start; QUORLAN_SEQUENCE_ONLY=<k> runs sequence k alone (to reproduce
// a failure).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWhatsThis>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "app/analysis_keeper.h"
#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/element_editor.h"
#include "app/element_tools.h"
#include "app/main_frame.h"
#include "app/quorlan_app.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/well_editor.h"
#include "app/zoom_controller.h"
#include "common/checking_surface.h"
#include "common/state_checks.h"
#include "document_corpus.h"
#include "forms/element_files.h"
#include "forms/well_editing.h"
#include "known_faults.h"
#include "model/document_file.h"
#include "model/same_bits.h"
#include "plot/flow_net_drawing.h"
#include "random_services.h"
#include "solvers/calculate.h"
#include "support/fake_printers.h"

namespace quorlan::hardening {
namespace {

using namespace command;

int64_t envNumber(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : fallback;
}

#if defined(QUORLAN_HARDENING_REDUCED)
constexpr int64_t kSequences = 30;  // sanitized and debug builds are ten times slower
#else
constexpr int64_t kSequences = 200;
#endif
constexpr int kCommandsPerSequence = 50;

enum class Expect {
  unchanged,         // reads the state only
  calculation,       // exactly what calculate gives on a copy
  open,              // exactly what the file holds, or nothing
  save,              // state unchanged; the file reopens, or a failure keeps the old one
  picture,           // state unchanged; a failed export keeps the old file
  form,              // anything valid; Options and Input clear the drawing flags
  contours,          // anything valid; the drawing flags set
  recent,            // a recent document opened, or nothing
  exit,              // the window closes and the program starts again, unless the save prompt stopped it
  undo,              // the state of the step before, bit for bit
  redo,              // the state of the step after, bit for bit
  wellsByMouse,      // a click, a drag or Delete in edit-wells mode: one step at most
  elementsByMouse,   // an element drawn, picked, dragged or deleted with a tool: one step at most
  analysisSettings,  // Pathlines, Capture zones: the analysis settings and nothing else
  pathlineClick,     // Ctrl+click or Ctrl+Shift+click: one start more, or none and the reason
  importElements,    // the file's wells and elements in place of the plan's, or nothing and a message
};

// The pseudo-command of a click on the view (no menu item of its own).
constexpr int kPathlineClick = -1;

struct CommandChoice {
  int id;
  int weight;
  Expect expect;
  const char* name;
};

const CommandChoice kCommands[] = {
    {kCalculate, 14, Expect::calculation, "calculate"},
    {kInput, 14, Expect::form, "Input"},
    {kOptions, 6, Expect::form, "Options"},
    {kScale, 4, Expect::form, "Scale"},
    {kDisplay, 4, Expect::form, "Display"},
    {kContours, 5, Expect::contours, "Contours"},
    {kAnnotations, 3, Expect::form, "Annotations"},
    {kFileOpen, 9, Expect::open, "Open"},
    {kFileSave, 4, Expect::save, "Save"},
    {kFileSaveAs, 4, Expect::save, "Save As"},
    {kFileNew, 2, Expect::unchanged, "New"},
    {kReport, 3, Expect::unchanged, "Report"},
    {kExportBmp, 2, Expect::picture, "BMP file"},
    {kExportMetafile, 2, Expect::picture, "Metafile file"},
    {kExportSvg, 1, Expect::picture, "SVG file"},
    {kExportPdf, 1, Expect::picture, "PDF file"},
    {kExportPng, 1, Expect::picture, "PNG file"},
    {kCopyBmp, 2, Expect::unchanged, "Copy As BMP"},
    {kCopyMetafile, 2, Expect::unchanged, "Copy As Metafile"},
    {kFilePrint, 2, Expect::unchanged, "Print"},
    {kFilePrintPreview, 2, Expect::unchanged, "Print Preview"},
    {kFilePrintSetup, 1, Expect::unchanged, "Print Setup"},
    {kFileMruFirst, 2, Expect::recent, "Recent File 1"},
    {kFileMruFirst + 1, 1, Expect::recent, "Recent File 2"},
    {kFileMruFirst + 2, 1, Expect::recent, "Recent File 3"},
    {kFileMruLast, 1, Expect::recent, "Recent File 4"},
    {kAppAbout, 1, Expect::unchanged, "About"},
    {kHelpFinder, 1, Expect::unchanged, "Help Topics"},
    {kHelp, 1, Expect::unchanged, "Help"},
    {kContextHelp, 1, Expect::unchanged, "Context Help"},
    {kViewToolbar, 1, Expect::unchanged, "Toolbar"},
    {kViewStatusBar, 1, Expect::unchanged, "Status Bar"},
    {kZoomIn, 3, Expect::unchanged, "Zoom in"},
    {kZoomOut, 1, Expect::unchanged, "Zoom out"},
    {kZoomToFit, 1, Expect::unchanged, "Zoom to fit"},
    {kFillFrame, 1, Expect::form, "Fill the frame"},
    {kEditCopy, 1, Expect::unchanged, "Copy"},
    {kEditCut, 1, Expect::unchanged, "Cut"},
    {kEditPaste, 1, Expect::unchanged, "Paste"},
    {kEditUndo, 8, Expect::undo, "Undo"},
    {kEditRedo, 4, Expect::redo, "Redo"},
    {kEditWells, 6, Expect::wellsByMouse, "Wells by mouse"},
    {kElementSelect, 6, Expect::elementsByMouse, "Elements by mouse"},
    {kImportElements, 2, Expect::importElements, "Import elements"},
    {kExportElements, 2, Expect::picture, "Export elements"},
    {kPathlines, 4, Expect::analysisSettings, "Pathlines"},
    {kCaptureZones, 2, Expect::analysisSettings, "Capture zones"},
    {kFlowBudget, 2, Expect::unchanged, "Flow budget"},
    {kShowAnalysis, 1, Expect::unchanged, "Show analysis"},
    {kPathlineClick, 5, Expect::pathlineClick, "Pathline by click"},
    {kNextPane, 1, Expect::unchanged, "Next Pane"},
    {kPrevPane, 1, Expect::unchanged, "Previous Pane"},
    {kAppExit, 1, Expect::exit, "Exit"},
};

const CommandChoice& pickCommand(Random& random) {
  int total = 0;
  for (const CommandChoice& c : kCommands) total += c.weight;
  int r = random.integer(0, total - 1);
  for (const CommandChoice& c : kCommands) {
    if (r < c.weight) return c;
    r -= c.weight;
  }
  return kCommands[0];
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// One run of the program with its seams.
struct Program {
  Program(Random& random, const QStringList& corpus, const QString& folder, const QStringList& arguments)
      : dialogs(random, corpus, folder), printers(folder), services{dialogs,  printers, programs,
                                                                    keyboard, out,      err} {
    printers.answerDialog = [&random] { return random.chance(0.7); };
    printers.answerPreview = [&random](int pages) {
      return random.chance(0.5) ? pages : random.integer(1, 6);
    };
    app = std::make_unique<CQuorlanApp>(services);
    started = app->InitInstance(arguments, QStringLiteral("/opt/quorlan/bin/quorlan"));
    if (app->mainFrame() != nullptr) app->mainFrame()->resize(480, 360);
  }

  RandomDialogs dialogs;
  testing::FakePrinters printers;
  NoPrograms programs;
  NoKeyboard keyboard;
  std::ostringstream out;
  std::ostringstream err;
  AppServices services;
  std::unique_ptr<CQuorlanApp> app;
  std::optional<int> started;
};

// What every step must leave, whatever the command.
std::string stateProblem(const ProblemState& s) {
  if (std::string p = structuralProblem(s); !p.empty()) return "invariant: " + p;
  if (std::string field = nonFiniteField(s); !field.empty()) return field + " holds a non-finite number";
  CheckingSurface surface(gridWithinExtent(s) ? CheckingSurface::kLineMargin : CheckingSurface::kLooseMargin);
  drawFlowNet(s, surface);
  if (!surface.problem().empty()) return "picture: " + surface.problem();
  return {};
}

// Whether the save prompt kept the command from going on: Cancel, or a save that
// failed or whose Save As was cancelled.
bool promptStopped(const DialogLog& log, const QString& pathBefore) {
  if (!log.savePrompt || *log.savePrompt == QMessageBox::Discard) return false;
  if (*log.savePrompt != QMessageBox::Save) return true;
  for (const QString& message : log.messages)
    if (message.startsWith("Failed to save document.")) return true;
  return pathBefore.isEmpty() && log.savePath.isEmpty();
}

// Checks the step's own outcome.
std::string outcomeProblem(const CommandChoice& command, const ProblemState& before,
                           const ProblemState& after, const DialogLog& log, const QString& pathBefore,
                           const QByteArray& targetBefore) {
  auto changed = [&] { return firstDifference(before, after); };
  auto messageShown = !log.messages.empty();
  switch (command.expect) {
    case Expect::unchanged:
      if (command.id == kFileNew && !changed().empty()) {
        // New keeps the problem and takes the annotations of new documents (unless
        // the save prompt stopped it).
        if (!(after.display.annotations == AppSettings::annotationDefaults()))
          return "New did not take the annotations of new documents";
        ProblemState kept = before;
        kept.display.annotations = after.display.annotations;
        if (std::string f = firstDifference(kept, after); !f.empty()) return "New changed " + f;
        return {};
      }
      if (std::string f = changed(); !f.empty()) return command.name + std::string(" changed ") + f;
      if (command.id == kReport) {
        // Written in the working directory, whatever became of the viewer; where a
        // folder stands in its place, the failure is shown.
        if (QFileInfo(QDir::current().filePath("test.rep")).isDir())
          return log.messages.empty() ? "Report showed no message although test.rep is a folder" : "";
        const QByteArray report = fileBytes(QDir::current().filePath("test.rep"));
        if (report.isEmpty()) return "Report wrote no test.rep";
        if (auto word = nonFiniteWord(report.toStdString())) return "the report shows \"" + *word + "\"";
      }
      return {};
    case Expect::picture:
      if (std::string f = changed(); !f.empty()) return command.name + std::string(" changed ") + f;
      if (log.savePath.isEmpty()) return {};
      if (messageShown) {
        if (!targetBefore.isNull() && fileBytes(log.savePath) != targetBefore)
          return "a failed export changed \"" + log.savePath.toStdString() + "\"";
      } else if (QFileInfo(log.savePath).size() <= 0) {
        return "an export reported no failure but wrote nothing to \"" + log.savePath.toStdString() + "\"";
      }
      return {};
    case Expect::save: {
      if (std::string f = changed(); !f.empty()) return command.name + std::string(" changed ") + f;
      const QString target = log.savePath.isEmpty() ? pathBefore : log.savePath;
      if (target.isEmpty() || (command.id == kFileSaveAs && log.savePath.isEmpty())) return {};
      if (messageShown) {
        if (!targetBefore.isNull() && fileBytes(target) != targetBefore)
          return "a failed save changed \"" + target.toStdString() + "\"";
        return {};
      }
      ProblemState reread;
      if (auto failure = openDocumentFile(target.toStdString(), reread))
        return "a save reported no failure but its file does not reopen: " + *failure;
      return {};
    }
    case Expect::calculation: {
      ProblemState expected = before;
      const auto refusal = calculate(expected);
      if (log.progressCancelled || refusal) {
        if (std::string f = changed(); !f.empty())
          return std::string(log.progressCancelled ? "a cancelled" : "a refused") + " calculation changed " +
                 f;
        if (refusal && !log.progressCancelled && !messageShown)
          return "a refused calculation showed no message (" + *refusal + ")";
        return {};
      }
      if (std::string f = firstDifference(expected, after); !f.empty())
        return "the window's calculation differs from calculate in " + f;
      if (std::string p = calculatedResultProblem(after); !p.empty()) return "after the calculation: " + p;
      return {};
    }
    case Expect::open:
    case Expect::recent: {
      if (log.openPath.isEmpty() || promptStopped(log, pathBefore)) {
        if (std::string f = changed(); !f.empty()) return "a cancelled open changed " + f;
        return {};
      }
      ProblemState expected = before;
      const auto failure = openDocumentFile(log.openPath.toStdString(), expected);
      // Opening the document that is open already may leave it as it is; so may
      // opening the file the save prompt has just saved it to.
      const QString opened = QFileInfo(log.openPath).absoluteFilePath();
      const bool sameDocument = opened == QFileInfo(pathBefore).absoluteFilePath() ||
                                (log.savePrompt && opened == QFileInfo(log.savePath).absoluteFilePath());
      if (sameDocument && changed().empty()) return {};
      if (failure) {
        if (std::string f = changed(); !f.empty()) return "a failed open changed " + f;
        if (!messageShown) return "a failed open showed no message (" + *failure + ")";
        return {};
      }
      if (std::string f = firstDifference(expected, after); !f.empty())
        return "the opened state differs from the file in " + f;
      return {};
    }
    case Expect::form:
      if (command.id == kOptions || command.id == kInput) {
        // Confirmed, or with a table that stored a change: the drawing flags go.
        // Cancelled with nothing stored: they stay. No form at all clears them too.
        const bool stored = !(after.problem == before.problem) || !(after.fileOnly == before.fileOnly);
        const bool cleared = log.formResult == QDialog::Accepted || log.dialogs.empty() || stored;
        if (cleared && (after.display.headReady.stored() != 0 || after.display.psiReady.stored() != 0))
          return std::string(command.name) + " left the drawing flags set";
        if (!cleared && !(after.display == before.display))
          return std::string(command.name) + " cancelled with nothing stored changed the drawing flags";
      }
      return {};
    case Expect::contours:
      if (!after.display.headReady.isOn() || !after.display.psiReady.isOn() ||
          !after.display.showLabels.isOn() || !after.display.resultsShown.isOn())
        return "Contours did not set the drawing flags";
      return {};
    case Expect::exit:
      if (std::string f = changed(); !f.empty()) return "an Exit the save prompt stopped changed " + f;
      return {};
    case Expect::analysisSettings:
    case Expect::pathlineClick: {
      ProblemState others = after;
      others.analysis = before.analysis;
      if (std::string f = firstDifference(before, others); !f.empty())
        return command.name + std::string(" changed ") + f + " besides the analysis settings";
      if (command.expect == Expect::analysisSettings) return {};
      const size_t added = after.analysis.points.size() - before.analysis.points.size();
      if (after.analysis.points.size() < before.analysis.points.size() || added > 1)
        return "a click changed the clicked starts by more than one";
      AnalysisSettings kept = after.analysis;
      if (added == 1) kept.points.pop_back();
      if (!sameBits(kept, before.analysis)) return "a click changed other analysis settings";
      if (log.statusMessage.isEmpty()) return "a click left the status bar without a word";
      const bool says =
          added == 1 ? log.statusMessage.startsWith("Pathline ")
                     : log.statusMessage.startsWith("No pathline") || log.statusMessage.contains("cancelled");
      if (!says) return "the status bar says \"" + log.statusMessage.toStdString() + "\" after the click";
      return {};
    }
    case Expect::importElements: {
      if (log.openPath.isEmpty()) {
        if (std::string f = changed(); !f.empty()) return "a cancelled import changed " + f;
        return {};
      }
      ProblemState expected = before;
      auto read = readElementsGeoJsonFile(log.openPath.toStdString());
      const std::optional<std::string> refusal =
          std::holds_alternative<std::string>(read) ? std::get<std::string>(read)
                                                    : importElements(expected, std::get<ElementsFile>(read));
      if (refusal) {
        if (std::string f = changed(); !f.empty()) return "a refused import changed " + f;
        if (!messageShown) return "a refused import showed no message (" + *refusal + ")";
        return {};
      }
      // With results drawn the import is recalculated, which sorts the wells by y.
      const auto byPlace = [](std::vector<Well> wells) {
        std::sort(wells.begin(), wells.end(), [](const Well& a, const Well& b) {
          return std::tie(a.y, a.x, a.rate) < std::tie(b.y, b.x, b.rate);
        });
        return wells;
      };
      if (!(after.problem.elements == expected.problem.elements) ||
          !(byPlace(after.problem.wells) == byPlace(expected.problem.wells)))
        return "the imported wells and elements are not the file's";
      return {};
    }
    case Expect::undo:
    case Expect::redo:
    case Expect::wellsByMouse:
    case Expect::elementsByMouse:
      return {};  // checked against the history
  }
  return {};
}

// The undo history as the sequence saw it: the state at each of its indices.
// Every change of the state must be one step, Undo and Redo must give back the
// states of their indices bit for bit, and Open and New start a new history.
struct HistoryMirror {
  std::vector<ProblemState> states;  // states[i]: the state at index i

  void reset(const ProblemState& state) { states.assign(1, state); }

  std::string check(const CommandChoice& command, const ProblemState& before, const ProblemState& after,
                    int indexBefore, int countBefore, const QUndoStack& stack) {
    const int index = stack.index();
    const int count = stack.count();
    if (static_cast<int>(states.size()) != countBefore + 1) return "the history mirror lost its place";
    const bool unchanged = sameBits(before, after);
    if (command.expect == Expect::undo || command.expect == Expect::redo) {
      const int wanted = command.expect == Expect::undo ? indexBefore - 1 : indexBefore + 1;
      if (wanted < 0 || wanted > countBefore) {
        if (!unchanged || index != indexBefore)
          return std::string(command.name) + " acted with nothing to take";
        return {};
      }
      if (index != wanted || count != countBefore)
        return std::string(command.name) + " moved the history wrongly";
      if (!sameBits(after, states[static_cast<size_t>(wanted)]))
        return std::string(command.name) + " gave " +
               firstDifference(after, states[static_cast<size_t>(wanted)]) + " other than at that step";
      return {};
    }
    if (count == 0) {  // a new history: opened, new, or never a step
      if (countBefore != 0 && command.expect != Expect::open && command.expect != Expect::recent &&
          command.id != kFileNew)
        return std::string(command.name) + " cleared the history";
      // New keeps the problem but takes the annotations of new documents.
      if (countBefore == 0 && !unchanged && command.expect != Expect::open &&
          command.expect != Expect::recent && command.id != kFileNew)
        return std::string(command.name) + " changed " + firstDifference(before, after) +
               " without an undo step";
      reset(after);
      return {};
    }
    if (index == indexBefore && count == countBefore) {
      if (!unchanged)
        return std::string(command.name) + " changed " + firstDifference(before, after) +
               " without an undo step";
      return {};
    }
    if (index == indexBefore + 1 && count == index) {
      states.resize(static_cast<size_t>(index));
      states.push_back(after);
      return {};
    }
    return std::string(command.name) + " moved the history from " + std::to_string(indexBefore) + "/" +
           std::to_string(countBefore) + " to " + std::to_string(index) + "/" + std::to_string(count);
  }
};

// In edit-wells mode: a click (which adds or selects a well), a drag from a well
// (or, where none is under the pointer, of the well the press adds), or Delete,
// at random; the mode itself toggled now and then. Each is one step at most.
void editWellsByMouse(CMainFrame& frame, const ProblemState& state, Random& random) {
  QAction* mode = frame.action(kEditWells);
  if (!mode->isEnabled()) return;  // not the wells problem
  if (!mode->isChecked() || random.chance(0.1)) mode->trigger();
  if (!mode->isChecked()) return;
  CQuorlanView& view = frame.view();
  auto send = [&view](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  };
  const QPointF anywhere(random.uniform(0, view.width()), random.uniform(0, view.height()));
  const double choice = random.uniform(0.0, 1.0);
  if (choice < 0.4) {
    send(QEvent::MouseButtonPress, anywhere, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, anywhere, Qt::NoButton);
  } else if (choice < 0.8) {
    const std::optional<PlotTransform> shown = view.zoom().transform();  // zoomed or not
    const auto mapping = shown ? PictureMapping::of(*shown, view.width(), view.height()) : std::nullopt;
    if (!mapping || state.problem.wells.empty()) return;
    const Well& well = state.problem.wells[random.pick(state.problem.wells.size())];
    const PixelPoint from = mapping->toPixels({well.x, well.y});
    const QPointF start(from.x, from.y);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int k = 1; k <= 3; ++k) send(QEvent::MouseMove, start + (anywhere - start) * k / 3, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, anywhere, Qt::NoButton);
  } else {
    QTest::keyClick(&view, Qt::Key_Delete);
  }
}

// With an element tool, chosen at random now and then: the clicks of one element
// (ended by Return, a double-click or Escape), or in Select a click, a drag from a
// vertex or Delete. Each is one step at most.
void editElementsByMouse(CMainFrame& frame, const ProblemState& state, Random& random) {
  const std::vector<ElementTool>& tools = elementTools();
  QAction* select = frame.action(elementToolCommand(ElementTool::select));
  if (!select->isEnabled()) return;  // not the plan
  ElementEditor& editor = frame.view().interaction().elementEditor();
  if (!editor.isActive() || random.chance(0.3)) frame.action(elementToolCommand(tools[random.pick(tools.size())]))->trigger();
  if (!editor.isActive()) return;
  CQuorlanView& view = frame.view();
  auto send = [&view](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  };
  const auto anywhere = [&] { return QPointF(random.uniform(0, view.width()), random.uniform(0, view.height())); };
  const ElementTool tool = *editor.tool();
  if (tool != ElementTool::select) {
    const size_t clicks = takesVertices(tool) ? static_cast<size_t>(random.integer(1, 5)) : 1;
    QPointF at;
    for (size_t k = 0; k < clicks; ++k) {
      at = anywhere();
      send(QEvent::MouseButtonPress, at, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    const double end = random.uniform(0.0, 1.0);
    if (end < 0.4) {
      QTest::keyClick(&view, Qt::Key_Return);
    } else if (end < 0.8) {
      send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    } else {
      QTest::keyClick(&view, Qt::Key_Escape);
    }
    return;
  }
  const double choice = random.uniform(0.0, 1.0);
  if (choice < 0.6) {
    const std::optional<PlotTransform> shown = view.zoom().transform();
    const auto mapping = shown ? PictureMapping::of(*shown, view.width(), view.height()) : std::nullopt;
    QPointF start = anywhere();
    const std::vector<ElementRef> all = allElements(state.problem);
    if (mapping && !all.empty()) {
      const ElementRef element = all[random.pick(all.size())];
      const auto vertex = vertexPosition(state.problem, {element, random.chance(0.5) ? std::optional<int32_t>(0) : std::nullopt});
      if (vertex) {
        const PixelPoint from = mapping->toPixels(*vertex);
        start = QPointF(from.x, from.y);
      }
    }
    const QPointF to = random.chance(0.3) ? start : anywhere();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int k = 1; k <= 3; ++k) send(QEvent::MouseMove, start + (to - start) * k / 3, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  } else if (choice < 0.9) {
    QTest::keyClick(&view, Qt::Key_Delete);
  } else {
    QTest::keyClick(&view, Qt::Key_Escape);
  }
}

// Ctrl+click (or Ctrl+Shift+click) anywhere on the view: inside the domain it
// starts a pathline, outside it says why it does not.
void clickPathline(CMainFrame& frame, Random& random, DialogLog& log) {
  CQuorlanView& view = frame.view();
  const QMetaObject::Connection said = QObject::connect(
      &view, &CQuorlanView::statusMessage, &view, [&log](const QString& text) { log.statusMessage = text; });
  const QPointF at(random.uniform(0, view.width()), random.uniform(0, view.height()));
  const Qt::KeyboardModifiers keys = random.chance(0.3) ? Qt::ControlModifier | Qt::ShiftModifier
                                                        : Qt::KeyboardModifiers(Qt::ControlModifier);
  QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, keys);
  QApplication::sendEvent(&view, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      keys);
  QApplication::sendEvent(&view, &release);
  QObject::disconnect(said);
}

// What the picture shows of the analysis must be what the state's problem and
// settings give; a calculation that went through traces what they ask for.
std::string analysisProblem(const CommandChoice& command, const CQuorlanDoc& doc, const ProblemState& state,
                            const DialogLog& log, AnalysisPointer& lastChecked) {
  const AnalysisPointer shown = doc.analysis().shown(state);
  if (command.expect == Expect::calculation && !log.progressCancelled && log.messages.empty() &&
      doc.analysis().showing() && AnalysisKeeper::wanted(state) && !shown)
    return "the calculation traced no analysis although the settings ask for one";
  if (!shown || shown == lastChecked) return {};
  lastChecked = shown;
  if (!(*shown == *AnalysisKeeper::analyse(state)))
    return "the analysis shown is not that of the state's problem and settings";
  return {};
}

struct SequenceResult {
  std::string failure;  // empty when every step passed
  std::map<std::string, int64_t> knownFaults;
  int commandsRun = 0;
  std::map<std::string, double> milliseconds;  // time spent per command, for the summary
  std::map<std::string, std::string> faultExamples;
  std::map<std::string, int64_t> outcomes;  // command (and whether it showed a message) -> steps
};

// Picks the command of each step; nullptr ends the run.
using CommandPicker = std::function<const CommandChoice*(int step, Random& random)>;

SequenceResult runCommands(int64_t index, uint64_t seed, const QStringList& corpus, const QString& folder,
                           const CommandPicker& pick, QStringList arguments, const QString& firstOpen) {
  SequenceResult result;
  Random random(seed);
  auto program = std::make_unique<Program>(random, corpus, folder, arguments);
  if (program->started || program->app->mainFrame() == nullptr) {
    if (!arguments.isEmpty()) {  // a file that cannot be opened at start: start without it
      program = std::make_unique<Program>(random, corpus, folder, QStringList{});
    }
    if (program->started || program->app->mainFrame() == nullptr) {
      result.failure = "the program did not start";
      return result;
    }
  }
  if (random.chance(0.5)) program->app->document()->calculationRunner().setBackgroundThreshold(0);
  program->dialogs.nextOpenAnswer = firstOpen;

  std::vector<std::string> history;
  AnalysisPointer lastChecked;  // the analysis last compared with a fresh one
  HistoryMirror mirror;
  mirror.reset(program->app->state());
  for (int step = 0;; ++step) {
    const CommandChoice* picked = pick(step, random);
    if (picked == nullptr) break;
    const CommandChoice& command = *picked;
    history.push_back(command.name);
    CQuorlanApp& app = *program->app;
    CMainFrame* frame = app.mainFrame();
    QAction* action = frame->action(command.id);
    QString recentPath;
    if (command.expect == Expect::recent) {
      // The recent documents are items of their own; only those shown can be chosen.
      const int entry = command.id - kFileMruFirst;
      action = frame->findChild<QAction*>(QStringLiteral("recentFile%1").arg(entry + 1));
      if (action == nullptr || !action->isVisible()) continue;
      const auto& entries = app.recentFiles().entries();
      if (static_cast<size_t>(entry) < entries.size()) recentPath = QString::fromStdString(entries[entry]);
    }
    // A command this window does not have; a click on the view has no action.
    if (action == nullptr && command.expect != Expect::pathlineClick) continue;

    const ProblemState before = app.state();
    const QString pathBefore = app.document()->path();
    QUndoStack& undoStack = app.document()->undoStack();
    const int indexBefore = undoStack.index();
    const int countBefore = undoStack.count();
    program->dialogs.log.clear();
    // The file a save or export will target, as it is now (read after the answer is known
    // would be too late, so remember every candidate).
    std::map<QString, QByteArray> filesBefore;
    for (const QString& f : program->dialogs.savedFiles) filesBefore[f] = fileBytes(f);
    if (!pathBefore.isEmpty()) filesBefore[pathBefore] = fileBytes(pathBefore);

    const auto started = std::chrono::steady_clock::now();
    if (command.expect == Expect::wellsByMouse) {
      editWellsByMouse(*frame, before, random);
    } else if (command.expect == Expect::elementsByMouse) {
      editElementsByMouse(*frame, before, random);
    } else if (command.expect == Expect::pathlineClick) {
      clickPathline(*frame, random, program->dialogs.log);
    } else {
      action->trigger();
    }
    if (command.id == kContextHelp) QWhatsThis::leaveWhatsThisMode();
    QCoreApplication::processEvents();
    ++result.commandsRun;
    result.milliseconds[command.name] +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    DialogLog log = program->dialogs.log;
    if (command.expect == Expect::recent) log.openPath = recentPath;
    if (command.expect == Expect::exit && frame->isVisible() != promptStopped(log, pathBefore)) {
      result.failure = "step " + std::to_string(step) + " (Exit): the window " +
                       (frame->isVisible() ? "stayed open" : "closed") + " although the save prompt " +
                       (frame->isVisible() ? "let it close" : "stopped it");
      break;
    }
    if (command.expect == Expect::exit && !frame->isVisible()) {
      // The program ends; it starts again, as the user would, for the rest of the sequence.
      const QStringList saved = program->dialogs.savedFiles;
      program.reset();
      program = std::make_unique<Program>(random, corpus, folder, QStringList{});
      program->dialogs.savedFiles = saved;
      if (program->started || program->app->mainFrame() == nullptr) {
        result.failure = "the program did not start again after Exit";
        break;
      }
      mirror.reset(program->app->state());
      continue;
    }
    frame->view().grab();  // paints the view as the screen would

    const ProblemState& after = app.state();
    const QString target = log.savePath.isEmpty() ? pathBefore : log.savePath;
    const QByteArray targetBefore = filesBefore.count(target) ? filesBefore[target] : QByteArray();
    std::string problem = stateProblem(after);
    if (problem.empty()) problem = outcomeProblem(command, before, after, log, pathBefore, targetBefore);
    if (problem.empty()) problem = mirror.check(command, before, after, indexBefore, countBefore, undoStack);
    if (problem.empty()) problem = analysisProblem(command, *app.document(), after, log, lastChecked);
    if (problem.empty() && frame->isWindowModified() != app.document()->isModified())
      problem = "the caption does not show whether the document is modified";
    for (const QString& message : log.messages) {
      if (problem.empty() && message.trimmed().isEmpty()) problem = "an empty message box";
      if (auto word = nonFiniteWord(message.toStdString()); problem.empty() && word)
        problem = "a message shows \"" + *word + "\": " + message.toStdString();
    }
    ++result.outcomes[std::string(command.name) + (log.messages.empty() ? "" : " (with a message)")];
    if (problem.empty()) continue;
    if (const char* fault = openFaultOf(problem)) {
      if (++result.knownFaults[fault] == 1)
        result.faultExamples[fault] = "sequence " + std::to_string(index) + " step " + std::to_string(step) +
                                      " (" + command.name + "): " + problem;
      continue;
    }
    std::string trail;
    for (size_t k = history.size() > 12 ? history.size() - 12 : 0; k < history.size(); ++k)
      trail += (trail.empty() ? "" : ", ") + history[k];
    std::string dialogs;
    for (const QString& d : log.dialogs) dialogs += " " + d.toStdString();
    dialogs += " (progress answer " + std::to_string(log.progressAnswer) + ")";
    std::string messages;
    for (const QString& m : log.messages) messages += " [" + m.toStdString() + "]";
    result.failure = "step " + std::to_string(step) + " (" + command.name + "): " + problem +
                     "\n  commands: " + trail + "\n  dialogs:" + dialogs + "\n  messages:" + messages +
                     "\n  open: " + log.openPath.toStdString() + "  save: " + log.savePath.toStdString() +
                     "\n  state before: " + describeParameters(before);
    break;
  }
  return result;
}

SequenceResult runSequence(int64_t index, const QStringList& corpus, const QString& folder) {
  const uint64_t seed = 0x5e9ce + static_cast<uint64_t>(index) * 0x9e3779b97f4a7c15ull;
  Random random(seed ^ 0xa11);
  QStringList arguments;
  if (random.chance(0.2)) arguments << corpus[static_cast<qsizetype>(random.pick(corpus.size()))];
  return runCommands(
      index, seed, corpus, folder,
      [](int step, Random& r) { return step < kCommandsPerSequence ? &pickCommand(r) : nullptr; }, arguments,
      QString());
}

// The offscreen platform says on every dialog that it cannot resize or raise
// windows; those lines would bury the output.
QtMessageHandler previousHandler = nullptr;

void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith("This plugin does not support")) return;
  if (previousHandler != nullptr)
    previousHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

TEST(CommandSequences, KeepTheStateSoundAndDoWhatEachCommandMust) {
  previousHandler = qInstallMessageHandler(quietPlatform);
  // On a memory file system where there is one: every save syncs its file to disk.
  QTemporaryDir home(QDir("/dev/shm").exists()
                         ? QStringLiteral("/dev/shm/quorlan-commands-XXXXXX")
                         : QDir::tempPath() + QStringLiteral("/quorlan-commands-XXXXXX"));
  ASSERT_TRUE(home.isValid());
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME"),
                   oldState = qgetenv("XDG_STATE_HOME");
  const QString oldDirectory = QDir::currentPath();
  QDir().mkpath(home.filePath("config"));
  QDir().mkpath(home.filePath("data"));
  QDir().mkpath(home.filePath("corpus"));
  QDir().mkpath(home.filePath("work"));
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_STATE_HOME", home.filePath("state").toUtf8());
  QDir::setCurrent(home.filePath("work"));

  const QStringList corpus = writeDocumentCorpus(home.filePath("corpus"), 20261218);
  ASSERT_GT(corpus.size(), 20);

  const int64_t only = envNumber("QUORLAN_SEQUENCE_ONLY", -1);
  const int64_t first = only >= 0 ? only : envNumber("QUORLAN_SEQUENCE_FIRST", 0);
  const int64_t end = only >= 0 ? only + 1 : first + envNumber("QUORLAN_SEQUENCES", kSequences);
  int64_t failures = 0, commands = 0;
  std::map<std::string, int64_t> knownFaults;
  std::map<std::string, double> milliseconds;
  std::map<std::string, std::string> faultExamples;
  std::map<std::string, int64_t> outcomes;
  std::string listing;
  for (int64_t index = first; index < end; ++index) {
    // Each sequence in a folder of its own, so saved files do not carry over.
    const QString folder = home.filePath(QStringLiteral("work/sequence %1").arg(index));
    QDir().mkpath(folder);
    // Settings (the recent documents) of its own too, so any sequence can be run alone.
    QDir().mkpath(folder + "/.config");
    QDir().mkpath(folder + "/.data");
    qputenv("XDG_CONFIG_HOME", (folder + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (folder + "/.data").toUtf8());
    qputenv("XDG_STATE_HOME", (folder + "/.state").toUtf8());
    // The report goes to the working directory: the sequence's folder, where now
    // and then a folder named like the report stands in its way.
    QDir::setCurrent(folder);
    if (index % 5 == 4) QDir(folder).mkdir("test.rep");
    SequenceResult r = runSequence(index, corpus, folder);
    QDir::setCurrent(home.filePath("work"));
    commands += r.commandsRun;
    for (const auto& [fault, n] : r.knownFaults) knownFaults[fault] += n;
    for (const auto& [name, ms] : r.milliseconds) milliseconds[name] += ms;
    for (const auto& [fault, text] : r.faultExamples) faultExamples.emplace(fault, text);
    for (const auto& [what, n] : r.outcomes) outcomes[what] += n;
    if (!r.failure.empty()) {
      ++failures;
      if (failures <= 8) listing += "sequence " + std::to_string(index) + ", " + r.failure + "\n";
    }
    QDir(folder).removeRecursively();
  }
  std::printf("%lld sequences, %lld commands run\n", static_cast<long long>(end - first),
              static_cast<long long>(commands));
  for (const auto& [name, ms] : milliseconds)
    std::printf("  %-18s %8.0f ms, %5lld steps, %5lld with a message\n", name.c_str(), ms,
                static_cast<long long>(outcomes[name] + outcomes[name + " (with a message)"]),
                static_cast<long long>(outcomes[name + " (with a message)"]));
  for (const auto& [fault, n] : knownFaults)
    std::printf("  known fault %s (reported, open): %lld steps, first %s\n", fault.c_str(),
                static_cast<long long>(n), faultExamples[fault].c_str());

  qInstallMessageHandler(previousHandler);
  QDir::setCurrent(oldDirectory);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  qputenv("XDG_DATA_HOME", oldData);
  qputenv("XDG_STATE_HOME", oldState);
  EXPECT_EQ(failures, 0) << listing;
}

// Every document of the corpus opened, then every command once, in menu order.
TEST(CommandSequences, EveryCommandOnEveryCorpusDocument) {
  previousHandler = qInstallMessageHandler(quietPlatform);
  QTemporaryDir home(QDir("/dev/shm").exists()
                         ? QStringLiteral("/dev/shm/quorlan-commands-XXXXXX")
                         : QDir::tempPath() + QStringLiteral("/quorlan-commands-XXXXXX"));
  ASSERT_TRUE(home.isValid());
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME"),
                   oldState = qgetenv("XDG_STATE_HOME");
  const QString oldDirectory = QDir::currentPath();
  QDir().mkpath(home.filePath("corpus"));
  const QStringList corpus = writeDocumentCorpus(home.filePath("corpus"), 20261218);

  const CommandChoice open{kFileOpen, 0, Expect::open, "Open"};
  std::string listing;
  int64_t failures = 0;
  for (qsizetype k = 0; k < corpus.size(); ++k) {
    const QString folder = home.filePath(QStringLiteral("document %1").arg(k));
    for (const char* sub : {"", "/.config", "/.data"}) QDir().mkpath(folder + sub);
    qputenv("XDG_CONFIG_HOME", (folder + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (folder + "/.data").toUtf8());
    qputenv("XDG_STATE_HOME", (folder + "/.state").toUtf8());
    QDir::setCurrent(folder);
    const CommandPicker everyCommand = [&open](int step, Random&) -> const CommandChoice* {
      if (step == 0) return &open;
      const size_t index = static_cast<size_t>(step - 1);
      return index < std::size(kCommands) ? &kCommands[index] : nullptr;
    };
    const SequenceResult r =
        runCommands(k, 0xd0c + static_cast<uint64_t>(k), corpus, folder, everyCommand, {}, corpus[k]);
    if (!r.failure.empty() && ++failures <= 8)
      listing += QFileInfo(corpus[k]).fileName().toStdString() + ", " + r.failure + "\n";
  }
  QDir::setCurrent(oldDirectory);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  qputenv("XDG_DATA_HOME", oldData);
  qputenv("XDG_STATE_HOME", oldState);
  qInstallMessageHandler(previousHandler);
  EXPECT_EQ(failures, 0) << listing;
}

}  // namespace
}  // namespace quorlan::hardening

/*
 * Puts the element tools into the main window and keeps three things in step: the checked action
 * of group_, the editor's tool and the Edit wells mode. The actions come from FrameMenus, which
 * must be built first; the constructor only makes them checkable and places them on the toolbar
 * and in the View menu. A click goes through toolChosen to the editor. Each change of the document
 * runs update, which puts the tools away when the problem is no plan.
 */
#include "app/element_tools.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include "app/command_ids.h"
#include "app/element_editor.h"
#include "app/element_files.h"
#include "app/elements_window.h"
#include "app/frame_menus.h"
#include "app/quorlan_doc.h"
#include "model/problem_kind.h"
#include "plot/plan_element_drawing.h"

namespace quorlan {

namespace {

QColor qColor(Color c) {
  return QColor(c.red, c.green, c.blue);
}

// A 16 x 15 drawing of what the tool makes, in the picture's colours.
QIcon toolIcon(ElementTool tool) {
  QPixmap pixmap(16, 15);
  // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  const auto pen = [&](Color color, double width, Qt::PenStyle style = Qt::SolidLine) {
    p.setPen(QPen(qColor(color), width, style));
  };
  // One zigzag serves all the line tools and one quadrilateral both area tools, so within each
  // group the pen and the filling tell the icons apart.
  const QPointF path[] = {{1, 12}, {6, 5}, {10, 9}, {15, 2}};
  const QPointF area[] = {{2, 3}, {13, 2}, {14, 12}, {4, 13}};
  switch (tool) {
    case ElementTool::select:
      pen(kBlack, 1);
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{4, 1}, {4, 13}, {7, 10}, {10, 14}, {12, 13}, {9, 9}, {13, 9}}));
      break;
    case ElementTool::well:
      pen(kBlack, 1);
      p.setBrush(Qt::black);
      p.drawEllipse(QPointF(8, 7.5), 3, 3);
      break;
    case ElementTool::headWell:
      pen(kRiverColor, 1.5);
      p.drawEllipse(QPointF(8, 7.5), 5, 5);
      break;
    case ElementTool::river:
      pen(kRiverColor, 2);
      p.drawPolyline(path, 4);
      break;
    case ElementTool::drain:
      pen(kRiverColor, 1.5, Qt::DashLine);
      p.drawPolyline(path, 4);
      break;
    case ElementTool::wall:
      pen(kWallColor, 3);
      p.drawPolyline(path, 4);
      break;
    case ElementTool::leakyWall:
      pen(kLeakyWallColor, 3);
      p.drawPolyline(path, 4);
      break;
    case ElementTool::rechargeArea:
      pen(kRechargeColor, 1);
      p.setClipRegion(QRegion(QPolygonF(QList<QPointF>(area, area + 4)).toPolygon()));
      // The strokes fall from (c, 0) to (c - 15, 15), so c has to run past the icon's width of 16:
      // the stroke from (24, 0) passes (12, 12), inside the lower right corner of the area. The
      // clip region cuts them to the shape and is lifted before the outline is drawn, which would
      // otherwise lose part of its width.
      for (int c = 0; c < 32; c += 4) p.drawLine(QPointF(c, 0), QPointF(c - 15, 15));
      p.setClipping(false);
      p.drawPolygon(area, 4);
      break;
    case ElementTool::inhomogeneity:
      pen(kInhomogeneityColor, 1.5);
      p.drawPolygon(area, 4);
      p.drawText(QRectF(0, 0, 16, 15), Qt::AlignCenter, QStringLiteral("K"));
      break;
    case ElementTool::reference:
      pen(kBlack, 1.5);
      p.drawLine(QPointF(2, 7.5), QPointF(14, 7.5));
      p.drawLine(QPointF(8, 1.5), QPointF(8, 13.5));
      break;
    case ElementTool::boundary:
      pen(kBlack, 2);
      p.drawLine(QPointF(1, 5), QPointF(15, 5));
      pen(kBlack, 1);
      // Five strokes, at x = 2, 5, 8, 11 and 14, each going 3 to the left and 6 down from the
      // line.
      for (int x = 2; x < 16; x += 3) p.drawLine(QPointF(x, 5), QPointF(x - 3, 11));
      break;
  }
  // Painting ends before the pixmap is handed to the icon, as p would otherwise stay active on it
  // until the function returns.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

// The enum value is the offset from kElementSelect, so the command numbers must run in the order
// of ElementTool. A tool inserted in one and not in the other would shift the commands of those
// after it.
int elementToolCommand(ElementTool tool) {
  return command::kElementSelect + static_cast<int>(tool);
}

ElementTools::ElementTools(QMainWindow& frame, FrameMenus& menus, CQuorlanDoc& doc, ElementEditor& editor,
                           AppServices& services)
    : QObject(&frame), frame_(frame), menus_(menus), doc_(doc), editor_(editor) {
  group_ = new QActionGroup(this);
  // Plain exclusive grouping would not let the user uncheck the last tool; this policy does, and
  // toolChosen then finds none checked.
  group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  toolBar_ = new QToolBar(QStringLiteral("Elements"), &frame_);
  toolBar_->setObjectName(QStringLiteral("elementToolbar"));
  toolBar_->setIconSize(QSize(16, 15));
  QMenu* viewMenu = nullptr;
  // The menu is found by its text, which must match the one FrameMenus gives it, ampersand
  // included. If none matches, menu stays null and the tools appear on the toolbar only.
  for (QAction* top : frame_.menuBar()->actions())
    if (top->menu() != nullptr && top->text() == QStringLiteral("&View")) viewMenu = top->menu();
  QMenu* menu = viewMenu != nullptr ? viewMenu->addMenu(QStringLiteral("&Elements")) : nullptr;
  if (menu != nullptr) menu->setObjectName(QStringLiteral("elementsMenu"));
  for (const ElementTool tool : elementTools()) {
    // FrameMenus makes its actions from the command table, so each tool needs an entry there
    // before this runs.
    QAction* action = menus_.action(elementToolCommand(tool));
    action->setCheckable(true);
    action->setIcon(toolIcon(tool));
    action->setWhatsThis(QString::fromStdString(toolHelp(tool)));
    group_->addAction(action);
    toolBar_->addAction(action);
    if (menu != nullptr) menu->addAction(action);
    actions_[tool] = action;
    // The separators follow particular tools, so the grouping on the toolbar depends on the order
    // elementTools() returns.
    if (tool == ElementTool::select || tool == ElementTool::headWell || tool == ElementTool::leakyWall ||
        tool == ElementTool::inhomogeneity)
      toolBar_->addSeparator();
  }
  // triggered comes from the user's choice and not from setChecked, so the places that uncheck a
  // tool in code do not run toolChosen and must tell the editor themselves.
  connect(group_, &QActionGroup::triggered, this, &ElementTools::toolChosen);
  frame_.addToolBar(Qt::TopToolBarArea, toolBar_);

  window_ = new ElementsWindow(doc_, editor_, services, &frame_);
  frame_.addDockWidget(Qt::RightDockWidgetArea, window_);
  // Hidden before the connections below are made; a newly checkable action is unchecked, so window
  // and action start in agreement.
  window_->hide();
  QAction* shown = menus_.action(command::kElementsWindow);
  shown->setCheckable(true);
  connect(shown, &QAction::toggled, window_, &QWidget::setVisible);
  // The other direction, for a window closed by its own button. The two connections do not run in
  // a circle, because setChecked with the present value emits nothing. A dock also reports itself
  // invisible when the frame is hidden, and that must not uncheck the action, hence the test.
  connect(window_, &QDockWidget::visibilityChanged, shown, [this, shown](bool visible) {
    if (!frame_.isHidden()) shown->setChecked(visible);
  });
  if (menu != nullptr) {
    menu->addSeparator();
    menu->addAction(shown);
  }
  files_ = new ElementFiles(doc_, editor_, services.dialogs, this);
  connect(menus_.action(command::kImportElements), &QAction::triggered, files_, &ElementFiles::OnImportElements);
  connect(menus_.action(command::kExportElements), &QAction::triggered, files_, &ElementFiles::OnExportElements);
  connect(&doc_, &CQuorlanDoc::changed, this, &ElementTools::update);
  // Edit wells and the tools take turns with the mouse.
  if (QAction* editWells = menus_.action(command::kEditWells))
    connect(editWells, &QAction::toggled, this, [this](bool on) {
      // toolChosen switches Edit wells off through this same signal; the test of on returns then,
      // so the tool being chosen is not cleared.
      if (!on || !editor_.isActive()) return;
      if (QAction* checked = group_->checkedAction()) checked->setChecked(false);
      editor_.setTool(std::nullopt);
    });
  update();
}

QAction* ElementTools::action(ElementTool tool) const {
  const auto found = actions_.find(tool);
  return found == actions_.end() ? nullptr : found->second;
}

// The argument is not used, because triggered also comes when a tool is unchecked. The checked
// state of the actions decides: with none checked, chosen stays empty and the editor gets no tool.
// Edit wells is switched off before the new tool is set.
void ElementTools::toolChosen(QAction*) {
  std::optional<ElementTool> chosen;
  for (const auto& [tool, action] : actions_)
    if (action->isChecked()) chosen = tool;
  if (chosen)
    if (QAction* editWells = menus_.action(command::kEditWells); editWells && editWells->isChecked())
      editWells->setChecked(false);
  editor_.setTool(chosen);
}

void ElementTools::update() {
  const ProblemKindInfo* kind = problemKindInfo(doc_.state().problem.problemType);
  // A problem type without an entry counts as no plan.
  const bool plan = kind != nullptr && kind->plan;
  if (!plan && editor_.isActive()) {
    if (QAction* checked = group_->checkedAction()) checked->setChecked(false);
    editor_.setTool(std::nullopt);
  }
  for (const auto& [tool, action] : actions_) action->setEnabled(plan);
  menus_.action(command::kElementsWindow)->setEnabled(plan);
  for (const int id : {command::kImportElements, command::kExportElements}) {
    menus_.action(id)->setVisible(plan);
    menus_.action(id)->setEnabled(plan);
  }
  // Shown and hidden as the problem changes kind only, so that a toolbar the user
  // put away stays away.
  if (shownFor_ != plan) toolBar_->setVisible(plan);
  shownFor_ = plan;
}

}  // namespace quorlan

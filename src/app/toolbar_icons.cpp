/*
 * Chooses the icon for a command id: the desktop theme's under its standard name, else a style
 * icon or a small drawing made here. The two switches work on the same ids, so a new toolbar
 * command normally needs a case in both.
 */
#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "app/command_ids.h"

namespace quorlan {
namespace {

// A 16 x 15 drawing in black on transparent.
template <typename Draw>
QIcon drawn(Draw draw) {
  QPixmap pixmap(16, 15);
  // A new pixmap holds undefined pixels until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 1));
  draw(painter);
  // Painting must end before the pixmap is handed to the icon.
  painter.end();
  return QIcon(pixmap);
}

QIcon fallback(int id, const QStyle* style) {
  using namespace command;
  switch (id) {
    case kFileNew:
      return style->standardIcon(QStyle::SP_FileIcon);
    case kFileOpen:
      return style->standardIcon(QStyle::SP_DialogOpenButton);
    case kFileSave:
      return style->standardIcon(QStyle::SP_DialogSaveButton);
    case kAppAbout:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case kContextHelp:
      return style->standardIcon(QStyle::SP_TitleBarContextHelpButton);
    case kEditCut:
      return drawn([](QPainter& p) {
        p.drawLine(5, 1, 10, 9);
        p.drawLine(10, 1, 5, 9);
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
      });
    case kEditCopy:
      return drawn([](QPainter& p) {
        p.fillRect(1, 1, 8, 9, Qt::white);
        p.drawRect(1, 1, 8, 9);
        // The second sheet is filled after the first is outlined, so it hides the corner it
        // overlaps. The outline reaches one pixel beyond the fill: the fill ends at x 13, the
        // outline at x 14.
        p.fillRect(6, 4, 8, 9, Qt::white);
        p.drawRect(6, 4, 8, 9);
      });
    case kEditPaste:
      return drawn([](QPainter& p) {
        p.fillRect(2, 2, 10, 11, QColor(200, 160, 80));
        p.drawRect(2, 2, 10, 11);
        p.fillRect(7, 6, 7, 8, Qt::white);
        p.drawRect(7, 6, 7, 8);
      });
    case kFilePrint:
      return drawn([](QPainter& p) {
        p.fillRect(4, 1, 8, 5, Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.fillRect(1, 6, 14, 5, QColor(192, 192, 192));
        p.drawRect(1, 6, 14, 5);
        // Drawn last because the sheet overlaps the printer's body, which reaches down to y 11.
        // Its lower edge falls on y 14, the last row.
        p.fillRect(4, 10, 8, 4, Qt::white);
        p.drawRect(4, 10, 8, 4);
      });
    case kEditWells:
      // Two wells and the pointer that moves one.
      return drawn([](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawEllipse(1, 1, 5, 5);
        // A brush stays set until it is replaced, so this one fills only the second well.
        p.setBrush(Qt::black);
        p.drawEllipse(9, 3, 5, 5);
        p.drawLine(4, 13, 8, 9);
        p.drawLine(8, 9, 8, 12);
        p.drawLine(8, 9, 5, 9);
      });
    // An unknown id gives a null icon.
    default:
      return {};
  }
}

const char* themeName(int id) {
  using namespace command;
  switch (id) {
    case kFileNew:
      return "document-new";
    case kFileOpen:
      return "document-open";
    case kFileSave:
      return "document-save";
    case kEditCut:
      return "edit-cut";
    case kEditCopy:
      return "edit-copy";
    case kEditPaste:
      return "edit-paste";
    case kFilePrint:
      return "document-print";
    case kAppAbout:
      return "help-about";
    case kContextHelp:
      return "help-contextual";
    default:
      return "";
  }
}

}  // namespace

QIcon toolbarIcon(int commandId, const QStyle* style) {
  // The fallback is an argument, so it is built on each call even when the theme has the icon. The
  // style must therefore be valid for the ids that ask it for a standard icon.
  return QIcon::fromTheme(QString::fromLatin1(themeName(commandId)), fallback(commandId, style));
}

}  // namespace quorlan

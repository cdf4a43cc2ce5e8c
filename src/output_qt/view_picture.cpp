/*
 * Reads a widget's size, palette and screen afresh on each call, keeping no state, and answers a
 * null view with a default instead of dereferencing it.
 */
#include "output_qt/view_picture.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace quorlan {
namespace {

Color toColor(const QColor& c) {
  return Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
}

}  // namespace

QSize pictureSize(const QWidget* view) {
  if (view == nullptr) return {};
  // Qt gives width and height in device-independent pixels: 801 wide at a ratio of 1.25 makes
  // 1001.25, rounded to 1001.
  const qreal ratio = view->devicePixelRatioF();
  return QSize(qRound(view->width() * ratio), qRound(view->height() * ratio));
}

PictureColors pictureColors(const QWidget* view) {
  if (view == nullptr) return {};
  const QPalette& palette = view->palette();
  return PictureColors{toColor(palette.color(QPalette::Text)), toColor(palette.color(QPalette::Base))};
}

QScreen* pictureScreen(const QWidget* view) {
  if (view != nullptr && view->screen() != nullptr) return view->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace quorlan

#include "plot_qt/screen_reference.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quorlan {

EmfFrame screenFrame(QSize size, const QScreen* screen) {
  if (screen == nullptr) return emfFrameAt96Dpi(size.width(), size.height());
  const qreal ratio = screen->devicePixelRatio();
  const QSize pixels = screen->geometry().size();
  const QSizeF millimetres = screen->physicalSize();
  return emfFrameForScreen(size.width(), size.height(), qRound(pixels.width() * ratio),
                           qRound(pixels.height() * ratio), millimetres.width(), millimetres.height());
}

int screenDotsPerInch(const QScreen* screen) {
  if (screen == nullptr) return 96;
  const qreal dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
  return std::isfinite(dpi) && dpi >= 1 && dpi < 10000 ? qRound(dpi) : 96;
}

QImage atScreenDepth(const QImage& image, int screenDepth) {
  return screenDepth == 16 ? image.convertToFormat(QImage::Format_RGB16) : image;
}

const QScreen* displayScreen() {
  if (QGuiApplication::instance() == nullptr || QGuiApplication::platformName() == "offscreen")
    return nullptr;
  return QGuiApplication::primaryScreen();
}

}  // namespace quorlan

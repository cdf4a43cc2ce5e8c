/*
 * Keeps the proportions switch as a dynamic property of the view widget and derives from it the
 * rectangle the picture fills.
 */
#include "app/picture_target.h"

#include <QVariant>
#include <QWidget>

#include "plot/device_mapping.h"

namespace quorlan {

namespace {
constexpr const char* kProperty = "quorlanTrueProportions";
}  // namespace

bool trueProportions(const QWidget& view) {
  // A property never set gives an invalid QVariant, which reads as false, so a view starts out
  // stretched.
  return view.property(kProperty).toBool();
}

void setTrueProportions(QWidget& view, bool on) {
  view.setProperty(kProperty, on);
}

DeviceRect pictureTargetOf(const QWidget& view) {
  if (trueProportions(view)) return proportionalTarget(view.width(), view.height());
  return {0, 0, view.width(), view.height()};
}

QRect pictureRectOf(const QWidget& view) {
  const DeviceRect t = pictureTargetOf(view);
  return QRect(t.left, t.top, t.width(), t.height());
}

}  // namespace quorlan

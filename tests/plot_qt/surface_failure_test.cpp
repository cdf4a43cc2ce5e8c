// A surface whose last lines cannot be drawn (memory ran out) says so from
// flush(), and its destructor, which may run while that very exception unwinds the
// stack, lets nothing escape.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <new>

#include "plot_qt/qpainter_surface.h"

namespace {

// The next allocation through operator new on this thread fails, once.
thread_local bool failNext = false;

void* allocate(std::size_t size) {
  if (failNext) {
    failNext = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

// The plain forms only; the others, and every operator delete, keep the library's,
// which allocate and release with malloc and free as these do.
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}

namespace quorlan {
namespace {

TEST(QPainterSurfaceFailure, FlushReportsWhatTheDestructorSwallows) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QTransform before = painter.transform();
  {
    QPainterSurface surface(painter, image.rect());
    surface.MoveTo(0, 0);
    surface.LineTo(150, 80);  // held back until the next flush
    failNext = true;
    EXPECT_THROW(surface.flush(), std::bad_alloc);
    failNext = true;  // the destructor's own flush fails as well
  }
  failNext = false;
  // The painter got its state back and still paints.
  EXPECT_EQ(painter.transform(), before);
  EXPECT_TRUE(painter.isActive());
  EXPECT_TRUE(painter.end());
}

}  // namespace
}  // namespace quorlan

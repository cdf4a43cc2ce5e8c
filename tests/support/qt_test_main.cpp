// Runs GoogleTest inside a QApplication. Tests need no display: the offscreen
// platform is chosen unless the caller picked one (xvfb-run sets DISPLAY and
// QT_QPA_PLATFORM=xcb for the few tests that need a real X server).
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// View > Annotations through the window: the document keeps the choices, the
// settings file keeps them for new documents, and the window and its PNG export
// draw them, smoothly when asked.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <set>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app_test_support.h"
#include "model/document_file.h"
#include "plot_qt/picture_rendering.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Counts distinct colours without their alpha. Plain drawing uses a handful, while smoothing
// blends the edges into many shades. The tests tell the two apart by at most 6 against more than
// 50.
size_t colourCount(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) & 0xffffff);
  return seen.size();
}

// The names must be those of check boxes in the dialog, as the result of the search is used
// unchecked. Boxes not named keep their state.
void tick(QDialog& dialog, std::initializer_list<const char*> names) {
  for (const char* name : names) dialog.findChild<QCheckBox*>(name)->setChecked(true);
}

class AnnotationsCommandTest : public ::testing::Test {
 protected:
  // Called by each test, not from SetUp, because one of them has to write the settings file before
  // the window starts and reads it.
  void start() { ASSERT_TRUE(harness.startShown()); }
  CMainFrame& frame() { return harness.frame(); }
  ProblemState& state() { return harness.state(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  // Brought to one format without alpha, so that comparing two images compares their colours and
  // not how they are stored.
  QImage viewImage() { return frame().view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Opens the file afresh at each call.
  QSettings settingsFile() const { return QSettings(AppSettings::filePath(), QSettings::IniFormat); }

  TemporaryHome home{true};
  AppHarness harness{home};
};

TEST_F(AnnotationsCommandTest, OkKeepsTheChoicesForTheDocumentAndNewOnesAndRedraws) {
  start();
  trigger(kCalculate);
  const QImage plain = viewImage();
  harness.dialogs.then([](QDialog& dialog) {
    tick(dialog, {"legend", "wellMarkers", "smoothRendering"});
    testing::pressOk(dialog);
  });
  trigger(kAnnotations);
  EXPECT_TRUE(state().display.annotations.legend);
  EXPECT_TRUE(state().display.annotations.wellMarkers);
  EXPECT_TRUE(state().display.annotations.smoothRendering);
  QSettings settings = settingsFile();
  EXPECT_EQ(settings.value("Annotations/Legend").toBool(), true);
  EXPECT_EQ(settings.value("Annotations/SmoothRendering").toBool(), true);
  // The choices that were not touched are written too, with the values they had: no scale bar and
  // a label at every fifth.
  EXPECT_EQ(settings.value("Annotations/ScaleBar").toBool(), false);
  EXPECT_EQ(settings.value("Annotations/LabelEvery").toInt(), 5);

  // The window shows the annotated picture, antialiased.
  const QImage shown = viewImage();
  EXPECT_NE(shown, plain);
  // The expected picture is rendered apart from the window but at its size and in its colours, as
  // the images have to agree in every pixel.
  EXPECT_EQ(shown, renderPicture(state(), frame().view().size(),
                                 CQuorlanView::systemColors(frame().view().palette()), true)
                       .convertToFormat(QImage::Format_RGB32));
  EXPECT_GT(colourCount(shown), 50u);
  EXPECT_LE(colourCount(plain), 6u);

  // Cancel changes neither the document nor the defaults.
  const AnnotationSettings kept = state().display.annotations;
  harness.dialogs.then([](QDialog& dialog) {
    tick(dialog, {"scaleBar"});
    testing::pressCancel(dialog);
  });
  trigger(kAnnotations);
  EXPECT_EQ(state().display.annotations, kept);
  EXPECT_EQ(settingsFile().value("Annotations/ScaleBar").toBool(), false);
}

TEST_F(AnnotationsCommandTest, NewDocumentsTakeTheDefaultsAndOpenedOnesKeepTheirOwn) {
  {
    QSettings settings = settingsFile();
    settings.setValue("Annotations/ScaleBar", true);
    settings.setValue("Annotations/AxisTitles", "nonsense");  // unreadable: its start value
    settings.setValue("Annotations/LabelEvery", 0);           // out of range: its start value
    // Written out and closed within this block, before the window starts and reads the file.
    settings.sync();
  }
  start();
  // Just the scale bar differs from the built-in values: each bad entry falls back by itself and
  // does not spoil the good one beside it.
  AnnotationSettings defaults;
  defaults.scaleBar = true;
  EXPECT_EQ(state().display.annotations, defaults);  // the untitled document of the start

  // A document written before the block existed opens as it was saved: no annotations.
  const QString old = testing::writeCalculatedDocument(home, "old.qlf");
  ASSERT_TRUE(harness.app->openDocumentFile(old));
  EXPECT_EQ(state().display.annotations, AnnotationSettings{});
  trigger(kFileNew);
  // The opened document's own choices must not become the defaults for the next new one.
  EXPECT_EQ(state().display.annotations, defaults);

  // One saved with annotations reopens with them, whatever the defaults.
  state().display.annotations.legend = true;
  state().display.annotations.labelEvery = 3;
  state().display.equalDischarge = true;
  const AnnotationSettings saved = state().display.annotations;
  const QString path = home.path("annotated.qlf");
  harness.dialogs.answerSave(path);
  trigger(kFileSaveAs);
  // Wiped after the save and followed by a new document, so that the values found after reopening
  // can only have come from the file.
  state().display.annotations = AnnotationSettings{};
  state().display.equalDischarge = false;
  trigger(kFileNew);
  ASSERT_TRUE(harness.app->openDocumentFile(path));
  EXPECT_EQ(state().display.annotations, saved);
  EXPECT_TRUE(state().display.equalDischarge);
}

TEST_F(AnnotationsCommandTest, PngExportIsSmoothWhenTheWindowIs) {
  start();
  trigger(kCalculate);
  for (const bool smooth : {false, true}) {
    state().display.annotations.smoothRendering = smooth;
    // The setting was changed directly in the state, so the views have to be told before the
    // export.
    harness.app->document()->updateAllViews();
    const QString path = home.path(smooth ? "smooth.png" : "exact.png");
    harness.dialogs.answerSave(path);
    trigger(kExportPng);
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << smooth;
    if (smooth) {
      EXPECT_GT(colourCount(image), 50u);
    } else {
      EXPECT_LE(colourCount(image), 6u);
    }
  }
  // A failed export would have shown up here as a message.
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

}  // namespace
}  // namespace quorlan

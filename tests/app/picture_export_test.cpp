// The export and copy commands of the window on its traced picture: the same
// bytes as tracing the state, a large picture waited for behind the progress
// dialog, and Cancel there ending the command with nothing written or copied.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTest>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app_test_support.h"
#include "forms_qt/dialog_provider.h"
#include "output_qt/picture_commands.h"
#include "output_qt/view_picture.h"
#include "plot/recording_surface.h"
#include "support/document_metadata.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// What an export or copy left behind: the file's bytes, or the clipboard's picture.
enum class Target { file, clipboardImage, clipboardSvg };

struct PictureCase {
  const char* name;
  int id;
  Target target;
  void (*fromState)(const ProblemState&, QWidget*, DialogProvider&);
  void (*fromPicture)(const RecordedPicture&, QWidget*, DialogProvider&);
};

const PictureCase kCases[] = {
    {"p.bmp", kExportBmp, Target::file, &OnFileExportBmp, &OnFileExportBmp},
    {"p.emf", kExportMetafile, Target::file, &OnFileExportMetafile, &OnFileExportMetafile},
    {"p.svg", kExportSvg, Target::file, &OnFileExportSvg, &OnFileExportSvg},
    {"p.pdf", kExportPdf, Target::file, &OnFileExportPdf, &OnFileExportPdf},
    {"p.png", kExportPng, Target::file, &OnFileExportPng, &OnFileExportPng},
    {"copy bmp", kCopyBmp, Target::clipboardImage, &OnEditCopyBmp, &OnEditCopyBmp},
    {"copy metafile", kCopyMetafile, Target::clipboardSvg, &OnEditCopyMetafile, &OnEditCopyMetafile},
};

// Answers every save dialog with one path.
class FixedAnswerDialogs : public testing::ScriptedDialogs {
 public:
  explicit FixedAnswerDialogs(QString path) : path_(std::move(path)) {}
  QString getSaveFileName(QWidget*, const SaveFileRequest&) override { return path_; }

 private:
  QString path_;
};

// A PDF with the moments of its making blanked.
QByteArray withoutDates(const QByteArray& pdf) {
  static const QRegularExpression date(R"(\(D:[0-9+\-Z']*\))");
  return QString::fromLatin1(pdf).replace(date, QStringLiteral("(D:)")).toLatin1();
}

class PictureExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(harness.start(), std::nullopt);
    frame().resize(700, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    frame().action(kCalculate)->trigger();
    ASSERT_TRUE(harness.dialogs.messages.empty());
  }
  CMainFrame& frame() { return *harness.app->mainFrame(); }
  CQuorlanView& view() { return frame().view(); }
  PictureCache& cache() { return harness.app->pictureCache(); }

  // Runs the command from the menu and gives what it produced.
  QByteArray fromMenu(const PictureCase& c) {
    clearClipboard();
    if (c.target == Target::file) harness.dialogs.saveAnswers.push_back(home.path(QString("menu ") + c.name));
    frame().action(c.id)->trigger();
    return produced(c, QString("menu ") + c.name);
  }
  // Runs a command straight on the view, as the window did before it kept its picture.
  template <typename Run>
  QByteArray direct(const PictureCase& c, const Run& run) {
    clearClipboard();
    const QString name = QString("direct ") + c.name;
    FixedAnswerDialogs dialogs(home.path(name));
    run(&view(), dialogs);
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m.text.toStdString();
    return produced(c, name);
  }
  QByteArray produced(const PictureCase& c, const QString& name) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    switch (c.target) {
      case Target::file: {
        QFile file(home.path(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = file.readAll();
        return QString(c.name).endsWith(".pdf") ? withoutDates(bytes) : bytes;
      }
      case Target::clipboardImage: {
        const QImage image = clipboard.image().convertToFormat(QImage::Format_RGB32);
        return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
      }
      case Target::clipboardSvg:
        return clipboard.mimeData() ? clipboard.mimeData()->data("image/svg+xml") : QByteArray();
    }
    return {};
  }
  static void clearClipboard() { QGuiApplication::clipboard()->setText("before the command"); }

  TemporaryHome home;
  AppHarness harness{home};
};

TEST_F(PictureExportTest, TheWindowsPictureGivesTheBytesOfTracingTheState) {
  for (const PictureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const QByteArray menu = fromMenu(c);
    ASSERT_FALSE(menu.isEmpty());
    const QByteArray traced =
        direct(c, [&](QWidget* v, DialogProvider& d) { c.fromState(harness.app->state(), v, d); });
    EXPECT_TRUE(menu == traced);
  }
  EXPECT_TRUE(harness.dialogs.execTitles.empty());  // a small picture: no progress dialog
  for (const auto& m : harness.dialogs.messages) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(PictureExportTest, TheKeptPictureIsExportedWithoutTracingAgain) {
  // A picture unlike the state's stands in for the window's: it is what comes out.
  auto standIn = std::make_shared<const RecordedPicture>(RecordedPicture::record([](DrawingSurface& s) {
    s.SetLogicalWindow(1200, 1000);
    s.SelectPen(Pen{kRed});
    s.MoveTo(100, 100);
    s.LineTo(1100, 900);
    s.SelectPen(Pen{});
  }));
  for (const PictureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    cache().install(standIn);
    const QByteArray menu = fromMenu(c);
    EXPECT_TRUE(menu == direct(c, [&](QWidget* v, DialogProvider& d) { c.fromPicture(*standIn, v, d); }));
    EXPECT_FALSE(menu ==
                 direct(c, [&](QWidget* v, DialogProvider& d) { c.fromState(harness.app->state(), v, d); }));
    EXPECT_EQ(cache().heldPicture(), standIn);
  }
  for (const auto& m : harness.dialogs.messages) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(PictureExportTest, ColoursOtherThanThePicturesAreTracedForTheExport) {
  // The kept picture was traced in other colours than the view's palette gives
  // now: the export traces the state in the palette's, as before.
  cache().setColors(PictureColors{Color{10, 20, 30}, Color{200, 190, 180}});
  cache().install(PictureCache::trace(harness.app->state(), cache().colors()));
  for (const PictureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(fromMenu(c) ==
                direct(c, [&](QWidget* v, DialogProvider& d) { c.fromState(harness.app->state(), v, d); }));
  }
}

TEST_F(PictureExportTest, ALargePictureIsWaitedForBehindTheProgressDialog) {
  view().setBackgroundTraceNodes(0);  // every picture counts as large
  for (const PictureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    harness.app->document()->updateAllViews();  // the traced picture is gone
    ASSERT_FALSE(cache().holdsPicture());
    const size_t dialogsBefore = harness.dialogs.execTitles.size();
    const QByteArray menu = fromMenu(c);  // the fake dialogs run the progress dialog to its end
    EXPECT_EQ(harness.dialogs.execTitles.size(), dialogsBefore + 1);
    EXPECT_TRUE(cache().holdsPicture());
    EXPECT_TRUE(menu ==
                direct(c, [&](QWidget* v, DialogProvider& d) { c.fromState(harness.app->state(), v, d); }));
  }
  for (const auto& m : harness.dialogs.messages) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(PictureExportTest, CancelWhileWaitingWritesAndCopiesNothing) {
  view().setBackgroundTraceNodes(0);
  for (const PictureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    harness.app->document()->updateAllViews();
    bool askedToWait = false;
    harness.dialogs.then([&](QDialog& dialog) {
      askedToWait = qobject_cast<QProgressDialog*>(&dialog) != nullptr;
      return int(QDialog::Rejected);  // Cancel
    });
    clearClipboard();
    harness.dialogs.saveAnswers = {home.path("cancelled.out")};
    frame().action(c.id)->trigger();
    EXPECT_TRUE(askedToWait);
    EXPECT_TRUE(harness.dialogs.saveRequests.empty());  // no save dialog after Cancel
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before the command");
    EXPECT_FALSE(QFile::exists(home.path("cancelled.out")));
  }
  EXPECT_TRUE(harness.dialogs.messages.empty());
  // The trace still finishes for the window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view().tracingInBackground(); }, 5000));
}

TEST_F(PictureExportTest, SvgAndPdfFilesAreTitledWithTheDocument) {
  const auto exportedTitles = [&](const char* name) {
    std::vector<fixtures::DocumentMetadata> found;
    for (int id : {kExportSvg, kExportPdf}) {
      const QString file = home.path(QString(name) + (id == kExportSvg ? ".svg" : ".pdf"));
      harness.dialogs.saveAnswers.push_back(file);
      frame().action(id)->trigger();
      QFile written(file);
      if (!written.open(QIODevice::ReadOnly)) ADD_FAILURE() << "nothing written to " << file.toStdString();
      const QByteArray bytes = written.readAll();
      found.push_back(id == kExportSvg ? fixtures::svgMetadata(bytes) : fixtures::pdfMetadata(bytes));
    }
    return found;
  };
  for (const fixtures::DocumentMetadata& m : exportedTitles("unnamed")) {
    EXPECT_EQ(m.title, QStringLiteral("Untitled"));
    EXPECT_EQ(m.description, QStringLiteral("QUORLAN flow net"));
  }
  ASSERT_TRUE(harness.app->document()->files().saveDocument(home.path("Case one.qlf")));
  ASSERT_EQ(harness.app->document()->title(), QStringLiteral("Case one.qlf"));
  for (const fixtures::DocumentMetadata& m : exportedTitles("named")) {
    EXPECT_EQ(m.title, QStringLiteral("Case one.qlf"));
    EXPECT_EQ(m.description, QStringLiteral("QUORLAN flow net"));
  }
  for (const auto& m : harness.dialogs.messages) ADD_FAILURE() << m.text.toStdString();
}

}  // namespace
}  // namespace quorlan

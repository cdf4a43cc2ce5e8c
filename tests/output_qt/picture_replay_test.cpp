// The picture commands on a picture traced before: every target gets the bytes
// the commands write when they trace the state themselves.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "model/problem_state.h"
#include "output/emf_surface.h"
#include "output_qt/picture_commands.h"
#include "output_qt/view_picture.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "plot_qt/picture_files.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/screen_reference.h"
#include "support/scripted_dialogs.h"
#include "solvers/calculate.h"
#include "support/scripted_dialogs.h"

namespace quorlan {
namespace {

using testing::ScriptedDialogs;
using StateCommand = void (*)(const ProblemState&, QWidget*, DialogProvider&);
using PictureCommand = void (*)(const RecordedPicture&, QWidget*, DialogProvider&);

// Returns an empty array when the file cannot be opened. Two missing files would therefore compare
// equal, which is why the tests first check the size or the beginning of the directly exported
// file.
QByteArray readReplayFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Needs at + 4 bytes in b and reads them in the host's order, which matches the files on a
// little-endian machine.
uint32_t replayRead32(const QByteArray& b, int at) {
  uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

// Stores the drawing calls together with the colours given here, so a later change to the state or
// to the view's palette does not alter the recording.
RecordedPicture traced(const ProblemState& state, const PictureColors& colors) {
  return RecordedPicture::record([&](DrawingSurface& surface) { drawFlowNet(state, surface, colors); });
}

// A PDF with the moments of its making blanked, so that two files of the same
// picture made a second apart compare equal.
QByteArray withoutDates(QByteArray pdf) {
  // Matches a parenthesised string that starts with D: and goes on with digits, signs, Z or
  // apostrophes. The round trip through Latin-1 keeps every other byte as it was.
  static const QRegularExpression date(R"(\(D:[0-9+\-Z']*\))");
  QString text = QString::fromLatin1(pdf);
  text.replace(date, QStringLiteral("(D:)"));
  return text.toLatin1();
}

// A problem to calculate and the two palette colours its picture is drawn with. The colours are
// set on the view, since the commands are not handed any.
struct StartCase {
  const char* name;
  int problemType;
  Color text;  // the view's palette
  Color base;
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class ReplayedPictureTest : public ::testing::TestWithParam<StartCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const StartCase& c = GetParam();
    state_.problem.problemType = c.problemType;
    // calculate reports success as an empty optional. It has to run after the problem type is set
    // and before the picture is traced, or the recording would not match what the commands draw
    // from state_.
    ASSERT_EQ(calculate(state_), std::nullopt);
    QPalette palette = view_.palette();
    palette.setColor(QPalette::Text, QColor(c.text.red, c.text.green, c.text.blue));
    palette.setColor(QPalette::Base, QColor(c.base.red, c.base.green, c.base.blue));
    view_.setPalette(palette);
    view_.resize(641, 377);  // odd sizes: padded rows, a frame that is not a round number
    // Traced last, when the results and the palette are final. The state commands read both again
    // when they run, so a change after this line would make the two exports differ.
    picture_ = traced(state_, pictureColors(&view_));
    ASSERT_FALSE(picture_.empty());
  }
  QString path(const QString& name) const { return dir_.filePath(name); }

  // The file each way of running an export writes.
  QByteArray exportedFromState(StateCommand command, const QString& name) {
    // The prefixes keep the two exports of one test in separate files, so the second cannot pass
    // by reading the first one's output. As the bytes are compared afterwards, an export must not
    // write its own file name into the content.
    dialogs_.answerSave(path("state-" + name));
    command(state_, &view_, dialogs_);
    return readReplayFile(path("state-" + name));
  }
  QByteArray exportedFromPicture(PictureCommand command, const QString& name) {
    dialogs_.answerSave(path("picture-" + name));
    command(picture_, &view_, dialogs_);
    return readReplayFile(path("picture-" + name));
  }

  QTemporaryDir dir_;
  QWidget view_;
  ScriptedDialogs dialogs_;
  ProblemState state_;
  RecordedPicture picture_;
};

TEST_P(ReplayedPictureTest, BitmapIsTheSameByteForByte) {
  const QByteArray direct = exportedFromState(&OnFileExportBmp, "p.bmp");
  const QByteArray replayed = exportedFromPicture(&OnFileExportBmp, "p.bmp");
  // A row of 641 pixels is padded to 644 bytes, so the file has 1078 + 242788 = 243866 bytes. The
  // check also makes sure that the equality below does not compare two empty arrays.
  ASSERT_EQ(direct.size(), 1078 + 644 * 377);
  EXPECT_TRUE(replayed == direct);
  // And the pixels are those of the picture traced straight onto an image.
  const QImage decoded = QImage::fromData(replayed, "BMP").convertToFormat(QImage::Format_RGB32);
  const QImage expected = renderPicture(state_, QSize(641, 377), pictureColors(&view_));
  // Counts the differences instead of stopping at the first, so a failure tells a stray pixel from
  // a wrong picture.
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if ((decoded.pixel(x, y) & 0xffffff) != (expected.pixel(x, y) & 0xffffff)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join("; ").toStdString();
}

TEST_P(ReplayedPictureTest, MetafileIsTheSameByteForByte) {
  const QByteArray direct = exportedFromState(&OnFileExportMetafile, "p.emf");
  const QByteArray replayed = exportedFromPicture(&OnFileExportMetafile, "p.emf");
  ASSERT_GT(direct.size(), 108);
  EXPECT_TRUE(replayed == direct);
  // The same as the metafile writer of the batch command records for the state.
  std::ostringstream written;
  // A third route to the same bytes, using the frame of the 641 by 377 window and the view's
  // colours; with other values the header or the pens would differ.
  ASSERT_TRUE(
      writeEmf(state_, written, screenFrame(QSize(641, 377), pictureScreen(&view_)), pictureColors(&view_)));
  // The conversion goes by the string's length, so the zero bytes in the metafile do not cut it
  // short.
  EXPECT_TRUE(replayed == QByteArray::fromStdString(written.str()));
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join("; ").toStdString();
}

TEST_P(ReplayedPictureTest, SvgPngAndPdfAreTheSame) {
  const QByteArray svg = exportedFromState(&OnFileExportSvg, "p.svg");
  ASSERT_TRUE(svg.contains("<polyline") || svg.contains("<path")) << svg.left(400).toStdString();
  EXPECT_TRUE(exportedFromPicture(&OnFileExportSvg, "p.svg") == svg);

  const QByteArray png = exportedFromState(&OnFileExportPng, "p.png");
  ASSERT_TRUE(png.startsWith("\x89PNG"));
  EXPECT_TRUE(exportedFromPicture(&OnFileExportPng, "p.png") == png);

  const QByteArray pdf = exportedFromState(&OnFileExportPdf, "p.pdf");
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  // The PDF is the one format here whose dates are blanked first; the SVG and PNG files have to
  // match as they are.
  EXPECT_TRUE(withoutDates(exportedFromPicture(&OnFileExportPdf, "p.pdf")) == withoutDates(pdf));
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join("; ").toStdString();
}

TEST_P(ReplayedPictureTest, ClipboardGetsTheSamePictures) {
  QClipboard& clipboard = *QGuiApplication::clipboard();
  OnEditCopyBmp(state_, &view_, dialogs_);
  // Kept as a value, so it outlives the clipboard content that the next line replaces.
  const QImage direct = clipboard.image();
  // Without this text in between, a second copy that did nothing would pass, because the first
  // picture would still be there.
  clipboard.setText("between the copies");
  OnEditCopyBmp(picture_, &view_, dialogs_);
  ASSERT_FALSE(direct.isNull());
  EXPECT_EQ(clipboard.image(), direct);

  OnEditCopyMetafile(state_, &view_, dialogs_);
  ASSERT_NE(clipboard.mimeData(), nullptr);
  const QByteArray svg = clipboard.mimeData()->data("image/svg+xml");
  clipboard.setText("between the copies");
  OnEditCopyMetafile(picture_, &view_, dialogs_);
  ASSERT_FALSE(svg.isEmpty());
  // The clipboard's data object is fetched again after each change, since setting new content can
  // replace the earlier one.
  ASSERT_NE(clipboard.mimeData(), nullptr);
  EXPECT_TRUE(clipboard.mimeData()->data("image/svg+xml") == svg);
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join("; ").toStdString();
}

// The last case repeats problem type 1 in light text on a dark base, so a recording or an export
// that assumed black on white would show up there.
INSTANTIATE_TEST_SUITE_P(
    StartProblems, ReplayedPictureTest,
    ::testing::Values(StartCase{"SingleFlow", 0, kBlack, kWhite},
                      StartCase{"MultipleFlow", 1, kBlack, kWhite}, StartCase{"Layered", 2, kBlack, kWhite},
                      StartCase{"Wells", 3, kBlack, kWhite},
                      StartCase{"MultipleFlowInDarkColours", 1, Color{230, 230, 200}, Color{30, 30, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

class ReplayOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    state_.problem.problemType = 1;
    ASSERT_EQ(calculate(state_), std::nullopt);
    // Traced before the view gets its size: the recording does not depend on the window, and the
    // commands scale it to the size they find when they draw.
    picture_ = traced(state_, pictureColors(&view_));
    view_.resize(400, 300);
  }
  QString path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  QWidget view_;
  ScriptedDialogs dialogs_;
  ProblemState state_;
  RecordedPicture picture_;
};

// Changes the window's width from 400 to 800 through the dialog hook. The bitmap must keep 400,
// the width at the start of the command, while the metafile must have the frame of an 800 pixel
// wide window.
TEST_F(ReplayOrderTest, BitmapIsReplayedBeforeTheDialogAndMetafileAfterIt) {
  // While the dialog is open the window is made wider.
  auto widen = [&] { view_.resize(800, 300); };
  dialogs_.answerSave(path("before.bmp"), widen);
  OnFileExportBmp(picture_, &view_, dialogs_);
  const QByteArray bitmap = readReplayFile(path("before.bmp"));
  // The header has to reach past offset 22 for the width to be read from offset 18.
  ASSERT_GT(bitmap.size(), 26);
  EXPECT_EQ(replayRead32(bitmap, 18), 400u);  // the size the window had when the command began

  // The first hook left the window at 800; without going back to 400 the metafile test could not
  // tell the size before the dialog from the size after it.
  view_.resize(400, 300);
  dialogs_.answerSave(path("after.emf"), widen);
  OnFileExportMetafile(picture_, &view_, dialogs_);
  const QByteArray metafile = readReplayFile(path("after.emf"));
  ASSERT_GT(metafile.size(), 108);
  const EmfRect wide = emfPictureFrame(screenFrame(QSize(800, 300), pictureScreen(&view_)));
  EXPECT_EQ(static_cast<int32_t>(replayRead32(metafile, 32)), wide.right);  // the size after the dialog
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join("; ").toStdString();
}

}  // namespace
}  // namespace quorlan

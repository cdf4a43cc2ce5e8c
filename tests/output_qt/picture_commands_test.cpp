/*
 * Runs the picture export and copy commands on a widget of known size and checks the files, dialog
 * requests, messages and clipboard contents they leave behind. A test scripts the answer of the
 * save dialog, calls the command, then reads the result back and compares it with header values or
 * with a picture rendered directly from the same state. The fixture gives the tests a temporary
 * folder that is also the working folder, so stray output shows up in its listing. The
 * parameterised dialog tests put the five exports through the same checks twice, once from the
 * problem state and once from a recorded picture. The copy tests share the application's clipboard
 * and first put known text there, so that a replaced clipboard can be told from an untouched one.
 */
#include "output_qt/picture_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>

#include "model/problem_state.h"
#include "output_qt/view_picture.h"
#include "plot/recording_surface.h"
#include "plot_qt/picture_files.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/screen_reference.h"
#include "support/document_metadata.h"
#include "support/scripted_dialogs.h"
#include "support/head_lines_state.h"
#include "support/scripted_dialogs.h"

namespace quorlan {
namespace {

using testing::ScriptedDialogs;
using Command = void (*)(const ProblemState&, QWidget*, DialogProvider&);

// Copies the bytes with memcpy because a header field need not be aligned for a uint32_t. The
// value comes out in the host's byte order, so the expected numbers hold on a little-endian
// machine, as BMP and EMF store them. There is no bounds check: at + 4 must not exceed the size of
// b.
uint32_t read32(const QByteArray& b, int at) {
  uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

// A file that cannot be opened gives an empty array, so a missing export fails the size or content
// check of the caller.
QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

ProblemState pictureState() {
  return fixtures::headLinesState();
}

// Masks off the top byte on both sides, so alpha never decides whether a pixel matches.
int countPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++count;
  return count;
}

// Compares colours rather than storage: converting both images to RGB32 lets an 8-bit palette
// image match a true-colour one. Different sizes are unequal at once, which also keeps the loop
// within both images. Two null images have the same size and count as equal, so one side must be
// known to hold a picture.
bool samePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage ca = a.convertToFormat(QImage::Format_RGB32);
  const QImage cb = b.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < ca.height(); ++y)
    for (int x = 0; x < ca.width(); ++x)
      if ((ca.pixel(x, y) & 0xffffff) != (cb.pixel(x, y) & 0xffffff)) return false;
  return true;
}

class PictureCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here is fatal, and GoogleTest then skips the test body, so no command runs
    // without a folder to write to.
    ASSERT_TRUE(dir_.isValid());
    // The file sizes, frames and view boxes expected below are worked out from this size unless a
    // test resizes the view itself.
    view_.resize(640, 480);
    // Cancel must not write the proposed names into the working folder either.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  // Runs before the fixture is destroyed, so the process has left the temporary folder by the time
  // dir_ removes it.
  void TearDown() override { QDir::setCurrent(previousDir_); }
  QString path(const QString& name) const { return dir_.filePath(name); }
  // Lists folders as well as files, so a command that created a missing folder on its way to a
  // failed write would be noticed too.
  QStringList filesInDir() const {
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
  QString previousDir_;
  QWidget view_;
  ScriptedDialogs dialogs_;
  // Built afresh for each test, because GoogleTest makes a new fixture object every time; a test
  // may change the state without affecting the next one.
  ProblemState state_ = pictureState();
};

TEST_F(PictureCommandsTest, BmpFileIsTheExactEightBitLayoutOfTheWindowPicture) {
  dialogs_.answerSave(path("picture.bmp"));
  OnFileExportBmp(state_, &view_, dialogs_);
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().value(0).toStdString();

  const QByteArray b = readFile(path("picture.bmp"));
  // The pixels start at 1078: 14 bytes of file header, 40 of picture header and 256 palette
  // entries of 4 bytes. One byte per pixel follows, and 640 is a multiple of 4, so the rows need
  // no padding and the file has 1078 + 307200 = 308278 bytes.
  ASSERT_EQ(b.size(), 1078 + 640 * 480);
  EXPECT_EQ(b.left(2), "BM");
  EXPECT_EQ(read32(b, 2), 1078u + 640u * 480u);
  EXPECT_EQ(read32(b, 10), 1078u);
  EXPECT_EQ(read32(b, 18), 640u);
  EXPECT_EQ(read32(b, 22), 480u);
  // The bit count is a 16-bit field, so the mask drops the two bytes of the next field that read32
  // picks up with it.
  EXPECT_EQ(read32(b, 28) & 0xffff, 8u);
  EXPECT_EQ(read32(b, 34), 640u * 480u);

  // Read back by an independent reader, the pixels are the window's picture.
  const QImage decoded = QImage::fromData(b, "BMP");
  ASSERT_FALSE(decoded.isNull());
  const QImage expected = renderPicture(state_, QSize(640, 480), pictureColors(&view_));
  EXPECT_TRUE(samePixels(decoded, expected));
  // The exact comparison above would also pass if both pictures were blank; these counts show that
  // something was really drawn.
  EXPECT_GT(countPixels(decoded, qRgb(0, 0, 255)), 100);  // head lines
  EXPECT_GT(countPixels(decoded, qRgb(0, 0, 0)), 100);    // frame and labels
}

// BMP rows are padded to a multiple of 4 bytes, so 641 pixels take 644 bytes. The width field
// keeps the true 641, while the image size field and the file size count the padded rows: 644 *
// 100 = 64400 bytes of pixels.
TEST_F(PictureCommandsTest, BmpRowsOfAnOddWidthArePadded) {
  view_.resize(641, 100);
  dialogs_.answerSave(path("odd.bmp"));
  OnFileExportBmp(state_, &view_, dialogs_);
  const QByteArray b = readFile(path("odd.bmp"));
  ASSERT_EQ(b.size(), 1078 + 644 * 100);
  EXPECT_EQ(read32(b, 18), 641u);
  EXPECT_EQ(read32(b, 34), 644u * 100u);
  // Checks the three bytes after the pixels of each stored row. For row 0 these are the offsets
  // 1078 + 641 to 1078 + 643, and each further row lies 644 bytes on.
  for (int row = 0; row < 100; ++row)
    for (int pad = 641; pad < 644; ++pad) ASSERT_EQ(b[1078 + row * 644 + pad], '\0') << row;
  EXPECT_TRUE(
      samePixels(QImage::fromData(b, "BMP"), renderPicture(state_, QSize(641, 100), pictureColors(&view_))));
}

// The extension has no influence on the format: a name ending in .txt still receives a bitmap. A
// name without an extension gets the default suffix, so "c" is written as "c.wtf", while the
// extensions that were typed are kept.
TEST_F(PictureCommandsTest, EveryNameGetsTheSameBitmapLayout) {
  struct Case {
    const char* typed;
    const char* written;
  };
  const Case cases[] = {{"a.bmp", "a.bmp"}, {"b.dib", "b.dib"}, {"c", "c.wtf"}, {"d.txt", "d.txt"}};
  view_.resize(64, 48);
  for (const Case& c : cases) {
    dialogs_.answerSave(path(c.typed));
    OnFileExportBmp(state_, &view_, dialogs_);
    const QByteArray b = readFile(path(c.written));
    // The width 64 is a multiple of 4, so there is no padding and the size is 1078 + 3072 = 4150
    // bytes.
    EXPECT_EQ(b.size(), 1078 + 64 * 48) << c.typed;
    EXPECT_EQ(b.left(2), "BM") << c.typed;
  }
  // Four names must leave exactly four files, so "c" was not written a second time without its
  // suffix.
  EXPECT_EQ(filesInDir().size(), 4);
}

// One export command with the request it is expected to make. The command has the state signature,
// so taking the address of an overloaded export picks the overload for ProblemState; the overload
// for a recorded picture goes through onTracedPicture.
struct DialogCase {
  const char* name;
  Command command;
  const char* proposed;
  QStringList filters;
  const char* suffix;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

// Inherits the folder, view and scripted dialogs of the plain fixture and adds the parameter, so
// the four tests below run for every DialogCase of both instantiations.
class PictureDialogTest : public PictureCommandsTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(PictureDialogTest, AsksWithTheProposedNameFiltersAndDefaultExtension) {
  const DialogCase& c = GetParam();
  dialogs_.answerSave("");
  c.command(state_, &view_, dialogs_);
  // Fatal, because the next line takes the first request by index.
  ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
  const SaveFileRequest& r = dialogs_.saveRequests[0];
  EXPECT_EQ(r.proposedName, c.proposed);
  EXPECT_EQ(r.filters, c.filters);
  EXPECT_EQ(r.defaultSuffix, c.suffix);
  EXPECT_TRUE(r.confirmOverwrite);
}

TEST_P(PictureDialogTest, CancelWritesNothingAndSaysNothing) {
  const DialogCase& c = GetParam();
  dialogs_.answerSave("");
  c.command(state_, &view_, dialogs_);
  EXPECT_TRUE(filesInDir().isEmpty()) << filesInDir().join(", ").toStdString();
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_P(PictureDialogTest, AFailedWriteSaysSoNamingTheFile) {
  const DialogCase& c = GetParam();
  // The parent folder does not exist, so the file cannot be opened. The single message has to name
  // the full path, and the listing must stay empty, which also rules out that the command created
  // the folder.
  const QString target = path("missing folder/picture.out");
  dialogs_.answerSave(target);
  c.command(state_, &view_, dialogs_);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(target)) << dialogs_.messages[0].text.toStdString();
  EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_P(PictureDialogTest, AnExistingFileIsReplacedWhole) {
  const DialogCase& c = GetParam();
  const QString target = path("existing.out");
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The old content is long and easy to recognise. A shorter export written over its start without
  // truncating would leave a tail of x characters, and the search for eight in a row would find
  // it.
  old.write(QByteArray(300000, 'x'));
  old.close();
  dialogs_.answerSave(target);
  c.command(state_, &view_, dialogs_);
  EXPECT_TRUE(dialogs_.messages.empty());
  const QByteArray now = readFile(target);
  EXPECT_FALSE(now.isEmpty());
  EXPECT_FALSE(now.contains("xxxxxxxx"));
  // The target is the sole entry, so no temporary file was left beside it, and the suffix ".out"
  // was kept instead of being extended by the default one.
  EXPECT_EQ(filesInDir(), QStringList{"existing.out"});
}

// A command run on the picture traced from the state in the view's colours, as
// the window hands its picture over.
template <void (*command)(const RecordedPicture&, QWidget*, DialogProvider&)>
void onTracedPicture(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  // Evaluated before the command, so the colours and the drawing are fixed by the time its dialog
  // opens. The test without a view passes null here as well, so pictureColors has to accept a null
  // view.
  const PictureColors colors = pictureColors(view);
  const RecordedPicture picture =
      RecordedPicture::record([&](DrawingSurface& surface) { drawFlowNet(state, surface, colors); });
  command(picture, view, dialogs);
}

const QString kAll = "All Files (*.*)";
// The default suffix is separate from the proposed name: the bitmap and metafile exports propose
// "test.bmp" and "test.emf", yet a name typed without an extension gets "wtf". The last argument
// turns the case name into the test name, so names must be unique within the suite and hold only
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Exports, PictureDialogTest,
    ::testing::Values(
        DialogCase{
            "Bmp", &OnFileExportBmp, "test.bmp", {"BMP Files (*.bmp)", "DIB Files (*.dib)", kAll}, "wtf"},
        DialogCase{"Metafile", &OnFileExportMetafile, "test.emf", {"emf Files (*.emf)", kAll}, "wtf"},
        DialogCase{"Svg", &OnFileExportSvg, "test.svg", {"SVG Files (*.svg)", kAll}, "svg"},
        DialogCase{"Pdf", &OnFileExportPdf, "test.pdf", {"PDF Files (*.pdf)", kAll}, "pdf"},
        DialogCase{"Png", &OnFileExportPng, "test.png", {"PNG Files (*.png)", kAll}, "png"}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects the same names, filters and suffixes as above, because the dialog must not depend on
// whether the picture comes from the state or was recorded. The case names may repeat since the
// prefix differs.
INSTANTIATE_TEST_SUITE_P(
    ExportsOfATracedPicture, PictureDialogTest,
    ::testing::Values(
        DialogCase{"Bmp",
                   &onTracedPicture<&OnFileExportBmp>,
                   "test.bmp",
                   {"BMP Files (*.bmp)", "DIB Files (*.dib)", kAll},
                   "wtf"},
        DialogCase{"Metafile",
                   &onTracedPicture<&OnFileExportMetafile>,
                   "test.emf",
                   {"emf Files (*.emf)", kAll},
                   "wtf"},
        DialogCase{"Svg", &onTracedPicture<&OnFileExportSvg>, "test.svg", {"SVG Files (*.svg)", kAll}, "svg"},
        DialogCase{"Pdf", &onTracedPicture<&OnFileExportPdf>, "test.pdf", {"PDF Files (*.pdf)", kAll}, "pdf"},
        DialogCase{
            "Png", &onTracedPicture<&OnFileExportPng>, "test.png", {"PNG Files (*.png)", kAll}, "png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureCommandsTest, TheRealDialogAddsTheDefaultExtension) {
  // Qt's own save dialog, answered by typing a name without an extension.
  WidgetDialogProvider real;
  bool answered = false;
  QTimer answer;
  answer.setInterval(10);
  // The command blocks while its modal dialog is open, so the answer has to come from a timer that
  // the dialog's own event loop serves. The captured locals stay alive because the command returns
  // before the test does.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;  // not open yet
    // The timer repeats until it finds the dialog; stopping it first prevents a second tick from
    // answering again while accept is running.
    answer.stop();
    dialog->setDirectory(dir_.path());
    auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (nameField != nullptr) nameField->setText("typed");
    // The dialog is accepted even when the name field was not found, so the test fails at the
    // ASSERT below instead of hanging. The cast changes access alone: accept is virtual, so the
    // file dialog's version still runs.
    answered = nameField != nullptr;
    static_cast<QDialog*>(dialog)->accept();  // public in QDialog
  });
  answer.start();
  view_.resize(32, 24);
  OnFileExportBmp(state_, &view_, real);
  ASSERT_TRUE(answered);
  const QByteArray b = readFile(path("typed.wtf"));
  EXPECT_EQ(b.size(), 1078 + 32 * 24);
  EXPECT_EQ(b.left(2), "BM");
}

// The hook passed to answerSave changes the state in the middle of the command, which shows on
// which side of the dialog a picture is drawn. A bitmap is fixed beforehand, while a metafile has
// to follow the change.
TEST_F(PictureCommandsTest, BitmapIsDrawnBeforeTheDialogAndMetafileAfterIt) {
  // While the dialog is open the labels are switched off.
  auto hideLabels = [&] { state_.display.showLabels.set(false); };
  dialogs_.answerSave(path("before.bmp"), hideLabels);
  OnFileExportBmp(state_, &view_, dialogs_);
  const QImage bitmap = QImage::fromData(readFile(path("before.bmp")), "BMP");
  EXPECT_GT(countPixels(bitmap, qRgb(0, 0, 0)), 100);  // the frame is still there

  // The first export's hook left the labels off; without this reset the metafile would lack text
  // whenever it was drawn.
  state_.display.showLabels.set(true);
  dialogs_.answerSave(path("after.emf"), hideLabels);
  OnFileExportMetafile(state_, &view_, dialogs_);
  const QByteArray emf = readFile(path("after.emf"));
  ASSERT_GT(emf.size(), 100);
  // Without labels there is no text record (type 84) in the metafile.
  bool anyText = false;
  // Walks the records: each starts with its type and its size, 4 bytes each, and the size counts
  // these 8 bytes. The loop condition keeps both reads within the file, and a size below 8 ends
  // the walk, since a size of 0 would never advance it.
  for (int at = 0; at + 8 <= emf.size();) {
    const uint32_t type = read32(emf, at), size = read32(emf, at + 4);
    if (type == 84) anyText = true;
    if (size < 8) break;
    at += static_cast<int>(size);
  }
  EXPECT_FALSE(anyText);
}

TEST_F(PictureCommandsTest, MetafileFrameComesFromTheScreenAndScalesWithTheWindow) {
  const EmfFrame expected = screenFrame(QSize(640, 480), pictureScreen(&view_));
  const EmfRect frame = emfPictureFrame(expected);
  dialogs_.answerSave(path("narrow.emf"));
  OnFileExportMetafile(state_, &view_, dialogs_);
  view_.resize(1280, 480);
  dialogs_.answerSave(path("wide.emf"));
  OnFileExportMetafile(state_, &view_, dialogs_);
  ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().value(0).toStdString();

  const QByteArray narrow = readFile(path("narrow.emf"));
  const QByteArray wide = readFile(path("wide.emf"));
  ASSERT_GT(narrow.size(), 108);
  ASSERT_GT(wide.size(), 108);
  EXPECT_EQ(read32(narrow, 0), 1u);
  // The signature is the text " EMF" read as a little-endian number: the bytes 20 45 4D 46 give
  // 0x464D4520.
  EXPECT_EQ(read32(narrow, 40), 0x464D4520u);
  EXPECT_EQ(read32(narrow, 48), static_cast<uint32_t>(narrow.size()));
  EXPECT_EQ(static_cast<int32_t>(read32(narrow, 32)), frame.right);
  EXPECT_EQ(static_cast<int32_t>(read32(narrow, 36)), frame.bottom);
  EXPECT_EQ(static_cast<int32_t>(read32(narrow, 72)), expected.deviceWidthPixels);
  EXPECT_EQ(static_cast<int32_t>(read32(narrow, 80)), expected.deviceWidthMillimetres);
  // Twice as wide, twice the frame's width (give or take the truncation).
  const auto narrowRight = static_cast<int32_t>(read32(narrow, 32));
  const auto wideRight = static_cast<int32_t>(read32(wide, 32));
  // Truncation is why one unit of difference is allowed: a right edge of 100.6 is stored as 100
  // and its double, 201.2, as 201, which is one more than 2 * 100.
  EXPECT_NEAR(wideRight, 2 * narrowRight, 1);
  EXPECT_EQ(read32(wide, 36), read32(narrow, 36));
  // Description "TORVA", "save".
  const QByteArray description = narrow.mid(static_cast<int>(read32(narrow, 64)), 24);
  // Twelve UTF-16 units of two bytes: five letters and a zero, four letters and two zeros. The
  // explicit length of 24 is needed because the literal would otherwise end at its first zero
  // byte.
  EXPECT_EQ(description, QByteArray("T\0O\0R\0V\0A\0\0\0s\0a\0v\0e\0\0\0\0\0", 24));
}

TEST(ScreenFrame, UsesTheScreensPixelsAndMillimetres) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const EmfFrame f = screenFrame(QSize(640, 480), screen);
  EXPECT_EQ(f.pictureWidth, 640);
  EXPECT_EQ(f.pictureHeight, 480);
  // Some platforms report no physical size, and then the device fields are left unchecked.
  // Otherwise the logical width is multiplied by the pixel ratio: 1280 at a ratio of 1.5 makes
  // 1920 device pixels.
  if (screen->physicalSize().width() >= 1 && screen->geometry().width() > 0) {
    EXPECT_EQ(f.deviceWidthPixels, qRound(screen->geometry().width() * screen->devicePixelRatio()));
    EXPECT_EQ(f.deviceWidthMillimetres, qRound(screen->physicalSize().width()));
  }
  // Without a screen the frame falls back to the one for 96 dots per inch.
  const EmfFrame none = screenFrame(QSize(640, 480), nullptr);
  EXPECT_EQ(emfPictureFrame(none), emfPictureFrame(emfFrameAt96Dpi(640, 480)));
}

TEST_F(PictureCommandsTest, SvgAndPdfFilesCarryTheDocumentsTitleAndTheDescription) {
  struct Case {
    const char* file;
    QString documentTitle;  // as the window gives it; empty: an unnamed document
    QString expectedTitle;
  };
  // The second title mixes a non-ASCII letter with characters that have a meaning in the file
  // formats: &, < and > in XML, and parentheses around PDF strings. It has to come back unchanged
  // from both files.
  for (const Case& c : {Case{"untitled", QString(), QStringLiteral("Untitled")},
                        Case{"named", QStringLiteral("Tóth & <Freeze> \"ab\" (x).qlf"),
                             QStringLiteral("Tóth & <Freeze> \"ab\" (x).qlf")}}) {
    SCOPED_TRACE(c.file);
    const QString svgPath = path(QString(c.file) + ".svg"), pdfPath = path(QString(c.file) + ".pdf");
    dialogs_.answerSave(svgPath);
    OnFileExportSvg(state_, &view_, dialogs_, c.documentTitle);
    dialogs_.answerSave(pdfPath);
    OnFileExportPdf(state_, &view_, dialogs_, c.documentTitle);
    ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().value(0).toStdString();

    const QByteArray svg = readFile(svgPath);
    const fixtures::DocumentMetadata fromSvg = fixtures::svgMetadata(svg);
    EXPECT_EQ(fromSvg.title, c.expectedTitle);
    EXPECT_EQ(fromSvg.description, QStringLiteral("QUORLAN flow net"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 480\""));
    EXPECT_TRUE(QSvgRenderer(svg).isValid());

    const fixtures::DocumentMetadata fromPdf = fixtures::pdfMetadata(readFile(pdfPath));
    EXPECT_EQ(fromPdf.informationTitle, c.expectedTitle);
    EXPECT_EQ(fromPdf.title, c.expectedTitle);
    EXPECT_EQ(fromPdf.description, QStringLiteral("QUORLAN flow net"));
  }
  // Without a title the commands export as for an unnamed document.
  dialogs_.answerSave(path("plain.svg"));
  OnFileExportSvg(state_, &view_, dialogs_);
  EXPECT_EQ(fixtures::svgMetadata(readFile(path("plain.svg"))).title, QStringLiteral("Untitled"));
}

TEST_F(PictureCommandsTest, PdfFileIsOnePageOfThePicturesShape) {
  dialogs_.answerSave(path("picture.pdf"));
  OnFileExportPdf(state_, &view_, dialogs_);
  const QByteArray pdf = readFile(path("picture.pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
  // search.
  const auto match =
      QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(QString::fromLatin1(pdf));
  ASSERT_TRUE(match.hasMatch());
  const double width = match.captured(1).toDouble(), height = match.captured(2).toDouble();
  EXPECT_NEAR(width / height, 640.0 / 480.0, 0.01);
  // The line end belongs to the pattern so that the page tree's "/Type /Pages" is not counted as a
  // page.
  EXPECT_EQ(QString::fromLatin1(pdf).count("/Type /Page\n") + QString::fromLatin1(pdf).count("/Type /Page\r"),
            1);
}

TEST_F(PictureCommandsTest, PngFileHoldsTheWindowPicture) {
  dialogs_.answerSave(path("picture.png"));
  OnFileExportPng(state_, &view_, dialogs_);
  const QImage png = QImage::fromData(readFile(path("picture.png")), "PNG");
  EXPECT_TRUE(samePixels(png, renderPicture(state_, QSize(640, 480), pictureColors(&view_))));
}

TEST_F(PictureCommandsTest, WithoutAViewNothingIsWrittenAndTheUserIsTold) {
  for (Command command : std::initializer_list<Command>{
           &OnFileExportBmp, &OnFileExportMetafile, &OnFileExportSvg, &OnFileExportPdf, &OnFileExportPng,
           &onTracedPicture<&OnFileExportBmp>, &onTracedPicture<&OnFileExportMetafile>,
           &onTracedPicture<&OnFileExportSvg>, &onTracedPicture<&OnFileExportPdf>,
           &onTracedPicture<&OnFileExportPng>}) {
    // Cleared for each command, so the count of one below belongs to that command alone.
    dialogs_.messages.clear();
    dialogs_.answerSave(path("nothing.out"));
    command(state_, nullptr, dialogs_);
    EXPECT_EQ(dialogs_.messages.size(), 1u);
  }
  EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(PictureCommandsTest, CopyBmpPutsTheRasterPictureOnTheClipboard) {
  // Known text goes in first, so that the hasText check can prove it was replaced rather than
  // joined by the picture.
  QGuiApplication::clipboard()->setText("earlier content");
  OnEditCopyBmp(state_, &view_, dialogs_);
  EXPECT_TRUE(dialogs_.messages.empty());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(data->hasText());  // the picture replaced what was there
  const QImage image = QGuiApplication::clipboard()->image();
  EXPECT_TRUE(samePixels(image, renderPicture(state_, QSize(640, 480), pictureColors(&view_))));
  EXPECT_GE(image.depth(), 16);  // the screen's depth, not the file's 8 bits
}

TEST_F(PictureCommandsTest, CopyMetafilePutsTheVectorPictureOnTheClipboard) {
  QGuiApplication::clipboard()->setText("earlier content");
  OnEditCopyMetafile(state_, &view_, dialogs_);
  EXPECT_TRUE(dialogs_.messages.empty());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // Comparing the whole format list also shows that the earlier text is gone and that no raster
  // version is offered beside the SVG.
  EXPECT_EQ(data->formats(), QStringList{"image/svg+xml"});
  const QByteArray svg = data->data("image/svg+xml");
  EXPECT_TRUE(svg.contains("<title>ImageName</title>"));
  EXPECT_TRUE(svg.contains("<desc>Copy</desc>"));
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 640, 480));
}

TEST_F(PictureCommandsTest, CopyWithoutAPictureSaysCommandFailedAndKeepsTheClipboard) {
  QGuiApplication::clipboard()->setText("earlier content");
  // An empty view leaves nothing to draw. Both copies must report this, one message each, before
  // they touch the clipboard.
  view_.resize(0, 0);
  OnEditCopyBmp(state_, &view_, dialogs_);
  OnEditCopyMetafile(state_, &view_, dialogs_);
  EXPECT_EQ(dialogs_.messageTexts(), (QStringList{"Command failed.", "Command failed."}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "earlier content");
}

TEST_F(PictureCommandsTest, EmptyProblemDrawsFrameAndAxesOnWhite) {
  const ProblemState fresh;  // before any calculation
  dialogs_.answerSave(path("empty.bmp"));
  OnFileExportBmp(fresh, &view_, dialogs_);
  const QImage image = QImage::fromData(readFile(path("empty.bmp")), "BMP");
  ASSERT_FALSE(image.isNull());
  const int black = countPixels(image, qRgb(0, 0, 0));
  const int white = countPixels(image, qRgb(255, 255, 255));
  EXPECT_GT(black, 500);
  // Black and white together account for all 307200 pixels, so there are no blue head lines and no
  // grey from smoothed edges.
  EXPECT_EQ(black + white, 640 * 480);  // nothing but the frame, labels and white
}

}  // namespace
}  // namespace quorlan

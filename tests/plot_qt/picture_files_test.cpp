/*
 * Exercises the writing of flow nets to PNG, SVG and PDF files, the device that passes Qt output
 * on to a standard stream, and the rendering of a net into an image. The file tests share a
 * fixture that calculates a problem first and then writes into a temporary folder, where the
 * results are read back and inspected. writePictureFile answers with nothing on success and with a
 * message on refusal, so the refusal tests check both the message and that the folder is
 * unchanged. The last tests call renderPicture directly with empty and very small sizes.
 */
#include "plot_qt/picture_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>
#include <streambuf>

#include "plot_qt/ostream_device.h"
#include "plot_qt/picture_rendering.h"
#include "solvers/calculate.h"
#include "support/document_metadata.h"

namespace quorlan {
namespace {

// GoogleTest builds a new fixture object for each test, so each has its own folder and its own
// calculated state, and no test sees files left by another.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_EQ(calculate(state_), std::nullopt);
  }
  std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }
  // A file that cannot be opened reads as empty, so a missing picture shows up as a failed check
  // of its contents.
  QByteArray read(const std::string& file) const {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

  QTemporaryDir dir_;
  ProblemState state_;
};

TEST_F(PictureFiles, PngHasTheSizeAndTheRenderedPixels) {
  // The capital extension is deliberate test input: the type must be recognised whatever the case
  // of its letters.
  const std::string file = path("net.PNG");
  ASSERT_EQ(writePictureFile(state_, file, 600, 500), std::nullopt);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(file), "PNG"));
  EXPECT_EQ(image.size(), QSize(600, 500));
  // The loaded image may come in another pixel format, and images of different formats do not
  // compare equal, hence the conversion. PNG loses nothing, so the pixels must match exactly.
  EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), renderPicture(state_, QSize(600, 500)));
}

TEST_F(PictureFiles, SvgCarriesSizeTitleAndDescription) {
  PictureFileOptions options;
  options.title = "Flow net";
  options.description = "Wells in a uniform flow";
  const std::string file = path("net.svg");
  // No size is passed, so the view box checked below shows the default of 1200 by 1000.
  ASSERT_EQ(writePictureFile(state_, file, options), std::nullopt);
  const QByteArray svg = read(file);
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 1200 1000\""));
  EXPECT_TRUE(svg.contains("<title>Flow net</title>"));
  EXPECT_TRUE(svg.contains("<desc>Wells in a uniform flow</desc>"));
  // Blue and red are the colours of the head lines and the stream lines, so finding both shows
  // that contours were written and not just the frame.
  EXPECT_TRUE(svg.contains("#0000ff"));
  EXPECT_TRUE(svg.contains("#ff0000"));
}

TEST_F(PictureFiles, PdfIsOneLandscapePage) {
  const std::string file = path("net.pdf");
  ASSERT_EQ(writePictureFile(state_, file), std::nullopt);
  const QByteArray pdf = read(file);
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // The character after the word keeps the page tree's "/Type /Pages" out of the count.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
  // A4 landscape: the media box is wider than high.
  const int at = pdf.indexOf("/MediaBox");
  ASSERT_GE(at, 0);
  // Takes the text between the first pair of brackets after the key and splits it at the blanks:
  // "[0 0 842 595]" gives four numbers, of which the third is the width and the fourth the height
  // when the box starts at zero.
  const QList<QByteArray> box =
      pdf.mid(at, 60).split('[').value(1).split(']').value(0).simplified().split(' ');
  ASSERT_EQ(box.size(), 4);
  EXPECT_GT(box[2].toDouble(), box[3].toDouble());
}

TEST_F(PictureFiles, SvgAndPdfAreUntitledFlowNetsUnlessTitled) {
  ASSERT_EQ(writePictureFile(state_, path("plain.svg")), std::nullopt);
  ASSERT_EQ(writePictureFile(state_, path("plain.pdf")), std::nullopt);
  PictureFileOptions titled;
  titled.title = "Case 7";
  // Only the title is set here, so the description must keep its default while both title fields
  // of the PDF change.
  ASSERT_EQ(writePictureFile(state_, path("titled.pdf"), titled), std::nullopt);

  const fixtures::DocumentMetadata svg = fixtures::svgMetadata(read(path("plain.svg")));
  EXPECT_EQ(svg.title, "Untitled");
  EXPECT_EQ(svg.description, "QUORLAN flow net");
  const fixtures::DocumentMetadata pdf = fixtures::pdfMetadata(read(path("plain.pdf")));
  EXPECT_EQ(pdf.informationTitle, "Untitled");
  EXPECT_EQ(pdf.title, "Untitled");
  EXPECT_EQ(pdf.description, "QUORLAN flow net");
  const fixtures::DocumentMetadata named = fixtures::pdfMetadata(read(path("titled.pdf")));
  EXPECT_EQ(named.informationTitle, "Case 7");
  EXPECT_EQ(named.title, "Case 7");
  EXPECT_EQ(named.description, "QUORLAN flow net");
}

// A stream that takes `room` bytes and then fails, as a full disk does.
class FullStreamBuffer : public std::streambuf {
 public:
  explicit FullStreamBuffer(std::streamsize room) : room_(room) {}

 protected:
  // Returning fewer bytes than asked for is how a stream buffer reports failure;
  // std::ostream::write then marks the stream as bad.
  std::streamsize xsputn(const char*, std::streamsize count) override {
    const std::streamsize taken = std::min(count, room_);
    room_ -= taken;
    return taken;
  }
  // Single characters arrive here, as the buffer has no put area of its own; the end-of-file value
  // makes the stream fail.
  int_type overflow(int_type c) override { return room_-- > 0 ? c : traits_type::eof(); }

 private:
  std::streamsize room_;
};

TEST(OstreamDevice, PassesTheBytesOnAndReportsAFailingStream) {
  // With room for 5 bytes, "abc" fits and leaves 2; "defg" needs 4, so the write comes up short
  // and the stream fails.
  FullStreamBuffer full(5);
  std::ostream out(&full);
  OstreamDevice device(out);
  EXPECT_EQ(device.write("abc", 3), 3);
  EXPECT_EQ(device.write("defg", 4), -1);  // the disk filled up
  EXPECT_EQ(device.write("h", 1), -1);     // and stays full
  EXPECT_FALSE(out);

  // A whole picture written into a failing stream leaves it failed, which is
  // what the atomic save refuses the file on.
  ProblemState state;
  ASSERT_EQ(calculate(state), std::nullopt);
  // 100 bytes are far fewer than an SVG picture needs, so the stream fails in the middle of the
  // writing.
  FullStreamBuffer tiny(100);
  std::ostream failing(&tiny);
  OstreamDevice svg(failing);
  writeSvg(svg, state, QSize(300, 200), {}, documentPictureMetadata({}), 96);
  EXPECT_FALSE(failing);

  std::ostringstream whole;
  OstreamDevice png(whole);
  ASSERT_TRUE(renderPicture(state, QSize(300, 200)).save(&png, "PNG"));
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison begins at
  // the second byte.
  EXPECT_EQ(whole.str().substr(1, 3), "PNG");
}

// The reason is a fragment that the message must contain, not the whole message; the name becomes
// part of the test's name and so may hold only letters, digits and underscores.
struct Refusal {
  const char* name;
  const char* file;  // relative to the temporary folder
  int width, height;
  const char* reason;
};

// GoogleTest finds this through the namespace of Refusal and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PictureFileRefusals : public PictureFiles, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PictureFileRefusals, SayWhyAndWriteNothing) {
  const Refusal& r = GetParam();
  // The folder is made before the listing is taken, so it belongs to the state that must not
  // change, and one case uses it as its target.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.png"));
  const QStringList before = entries();
  const std::string file = path(r.file);
  const std::optional<std::string> message = writePictureFile(state_, file, r.width, r.height);
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(file), std::string::npos) << *message;
  EXPECT_NE(message->find(r.reason), std::string::npos) << *message;
  // Catches a half-written file as well as a missing folder created on the way.
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(QDir(dir_.filePath("folder.png")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureFileRefusals,
                         ::testing::Values(Refusal{"unknownType", "net.gif", 100, 100, "unknown file type"},
                                           Refusal{"noType", "net", 100, 100, "unknown file type"},
                                           Refusal{"bmpIsNotOurs", "net.bmp", 100, 100, "unknown file type"},
                                           Refusal{"missingFolder", "missing/net.png", 100, 100,
                                                   "Cannot write"},
                                           Refusal{"folderAsTarget", "folder.png", 100, 100, "Cannot write"},
                                           Refusal{"zeroWidth", "net.png", 0, 100, "size"},
                                           Refusal{"hugeHeight", "net.png", 100, 1'000'000, "size"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, RefusalLeavesAnExistingFileAsItWas) {
  const std::string file = path("net.png");
  {
    // The inner block closes the file, so "old" is on disk before the refused write is tried.
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  EXPECT_TRUE(writePictureFile(state_, file, 0, 0).has_value());
  EXPECT_EQ(read(file), QByteArray("old"));
  EXPECT_EQ(writePictureFile(state_, file, 40, 30), std::nullopt);
  // The letter P is no hexadecimal digit, so the escape ends after 89.
  EXPECT_TRUE(read(file).startsWith("\x89PNG"));
}

TEST(RenderPicture, EmptySizeGivesANullImage) {
  ProblemState state;
  // No calculation is needed, as an empty or negative size gives a null image even for a fresh
  // state.
  EXPECT_TRUE(renderPicture(state, QSize(0, 10)).isNull());
  EXPECT_TRUE(renderPicture(state, QSize(10, -1)).isNull());
}

TEST(RenderPicture, TinyTargetsDrawWithoutTrouble) {
  ProblemState state;
  ASSERT_EQ(calculate(state), std::nullopt);
  for (QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 900)})
    EXPECT_EQ(renderPicture(state, size).size(), size);
}

}  // namespace
}  // namespace quorlan

/*
 * Checks the writer of 8-bit bitmaps byte by byte: headers, colour table, pixel rows, and what
 * happens when a picture or a disk will not do. Most tests write a small picture to a string
 * stream and read the fields back at their offsets, with the palette turning stored indices into
 * colours again. The file tests work in a folder of their own and put failing system calls in
 * place of the real write, to see that an old file survives. The last test covers the conversion
 * from 32-bit pixels into the picture type that the writer takes.
 */
#include "output/dib_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quorlan {
namespace {

namespace fs = std::filesystem;

// Reads two bytes, the low one first: 0x36 0x04 gives 0x0436 = 1078. The cast to uint8_t is needed
// because char may be signed and a byte such as 0xff would otherwise spread its sign over the
// upper bits. There is no bounds check, so callers make sure of the length.
uint32_t read16(const std::string& b, size_t at) {
  return uint32_t{static_cast<uint8_t>(b[at])} | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 8);
}
uint32_t read32(const std::string& b, size_t at) {
  return read16(b, at) | (read16(b, at + 2) << 16);
}

std::string dibBytes(const RgbImage& image, const DibPalette& palette = makeDibPalette()) {
  std::ostringstream out;
  EXPECT_TRUE(writeDib8(image, out, palette));
  return out.str();
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SizeCase {
  int32_t width;
  int32_t height;
  // The width rounded up to a multiple of four, as each stored row must be: 641 gives 644.
  uint32_t rowSize;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.width << " x " << c.height;
}

class DibLayoutTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DibLayoutTest, HeadersFollowTheFixedLayout) {
  const SizeCase c = GetParam();
  const std::string b = dibBytes(RgbImage(c.width, c.height));
  const uint32_t imageSize = c.rowSize * static_cast<uint32_t>(c.height);
  // 1078 is 14 bytes of file header, 40 of info header and 256 colours of 4 bytes. For 641 x 480
  // the rows add 644 * 480 = 309120, 310198 in all. ASSERT, because the reads below rely on the
  // length.
  ASSERT_EQ(b.size(), 1078u + imageSize);
  EXPECT_EQ(dibRowSize(c.width), c.rowSize);

  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(read32(b, 2), 1078u + imageSize);  // file size
  EXPECT_EQ(read16(b, 6), 0u);
  EXPECT_EQ(read16(b, 8), 0u);
  EXPECT_EQ(read32(b, 10), 1078u);  // pixel offset
  EXPECT_EQ(read32(b, 14), 40u);    // info-header size
  EXPECT_EQ(static_cast<int32_t>(read32(b, 18)), c.width);
  EXPECT_EQ(static_cast<int32_t>(read32(b, 22)), c.height);  // positive: bottom-up
  EXPECT_EQ(read16(b, 26), 1u);                              // planes
  EXPECT_EQ(read16(b, 28), 8u);                              // bits
  EXPECT_EQ(read32(b, 30), 0u);                              // compression
  EXPECT_EQ(read32(b, 34), imageSize);
  // Resolution in both directions, colours used and important colours. Zero colours used stands
  // for the full 256 at 8 bits.
  for (size_t at : {38u, 42u, 46u, 50u}) EXPECT_EQ(read32(b, at), 0u) << "offset " << at;
}

TEST_P(DibLayoutTest, EveryRowIsPaddedWithZeros) {
  const SizeCase c = GetParam();
  const std::string b = dibBytes(RgbImage(c.width, c.height, kBlue));
  const uint8_t blue = makeDibPalette().nearestIndex(kBlue);
  for (int32_t row = 0; row < c.height; ++row) {
    // With a width of 5 the rows are 8 bytes long, so row 1 starts at 1086: five bytes of blue,
    // then three zeros.
    const size_t start = 1078 + static_cast<size_t>(row) * c.rowSize;
    for (uint32_t i = 0; i < c.rowSize; ++i) {
      const auto expected = i < static_cast<uint32_t>(c.width) ? blue : uint8_t{0};
      ASSERT_EQ(static_cast<uint8_t>(b[start + i]), expected) << "row " << row << " byte " << i;
    }
  }
}

// The widths leave every remainder by four, so padding of 0, 1, 2 and 3 bytes occurs.
INSTANTIATE_TEST_SUITE_P(Sizes, DibLayoutTest,
                         ::testing::Values(SizeCase{640, 480, 640}, SizeCase{641, 480, 644},
                                           SizeCase{642, 3, 644}, SizeCase{643, 2, 644}, SizeCase{1, 1, 4},
                                           SizeCase{4, 1, 4}, SizeCase{5, 7, 8}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Text and window colours with three different channels each, so that red and blue in the wrong
// order cannot pass.
TEST(DibWriter, ColourTableIsThePaletteAsBlueGreenRedZero) {
  const DibPalette palette = makeDibPalette(Color{10, 20, 30}, Color{200, 210, 220});
  const std::string b = dibBytes(RgbImage(3, 2), palette);
  for (int i = 0; i < kDibPaletteSize; ++i) {
    // The table follows the 14 + 40 header bytes; its last entry ends at 54 + 4 * 256 = 1078,
    // where the pixels begin.
    const size_t at = 54 + 4 * static_cast<size_t>(i);
    const Color& e = palette.entries[static_cast<size_t>(i)];
    ASSERT_EQ(static_cast<uint8_t>(b[at]), e.blue) << i;
    ASSERT_EQ(static_cast<uint8_t>(b[at + 1]), e.green) << i;
    ASSERT_EQ(static_cast<uint8_t>(b[at + 2]), e.red) << i;
    ASSERT_EQ(b[at + 3], 0) << i;
  }
}

TEST(DibWriter, RowsGoFromTheBottomUpAndPixelsLeftToRight) {
  // Top row: black, blue, red; bottom row: white, red, black.
  RgbImage image(3, 2);
  image.setPixel(0, 0, kBlack);
  image.setPixel(1, 0, kBlue);
  image.setPixel(2, 0, kRed);
  image.setPixel(0, 1, kWhite);
  image.setPixel(1, 1, kRed);
  image.setPixel(2, 1, kBlack);
  const DibPalette palette = makeDibPalette();
  const std::string b = dibBytes(image, palette);
  // Compares colours, not indices, so the test does not depend on where the palette keeps them.
  auto colourAt = [&](size_t at) { return palette.entries[static_cast<uint8_t>(b[at])]; };
  // Stored first: the bottom row.
  EXPECT_EQ(colourAt(1078), kWhite);
  EXPECT_EQ(colourAt(1079), kRed);
  EXPECT_EQ(colourAt(1080), kBlack);
  // Three pixels are padded to four bytes: 1081 is padding and the upper row starts at 1082.
  EXPECT_EQ(colourAt(1082), kBlack);
  EXPECT_EQ(colourAt(1083), kBlue);
  EXPECT_EQ(colourAt(1084), kRed);
}

TEST(DibPalette, HoldsTheDrawingColoursExactly) {
  const Color text{12, 34, 56};
  const Color window{250, 240, 230};
  const DibPalette palette = makeDibPalette(text, window);
  EXPECT_EQ(palette.entries.size(), 256u);
  for (Color c : {kWhite, kBlack, kBlue, kRed, text, window})
    EXPECT_EQ(palette.entries[palette.nearestIndex(c)], c)
        << int{c.red} << "," << int{c.green} << "," << int{c.blue};
}

TEST(DibPalette, OtherColoursGoToTheirNearestEntry) {
  const DibPalette palette = makeDibPalette();
  struct Case {
    Color in;
    Color expected;
  };
  const Case cases[] = {
      {Color{250, 3, 2}, kRed},                      // a red edge pixel
      {Color{2, 2, 250}, kBlue},                     //
      {Color{254, 254, 254}, kWhite},                //
      {Color{100, 100, 100}, Color{102, 102, 102}},  // the cube's grey
      {Color{52, 101, 203}, Color{51, 102, 204}},    // a cube colour
  };
  for (const Case& c : cases) EXPECT_EQ(palette.entries[palette.nearestIndex(c.in)], c.expected);
}

// Compared by colour because some colours stand in the table twice, and the index found may be
// that of the twin. Of 256 entries 4 + 2 are repeats, which leaves 250 distinct ones.
TEST(DibPalette, EveryIndexIsNearestToItsOwnColour) {
  // No entry is shadowed by a different colour, so whatever the picture holds,
  // the written colour is the closest the table can give.
  const DibPalette palette = makeDibPalette();
  std::set<uint32_t> distinct;
  for (const Color& e : palette.entries) {
    EXPECT_EQ(palette.entries[palette.nearestIndex(e)], e);
    distinct.insert((uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue);
  }
  EXPECT_EQ(distinct.size(), 250u);  // the cube repeats the first four, the defaults the next two
}

TEST(DibWriter, RefusesPicturesItCannotStore) {
  RgbImage empty;
  RgbImage tooLarge;
  // 70000 * 70000 is 4.9e9, above the 4294967295 that 32 bits hold. Only the two numbers are set,
  // so the test needs no such memory.
  tooLarge.width = 70000;  // 70000 x 70000 bytes do not fit the 32-bit file size
  tooLarge.height = 70000;
  RgbImage shortPixels(4, 4);
  // A 4 x 4 picture needs 4 * 4 * 3 = 48 bytes.
  shortPixels.rgb.resize(10);
  for (const RgbImage* image : {&empty, &tooLarge, &shortPixels}) {
    EXPECT_TRUE(dibConversionError(*image).has_value());
    std::ostringstream out;
    EXPECT_FALSE(writeDib8(*image, out));
    // The picture has to be checked before the first header byte goes out, or a refused one would
    // leave a partial bitmap in the stream.
    EXPECT_TRUE(out.str().empty());
  }
  EXPECT_FALSE(dibConversionError(RgbImage(2, 2)).has_value());
}

TEST(DibWriter, FailingStreamIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(writeDib8(RgbImage(8, 8), out));
}

class DibFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quorlan-dib-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process number can come round again, so leftovers of an earlier run that was cut short are
    // removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<fs::path> entries() const {
    std::vector<fs::path> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
    return all;
  }
  fs::path dir_;
};

TEST_F(DibFileTest, WritesTheSameBytesAsTheStreamWriter) {
  // 641 pixels bring padding into the comparison, and the ending .wtf shows that the bytes do not
  // depend on the file's name.
  const RgbImage image(641, 3, kRed);
  const fs::path path = dir_ / "picture.wtf";
  ASSERT_EQ(writeDib8File(image, path.string()), std::nullopt);
  EXPECT_EQ(readFile(path), dibBytes(image));
}

TEST_F(DibFileTest, ReplacesAnExistingFile) {
  const fs::path path = dir_ / "test.bmp";
  std::ofstream(path) << "an old and much longer file than the new one would be if it were text";
  ASSERT_EQ(writeDib8File(RgbImage(1, 1), path.string()), std::nullopt);
  // The exact size of a 1 x 1 picture, 1082 bytes, shows that nothing of the old text is left
  // before or after it.
  EXPECT_EQ(fs::file_size(path), 1078u + 4u);
}

TEST_F(DibFileTest, MissingFolderGivesAMessageNamingTheFile) {
  const fs::path path = dir_ / "no such folder" / "test.bmp";
  const auto message = writeDib8File(RgbImage(4, 4), path.string());
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(path.string()), std::string::npos) << *message;
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(DibFileTest, DirectoryAsTargetIsRefusedAndKept) {
  const fs::path path = dir_ / "folder.bmp";
  fs::create_directory(path);
  const auto message = writeDib8File(RgbImage(4, 4), path.string());
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find("folder.bmp"), std::string::npos) << *message;
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(DibFileTest, FullDiskSaysSoAndKeepsTheOldFile) {
  const fs::path path = dir_ / "test.bmp";
  std::ofstream(path) << "old";
  SaveSystemCalls calls;
  // Replaces write alone; the other calls keep their defaults, so the file handling around the
  // failure is real. errno must be set, since the message is chosen by it: ENOSPC gives the
  // disk-full text, EIO in the next test does not.
  calls.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  const auto message = writeDib8File(RgbImage(16, 16), path.string(), makeDibPalette(), calls);
  EXPECT_EQ(message, "Disk full while accessing " + path.string() + ".");
  // Holds only if the new bytes go somewhere else first and take the old file's place after they
  // are all written.
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(entries(), std::vector<fs::path>{"test.bmp"});  // no temporary left behind
}

TEST_F(DibFileTest, OtherWriteErrorsNameTheFileAndKeepTheOldOne) {
  const fs::path path = dir_ / "test.bmp";
  std::ofstream(path) << "old";
  SaveSystemCalls calls;
  calls.write = [](int, const void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  const auto message = writeDib8File(RgbImage(16, 16), path.string(), makeDibPalette(), calls);
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(path.string()), std::string::npos) << *message;
  EXPECT_EQ(message->find("Disk full"), std::string::npos) << *message;
  EXPECT_EQ(readFile(path), "old");
}

TEST_F(DibFileTest, UnconvertiblePictureWritesNothing) {
  const fs::path path = dir_ / "test.bmp";
  // A default picture is empty and is refused, with the path in the message and no file created.
  const auto message = writeDib8File(RgbImage(), path.string());
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(path.string()), std::string::npos);
  EXPECT_FALSE(fs::exists(path));
}

TEST(RgbImageFromXrgb32, ReadsRowsWithTheirStride) {
  // Two rows of two pixels, rows 12 bytes apart (4 bytes of padding each).
  std::vector<uint32_t> words = {0xff102030u, 0xff405060u, 0xdeadbeefu,
                                 0xff0000ffu, 0xffff0000u, 0xdeadbeefu};
  // The stride is 12 bytes although two pixels take 8. If rows were taken as 8 bytes apart, pixel
  // (0, 1) would be read from the padding word 0xdeadbeef instead of blue.
  const RgbImage image =
      rgbImageFromXrgb32(reinterpret_cast<const uint8_t*>(words.data()), 2, 2, 3 * sizeof(uint32_t));
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image.pixel(0, 0), (Color{0x10, 0x20, 0x30}));
  EXPECT_EQ(image.pixel(1, 0), (Color{0x40, 0x50, 0x60}));
  EXPECT_EQ(image.pixel(0, 1), kBlue);
  EXPECT_EQ(image.pixel(1, 1), kRed);
  // Without pixels the result is an invalid picture, which callers can tell by valid().
  EXPECT_FALSE(rgbImageFromXrgb32(nullptr, 2, 2, 8).valid());
}

}  // namespace
}  // namespace quorlan

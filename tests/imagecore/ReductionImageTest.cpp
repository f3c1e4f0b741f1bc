#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/image/ReductionImage.h"

namespace {

// A source picture held as packed rows.
struct Picture {
  int width;
  int height;
  int channels;
  std::vector<uint8_t> bytes;

  uint8_t At(int x, int y, int c) const {
    return bytes[(size_t(y) * width + x) * channels + c];
  }
};

Picture MakePicture(int width, int height, int channels, const imagetest::PixelFunction& pixel) {
  Picture p{width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        p.bytes[(size_t(y) * width + x) * channels + c] = pixel(x, y, c);
  return p;
}

// Red rises to the right, green downwards, blue along the diagonal.
uint8_t Gradient(int x, int y, int c) {
  return static_cast<uint8_t>(c == 0 ? x * 255 / 639 : c == 1 ? y * 255 / 479 : (x + y) % 256);
}

// Uneven bytes, so that the sum of a box says which pixels went into it.
uint8_t Scrambled(int x, int y, int c) {
  return static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + (x * y) % 29) & 0xFF);
}

// Writes rows [top, bottom) of the picture's columns [left, right) with rows
// `stride` bytes apart (the padding holds bytes that must not count).
ImageStatus WriteBlock(ReductionImage& image, const Picture& p, int left, int top, int right,
                       int bottom, int32_t stride) {
  const int rowLength = (right - left) * p.channels;
  std::vector<uint8_t> rows(size_t(stride) * (bottom - top), 0x5A);
  for (int y = top; y < bottom; ++y)
    std::copy_n(&p.bytes[(size_t(y) * p.width + left) * p.channels], rowLength,
                &rows[size_t(y - top) * stride]);
  const ShortRect rect{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
  return image.WriteRect(rows.data(), stride, rect, 0, 1, false);
}

// The whole reduction as packed rows.
std::vector<uint8_t> Reduced(ReductionImage& image) {
  std::vector<uint8_t> out(size_t(image.ReducedRowBytes()) * image.ReducedHeight());
  const ShortRect all(0, 0, image.ReducedWidth(), image.ReducedHeight());
  EXPECT_EQ(image.CopyOut(out.data(), image.ReducedRowBytes(), all, 0, 1), kStatusOk);
  return out;
}

// Box averages computed pixel by pixel: source (x, y) goes to reduced
// (x * rw / sw, y * rh / sh) in 16.16 fixed point; untouched pixels are white.
std::vector<uint8_t> ModelReduction(const Picture& p, int reducedWidth, int reducedHeight) {
  const uint32_t columnFactor = (uint32_t(reducedWidth) << 16) / uint32_t(p.width);
  const uint32_t rowFactor = (uint32_t(reducedHeight) << 16) / uint32_t(p.height);
  const size_t pixels = size_t(reducedWidth) * reducedHeight;
  std::vector<uint64_t> counts(pixels, 0);
  std::vector<uint64_t> sums(pixels * p.channels, 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const size_t i = size_t((y * rowFactor) >> 16) * reducedWidth + ((x * columnFactor) >> 16);
      ++counts[i];
      for (int c = 0; c < p.channels; ++c)
        sums[i * p.channels + c] += p.At(x, y, c);
    }
  std::vector<uint8_t> out(pixels * p.channels);
  for (size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < p.channels; ++c)
      out[i * p.channels + c] = counts[i] ? uint8_t(sums[i * p.channels + c] / counts[i]) : 0xFF;
  return out;
}

TEST(ReductionImageTest, GradientReducesToExactFourByFourMeans) {
  const Picture p = MakePicture(640, 480, 3, Gradient);
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageRgb, 640, 480, 0, 160, 160), kStatusOk);
  EXPECT_EQ(image.Width(), 640);
  EXPECT_EQ(image.Height(), 480);
  EXPECT_EQ(image.Format(), kFormatThreeChannels);
  ASSERT_EQ(image.ReducedWidth(), 160);
  ASSERT_EQ(image.ReducedHeight(), 120);
  for (int y = 0; y < 480; ++y)  // row by row, as a decoder writes
    ASSERT_EQ(WriteBlock(image, p, 0, y, 640, y + 1, 640 * 3), kStatusOk);
  const std::vector<uint8_t> out = Reduced(image);
  for (int j = 0; j < 120; ++j)
    for (int i = 0; i < 160; ++i)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = 4 * j; y < 4 * j + 4; ++y)
          for (int x = 4 * i; x < 4 * i + 4; ++x)
            sum += p.At(x, y, c);
        ASSERT_EQ(out[(size_t(j) * 160 + i) * 3 + c], sum / 16) << i << "," << j << " c" << c;
      }
}

struct SizeCase {
  int sourceWidth, sourceHeight, maxWidth, maxHeight;
  int reducedWidth, reducedHeight;
};

TEST(ReductionImageTest, ReducedSizeKeepsProportionsWithoutEnlarging) {
  const SizeCase cases[] = {
      {640, 480, 160, 160, 160, 120},   {480, 640, 160, 160, 120, 160},
      {100, 50, 160, 160, 100, 50},     {160, 160, 160, 160, 160, 160},
      {4000, 3000, 160, 160, 160, 120}, {3000, 4000, 96, 96, 72, 96},
      {200, 100, 96, 200, 96, 48},      {1000, 999, 96, 96, 96, 95},
      {32767, 2, 96, 96, 96, 1},        {2, 32767, 96, 96, 1, 96},
      {3, 2, 1, 1, 1, 1},               {170, 100, 160, 96, 160, 94},
  };
  for (const SizeCase& c : cases) {
    ReductionImage image;
    ASSERT_EQ(image.Setup(kImageRgb, int16_t(c.sourceWidth), int16_t(c.sourceHeight), 0,
                          int16_t(c.maxWidth), int16_t(c.maxHeight)),
              kStatusOk);
    EXPECT_EQ(image.ReducedWidth(), c.reducedWidth) << c.sourceWidth << "x" << c.sourceHeight;
    EXPECT_EQ(image.ReducedHeight(), c.reducedHeight) << c.sourceWidth << "x" << c.sourceHeight;
    EXPECT_EQ(image.ReducedRowBytes(), c.reducedWidth * 3);
  }
}

TEST(ReductionImageTest, SetupRefusesEmptySizes) {
  const int16_t bad[][4] = {{0, 10, 96, 96}, {10, 0, 96, 96}, {10, 10, 0, 96}, {10, 10, 96, -1}};
  for (const auto& b : bad) {
    ReductionImage image;
    EXPECT_EQ(image.Setup(kImageGrey, b[0], b[1], 0, b[2], b[3]), kStatusBadArgument);
    uint8_t byte = 0;
    EXPECT_EQ(image.CopyOut(&byte, 1, ShortRect(0, 0, 1, 1), 0, 1), kStatusImageError);
  }
}

// A thin picture keeps a reduction one pixel high whose pixels average every
// row; a source of all 255 must not overflow the sums on the way.
TEST(ReductionImageTest, ThinPictureAveragesEveryRowIntoOneReducedRow) {
  for (const uint8_t value : {uint8_t(255), uint8_t(0x81)}) {
    const Picture p = MakePicture(5, 3000, 1, [value](int, int, int) { return value; });
    ReductionImage image;
    ASSERT_EQ(image.Setup(kImageGrey, 5, 3000, 0, 96, 1), kStatusOk);
    ASSERT_EQ(image.ReducedWidth(), 1);
    ASSERT_EQ(image.ReducedHeight(), 1);
    ASSERT_EQ(WriteBlock(image, p, 0, 0, 5, 3000, 5), kStatusOk);
    EXPECT_EQ(Reduced(image), std::vector<uint8_t>{value});
  }
  const Picture p = MakePicture(7, 2000, 1, Scrambled);
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageGrey, 7, 2000, 0, 96, 1), kStatusOk);
  for (int y = 0; y < 2000; ++y)
    ASSERT_EQ(WriteBlock(image, p, 0, y, 7, y + 1, 7), kStatusOk);
  EXPECT_EQ(Reduced(image), ModelReduction(p, 1, 1));
}

// Rows padded to a longer stride (as converters hand them on) add the same
// pixels as packed rows; the padding bytes count for nothing.
TEST(ReductionImageTest, PaddedStrideGivesTheSameResultAsPacked) {
  const Picture p = MakePicture(333, 250, 3, Scrambled);
  ReductionImage packed;
  ReductionImage padded;
  ASSERT_EQ(packed.Setup(kImageRgb, 333, 250, 0, 96, 96), kStatusOk);
  ASSERT_EQ(padded.Setup(kImageRgb, 333, 250, 0, 96, 96), kStatusOk);
  ASSERT_EQ(WriteBlock(packed, p, 0, 0, 333, 250, 333 * 3), kStatusOk);
  ASSERT_EQ(WriteBlock(padded, p, 0, 0, 333, 250, 333 * 3 + 13), kStatusOk);
  const std::vector<uint8_t> expected = ModelReduction(p, 96, 72);
  EXPECT_EQ(Reduced(packed), expected);
  EXPECT_EQ(Reduced(padded), expected);
}

// However the picture arrives (rows, bands, tiles in any order, or through a
// converted view that a decoder of another kind writes into), every reduced
// pixel averages the same box.
TEST(ReductionImageTest, WriteOrderDoesNotChangeTheAverages) {
  const Picture p = MakePicture(1000, 700, 3, Scrambled);
  const std::vector<uint8_t> expected = ModelReduction(p, 96, 67);

  ReductionImage rows;
  ASSERT_EQ(rows.Setup(kImageRgb, 1000, 700, 0, 96, 96), kStatusOk);
  ASSERT_EQ(rows.ReducedHeight(), 67);
  for (int y = 0; y < 700; ++y)
    ASSERT_EQ(WriteBlock(rows, p, 0, y, 1000, y + 1, 3000), kStatusOk);
  EXPECT_EQ(Reduced(rows), expected);

  ReductionImage tiles;  // bottom band first, tiles right to left
  ASSERT_EQ(tiles.Setup(kImageRgb, 1000, 700, 0, 96, 96), kStatusOk);
  for (int top = 640; top >= 0; top -= 64)
    for (int left = 960; left >= 0; left -= 96)
      ASSERT_EQ(WriteBlock(tiles, p, left, top, std::min(left + 96, 1000), std::min(top + 64, 700),
                           96 * 3 + 4),
                kStatusOk);
  EXPECT_EQ(Reduced(tiles), expected);

  auto source = imagetest::MakeImage(kImageRgb, 1000, 700, Scrambled);
  ASSERT_TRUE(source);
  ReductionImage copied;  // tile-sized bands of the copy routine
  ASSERT_EQ(copied.Setup(kImageRgb, 1000, 700, 0, 96, 96), kStatusOk);
  ASSERT_EQ(CopyImage(copied, *source, kFormatThreeChannels, false, nullptr, kScaleNearest),
            kStatusOk);
  EXPECT_EQ(Reduced(copied), expected);
}

TEST(ReductionImageTest, GreyPictureWrittenThroughAConvertedViewOfAnRgbReduction) {
  const Picture p = MakePicture(301, 201, 1, Scrambled);
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageRgb, 301, 201, 0, 160, 160), kStatusOk);
  ConvertedView view;
  ASSERT_EQ(view.Attach(image, kImageGrey, nullptr, kDitherDiffusion), kStatusOk);
  const ShortRect rect(0, 0, 301, 201);
  std::vector<uint8_t> rows(p.bytes);
  ASSERT_EQ(view.WriteRect(rows.data(), 301, rect, 0, 1, false), kStatusOk);
  const std::vector<uint8_t> grey = ModelReduction(p, 160, 106);
  const std::vector<uint8_t> out = Reduced(image);
  ASSERT_EQ(out.size(), grey.size() * 3);
  for (size_t i = 0; i < grey.size(); ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(out[i * 3 + c], grey[i]) << i;
}

TEST(ReductionImageTest, PixelsNoWriteReachedStayWhite) {
  const Picture p = MakePicture(640, 480, 3, [](int, int, int) { return uint8_t(0); });
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageRgb, 640, 480, 0, 160, 160), kStatusOk);
  EXPECT_EQ(Reduced(image), std::vector<uint8_t>(160 * 120 * 3, 0xFF));
  ASSERT_EQ(WriteBlock(image, p, 0, 0, 320, 240, 320 * 3), kStatusOk);
  const std::vector<uint8_t> out = Reduced(image);
  for (int j = 0; j < 120; ++j)
    for (int i = 0; i < 160; ++i)
      ASSERT_EQ(out[(size_t(j) * 160 + i) * 3], i < 80 && j < 60 ? 0 : 0xFF) << i << "," << j;
  // Later writes count too: the averages are made again.
  ASSERT_EQ(WriteBlock(image, p, 320, 240, 640, 480, 320 * 3), kStatusOk);
  EXPECT_EQ(Reduced(image)[(size_t(119) * 160 + 159) * 3], 0);
}

// A rectangle of the reduction that starts right of 0 copies its own pixels,
// rows the given bytes apart, and never reads past the reduced rows.
TEST(ReductionImageTest, CopyOutOfARectangleReadsInsideTheRows) {
  const Picture p = MakePicture(640, 480, 3, Gradient);
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageRgb, 640, 480, 0, 160, 160), kStatusOk);
  ASSERT_EQ(WriteBlock(image, p, 0, 0, 640, 480, 640 * 3), kStatusOk);
  const std::vector<uint8_t> all = Reduced(image);
  const ShortRect rects[] = {ShortRect(150, 0, 160, 3), ShortRect(1, 100, 2, 120),
                             ShortRect(20, 30, 90, 31)};
  for (const ShortRect& r : rects) {
    const int rowBytes = (r.right - r.left) * 3 + 5;
    std::vector<uint8_t> out(size_t(rowBytes) * (r.bottom - r.top), 0xA5);
    ASSERT_EQ(image.CopyOut(out.data(), rowBytes, r, kFormatThreeChannels, 1), kStatusOk);
    for (int y = r.top; y < r.bottom; ++y) {
      const uint8_t* row = &out[size_t(y - r.top) * rowBytes];
      for (int i = 0; i < (r.right - r.left) * 3; ++i)
        ASSERT_EQ(row[i], all[size_t(y) * 480 + r.left * 3 + i]) << r.left << "," << y;
      for (int i = (r.right - r.left) * 3; i < rowBytes; ++i)
        ASSERT_EQ(row[i], 0xA5);
    }
  }
}

TEST(ReductionImageTest, RefusesBadCopiesAndReads) {
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageGrey, 64, 48, 0, 16, 16), kStatusOk);
  std::vector<uint8_t> out(64 * 48);
  const ShortRect bad[] = {ShortRect(0, 0, 17, 12), ShortRect(-1, 0, 4, 4), ShortRect(0, 0, 16, 13),
                           ShortRect(3, 3, 3, 4)};
  for (const ShortRect& r : bad)
    EXPECT_EQ(image.CopyOut(out.data(), 64, r, 0, 1), kStatusBadArgument);
  EXPECT_EQ(image.CopyOut(out.data(), 15, ShortRect(0, 0, 16, 12), 0, 1), kStatusBadArgument);
  EXPECT_EQ(image.CopyOut(out.data(), 16, ShortRect(0, 0, 16, 12), kFormatThreeChannels, 1),
            kStatusBadArgument);
  EXPECT_EQ(image.WriteRect(out.data(), 192, ShortRect(0, 0, 64, 1), kFormatThreeChannels, 1, false),
            kStatusBadArgument);

  // The reduction is read only through CopyOut, and cannot be created.
  EXPECT_EQ(image.ReadRect(out.data(), 64, ShortRect(0, 0, 64, 48), 0, 1), kStatusImageError);
  EXPECT_EQ(image.Error(), Image::kErrorUnsupported);
  ReductionImage created;
  EXPECT_EQ(created.Create(kImageRgb, 10, 10, nullptr), kStatusImageError);
  EXPECT_EQ(created.Error(), Image::kErrorUnsupported);
}

TEST(ReductionImageTest, SetupAgainStartsAFreshReduction) {
  const Picture dark = MakePicture(64, 64, 1, [](int, int, int) { return uint8_t(10); });
  ReductionImage image;
  ASSERT_EQ(image.Setup(kImageGrey, 64, 64, 0, 8, 8), kStatusOk);
  ASSERT_EQ(WriteBlock(image, dark, 0, 0, 64, 64, 64), kStatusOk);
  EXPECT_EQ(Reduced(image), std::vector<uint8_t>(64, 10));
  ASSERT_EQ(image.Setup(kImageGrey, 64, 64, 0, 8, 8), kStatusOk);
  EXPECT_EQ(Reduced(image), std::vector<uint8_t>(64, 0xFF));
  image.Release();
  uint8_t byte = 0;
  EXPECT_EQ(image.WriteRect(&byte, 1, ShortRect(0, 0, 1, 1), 0, 1, false), kStatusImageError);
}

}  // namespace

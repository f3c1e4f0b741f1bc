/*
 * Checks a view that shows a source image at another size and scales pixels as they are read.
 * AttachScaled fixes the source, the size and the method; reading the view then maps the wanted
 * rectangle to source pixels, reads those and mixes or picks them. Results are compared with small
 * written-out rows, with a plain version of the bilinear formula, and with what CopyImage
 * produces. A source that logs its reads shows how much of it is touched.
 */
#include "imagecore/image/ScaledView.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagecore/image/CopyImage.h"
#include "imagecore/ImageTestImages.h"

using imagetest::Distinct;
using imagetest::MakeImage;
using imagetest::MaskedImage;
using imagetest::ReadAll;

namespace {

// The view lives only for this call, and the returned bytes are a copy. With format 0 the pixels
// come in the view's own format.
std::vector<uint8_t> Scaled(Image& source, int width, int height, int32_t method,
                            PixelFormat format = 0) {
  ScaledView view;
  EXPECT_EQ(view.AttachScaled(source, int16_t(width), int16_t(height), method), kStatusOk);
  return ReadAll(view, format);
}

struct RowCase {
  const char* name;
  std::vector<uint8_t> source;
  int width;
  int32_t method;
  std::vector<uint8_t> expected;
};

TEST(ScaledView, RowsScaleByTheTable) {
  // A target pixel i starts from source position i * source / target, with no half-pixel shift, so
  // halving a row picks pixels 0 and 2 unmixed even in bilinear mode. For 3 to 4 the positions are
  // 0, 0.75, 1.5 and 2.25; the second gives (32 * 0 + 96 * 100) >> 7 = 75, and the last has no
  // right neighbour, so 200 repeats.
  const RowCase cases[] = {
      {"4 to 2 nearest", {10, 20, 30, 40}, 2, kScaleNearest, {10, 30}},
      {"4 to 2 bilinear", {10, 20, 30, 40}, 2, kScaleBilinear, {10, 30}},
      {"2 to 4 nearest", {10, 50}, 4, kScaleNearest, {10, 10, 50, 50}},
      // Weights 128, 64, 128, 64; the last pixel repeats the edge.
      {"2 to 4 bilinear", {10, 50}, 4, kScaleBilinear, {10, 30, 50, 50}},
      {"3 to 4 bilinear", {0, 100, 200}, 4, kScaleBilinear, {0, 75, 150, 200}},
      {"same size", {1, 2, 3}, 3, kScaleBilinear, {1, 2, 3}},
  };
  for (const RowCase& c : cases) {
    const int n = int(c.source.size());
    auto source = MakeImage(kImageGrey, n, 1, [&](int x, int, int) { return c.source[x]; });
    EXPECT_EQ(Scaled(*source, c.width, 1, c.method), c.expected) << c.name;
    // The same along a column.
    auto column = MakeImage(kImageGrey, 1, n, [&](int, int y, int) { return c.source[y]; });
    EXPECT_EQ(Scaled(*column, 1, c.width, c.method), c.expected) << c.name << " (column)";
  }
}

TEST(BilinearScaler, IndexesAndWeights) {
  // The target size comes first, then the source size. A weight is the share of the left source
  // pixel in 128ths, so 128 means that pixel alone.
  auto up = BilinearScaler::Make(4, 1, 2, 1);
  ASSERT_NE(up, nullptr);
  int32_t x0, width, y0, height;
  const uint8_t upWeights[] = {128, 64, 128, 64};
  const int32_t upFirst[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(up->WeightX(i), upWeights[i]) << i;
    up->MapRect(x0, width, y0, height, i, 1, 0, 1);
    EXPECT_EQ(x0, upFirst[i]);
    // The width is 2 even for the last targets, where the range starts at column 1 of a two-column
    // source. MapRect doesn't cut at the edge, so its caller has to before reading.
    EXPECT_EQ(width, 2);
  }
  auto down = BilinearScaler::Make(2, 1, 4, 1);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->WeightX(0), 128);
  EXPECT_EQ(down->WeightX(1), 128);
  // Two targets start at columns 0 and 2, and the second needs its neighbour too, which gives
  // columns 0 to 3. The height is 2 by the same rule, although the source has one row.
  down->MapRect(x0, width, y0, height, 0, 2, 0, 1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
}

// The bilinear formula, written out for one target pixel, edges repeated.
uint8_t Bilinear(Image& source, const std::vector<uint8_t>& pixels, int tw, int th, int i, int j,
                 int c) {
  const int64_t sw = source.Width();
  const int64_t sh = source.Height();
  const int n = ChannelCount(source.Format());
  const int64_t sx = i * sw / tw;
  const int64_t sy = j * sh / th;
  // The fraction of the position in 128ths, taken from the left pixel's full share. For i = 1,
  // three source and four target columns, sx is 0 and 128 * 3 / 4 = 96, so wx is 32.
  const int64_t wx = 128 - (128 * i * sw / tw - 128 * sx);
  const int64_t wy = 128 - (128 * j * sh / th - 128 * sy);
  auto p = [&](int64_t x, int64_t y) {
    // Coordinates past the right or bottom edge fall back to the last column or row.
    return int64_t{pixels[(std::min(y, sh - 1) * sw + std::min(x, sw - 1)) * n + c]};
  };
  // Rows are mixed first and each result is cut to a whole number before the two are mixed
  // vertically. Doing it in another order, or with a single shift at the end, could differ by one
  // from the view.
  const int64_t top = (wx * p(sx, sy) + (128 - wx) * p(sx + 1, sy)) >> 7;
  const int64_t bottom = (wx * p(sx, sy + 1) + (128 - wx) * p(sx + 1, sy + 1)) >> 7;
  return uint8_t((wy * top + (128 - wy) * bottom) >> 7);
}

TEST(ScaledView, BilinearCopiesFollowTheFormulaAcrossBands) {
  struct Size {
    int width;
    int height;
  };
  for (ImageType type : {kImageGrey, kImageRgb, kImageFourChannel})
    for (Size to : {Size{301, 150}, Size{53, 29}, Size{140, 7}}) {
      auto source = MakeImage(type, 137, 61, [](int x, int y, int c) {
        return uint8_t((x * x + 3 * y * y + 50 * c) % 251);
      });
      const std::vector<uint8_t> pixels = ReadAll(*source);
      GlobalMemoryImage destination;
      ASSERT_EQ(destination.Create(type, int16_t(to.width), int16_t(to.height), nullptr),
                kStatusOk);
      // CopyImage gets no size, so the scale follows from the destination's, which must therefore
      // be created first.
      ASSERT_EQ(CopyImage(destination, *source, 0, false, nullptr, kScaleBilinear), kStatusOk);
      const std::vector<uint8_t> got = ReadAll(destination);
      // Read whole, the view scales rows wider than its working chunks.
      EXPECT_EQ(Scaled(*source, to.width, to.height, kScaleBilinear), got);
      const int n = ChannelCount(source->Format());
      int wrong = 0;
      for (int j = 0; j < to.height; ++j)
        for (int i = 0; i < to.width; ++i)
          for (int c = 0; c < n; ++c)
            wrong += got[(j * to.width + i) * n + c] !=
                     Bilinear(*source, pixels, to.width, to.height, i, j, c);
      EXPECT_EQ(wrong, 0) << type << " to " << to.width << "x" << to.height;
    }
}

TEST(ScaledView, MaskAndColourScaleTogether) {
  MaskedImage source(kImageGrey, 2, 1);
  source.Pixel(0, 0) = 0;
  source.Pixel(1, 0) = 100;
  source.Mask(0, 0) = 200;
  source.Mask(1, 0) = 0;
  // The mask byte comes before the colour in each pixel. The second pixel has weight 64, giving
  // mask 100 and colour 50. Colour isn't weighted by the mask, or that 50 would be 0, since the
  // pixel with colour 100 has mask 0.
  EXPECT_EQ(Scaled(source, 4, 1, kScaleBilinear, kFormatMask | kFormatOneChannel),
            (std::vector<uint8_t>{200, 0, 100, 50, 0, 100, 0, 100}));
}

TEST(ScaledView, IndexesAndBitsAreNeverMixed) {
  Palette palette(4);
  auto indexes = MakeImage(
      kImagePalette, 2, 1, [](int x, int, int) { return x ? 3 : 1; }, &palette);
  // Mixing indexes 1 and 3 would give 2, an unrelated palette entry, so the view picks the nearest
  // pixel although bilinear was asked for.
  EXPECT_EQ(Scaled(*indexes, 4, 1, kScaleBilinear), (std::vector<uint8_t>{1, 1, 3, 3}));

  auto bits = MakeImage(kImageBilevel, 8, 2, [](int x, int y, int) { return (x + y) % 3 == 0; });
  ScaledView view;
  ASSERT_EQ(view.AttachScaled(*bits, 4, 1, kScaleBilinear), kStatusOk);
  EXPECT_EQ(view.Type(), kImageBilevel);
  // Columns 0, 2, 4, 6 of row 0: set, clear, clear, set.
  EXPECT_EQ(ReadAll(view), std::vector<uint8_t>{0x90});
}

// Logs the rectangles read from it.
class RecordingImage : public GlobalMemoryImage {
 public:
  ImageStatus ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override {
    // The rectangle is logged before the read, in call order, and the log grows until a test
    // clears it.
    reads.push_back(rect);
    return GlobalMemoryImage::ReadRect(buffer, stride, rect, format, flag);
  }
  std::vector<ShortRect> reads;
};

TEST(ScaledView, OneViewPixelReadsTheSourcePixelsItNeeds) {
  struct Case {
    int sourceSize;
    int viewSize;
    int pixel;
    ShortRect read;
  };
  // View pixel 1 of 4 over 8 source pixels starts at 2 and also reads its neighbour 3, giving the
  // range 2 to 4, even though the neighbour has no weight there.
  const Case cases[] = {
      {8, 4, 1, {2, 2, 4, 4}},
      {8, 4, 3, {6, 6, 8, 8}},
      {2, 4, 1, {0, 0, 2, 2}},
      {2, 4, 3, {1, 1, 2, 2}},  // nothing past the source's edge
  };
  for (const Case& c : cases) {
    RecordingImage source;
    ASSERT_EQ(source.Create(kImageGrey, int16_t(c.sourceSize), int16_t(c.sourceSize), nullptr),
              kStatusOk);
    ScaledView view;
    ASSERT_EQ(view.AttachScaled(source, int16_t(c.viewSize), int16_t(c.viewSize), kScaleBilinear),
              kStatusOk);
    uint8_t pixel = 0;
    const int16_t p = int16_t(c.pixel);
    ASSERT_EQ(view.ReadRect(&pixel, 1, ShortRect(p, p, p + 1, p + 1), 0, 1), kStatusOk);
    // A single source read must supply both rows and both columns.
    ASSERT_EQ(source.reads.size(), 1u);
    EXPECT_TRUE(source.reads[0] == c.read)
        << c.sourceSize << " to " << c.viewSize << " pixel " << c.pixel;
  }
}

TEST(ScaledView, LargeReductionsReadOnlyTheRowsTheyUse) {
  RecordingImage source;
  ASSERT_EQ(source.Create(kImageGrey, 100, 100, nullptr), kStatusOk);
  ScaledView view;
  ASSERT_EQ(view.AttachScaled(source, 4, 4, kScaleBilinear), kStatusOk);
  ReadAll(view);
  // The four view rows start at source rows 0, 25, 50 and 75, and each needs the next row as well.
  // Columns end at 77 because the last view column uses 75 and 76.
  const ShortRect expected[] = {{0, 0, 77, 2}, {0, 25, 77, 27}, {0, 50, 77, 52}, {0, 75, 77, 77}};
  ASSERT_EQ(source.reads.size(), std::size(expected));
  for (size_t i = 0; i < source.reads.size(); ++i)
    EXPECT_TRUE(source.reads[i] == expected[i]) << i;

  ASSERT_EQ(view.AttachScaled(source, 4, 4, kScaleNearest), kStatusOk);
  // The log still holds the bilinear reads. Nearest needs one row each time, while the columns are
  // the same as before.
  source.reads.clear();
  ReadAll(view);
  ASSERT_EQ(source.reads.size(), 4u);
  EXPECT_TRUE(source.reads[3] == ShortRect(0, 75, 77, 76));
}

TEST(ScaledView, WritingIsRefused) {
  auto source = MakeImage(kImageGrey, 4, 4, Distinct(4));
  ScaledView view;
  ASSERT_EQ(view.AttachScaled(*source, 2, 2, kScaleBilinear), kStatusOk);
  std::vector<uint8_t> block(4, 0);
  EXPECT_EQ(view.WriteRect(block.data(), 2, view.Bounds(), 0, 1, false), kStatusImageError);
  EXPECT_EQ(view.Error(), Image::kErrorUnsupported);
  // The source is compared with a freshly made copy to show that the refused write left it
  // unchanged.
  EXPECT_EQ(ReadAll(*source), ReadAll(*MakeImage(kImageGrey, 4, 4, Distinct(4))));
  EXPECT_EQ(view.AttachScaled(*source, 0, 2, kScaleBilinear), kStatusBadArgument);
}

}  // namespace

/*
 * Checks how images clip, blend and fill rectangles, and which state and defaults the base image
 * keeps. Test pictures come from a pixel function or from an image with a mask byte per pixel; a
 * rectangle goes through ReadRect, WriteRect or a fill, and the resulting bytes are compared with
 * values worked out per pixel. Several rectangles stick out past the image on purpose: reads must
 * supply background there, writes must drop it. Nothing is shared between tests, so they can run
 * in any order.
 */
#include "imagecore/image/Image.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagecore/image/CropView.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/ImageTestImages.h"

using imagetest::Distinct;
using imagetest::MakeImage;
using imagetest::MaskedImage;
using imagetest::ReadAll;

namespace {

struct OutsideCase {
  ShortRect rect;
  PixelFormat format;
  uint8_t background;
};

TEST(ImageRead, RectangleOutsideTheImageReadsAsBackground) {
  MaskedImage image(kImageRgb, 4, 4);
  // The mask on its own reads as 0x00 outside the image, but as 0xFF when it is read together with
  // the colours. The first rectangles only touch the image's edge: right and bottom are exclusive,
  // so left = 4 or right = 0 leaves no pixel inside a 4 x 4 image.
  const OutsideCase cases[] = {
      {{4, 0, 6, 2}, kFormatThreeChannels, 0xFF},
      {{-3, -3, 0, 0}, kFormatThreeChannels, 0xFF},
      {{0, 4, 2, 9}, kFormatMask, 0x00},
      {{-5, 1, -1, 3}, kFormatMask | kFormatThreeChannels, 0xFF},
  };
  for (const OutsideCase& c : cases) {
    const int w = c.rect.right - c.rect.left;
    const int h = c.rect.bottom - c.rect.top;
    const int stride = w * ChannelCount(c.format);
    // 0x5A is neither background value, so a byte the read leaves alone fails the comparison. The
    // last case has 4 pixels of 4 channels: a stride of 16 and 32 bytes for its two rows.
    std::vector<uint8_t> buffer(size_t(stride) * h, 0x5A);
    EXPECT_EQ(image.ReadRect(buffer.data(), stride, c.rect, c.format, 1), kStatusOk);
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), c.background));
  }
}

TEST(ImageRead, PartlyOutsideRectanglePutsThePixelsWhereTheyBelong) {
  auto image = MakeImage(kImageRgb, 4, 4, Distinct(4));
  // Rows of 4 pixels; the image's (0,0)..(1,1) land in the lower-right quarter.
  std::vector<uint8_t> buffer(4 * 4 * 3, 0);
  // Format 0 stands for the image's own format here, three bytes a pixel, which makes a row of 4
  // pixels 12 bytes.
  ASSERT_EQ(image->ReadRect(buffer.data(), 12, ShortRect(-2, -2, 2, 2), 0, 1), kStatusOk);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) {
        // Buffer pixel (3,3) is image pixel (1,1): its first byte, at 3 x 12 + 3 x 3 = 45, must be
        // 10 x (1 x 4 + 1) + 0 + 1 = 51.
        const uint8_t expected = (x >= 2 && y >= 2) ? Distinct(4)(x - 2, y - 2, c) : uint8_t{0xFF};
        EXPECT_EQ(buffer[y * 12 + x * 3 + c], expected) << x << "," << y;
      }
}

// Bilevel rows reaching left of the image move by bits, not bytes.
TEST(ImageRead, BilevelReadLeftOfTheImageShiftsByBits) {
  auto image = MakeImage(kImageBilevel, 16, 1, [](int x, int, int) { return x % 3 == 0; });
  struct Case {
    int left;
    int right;
  };
  // The shifts are 3 bits, one whole byte, a byte plus 3 bits, and 1 bit. The last rectangle is 18
  // wide and also passes the right edge, so background is needed at both ends.
  for (const Case c : {Case{-3, 13}, Case{-8, 8}, Case{-11, 5}, Case{-1, 17}}) {
    const int width = c.right - c.left;
    // The row starts clear while background bits are expected set, so the read has to write the
    // outside bits too. Width 18 rounds up to 3 bytes; the loop below leaves the 6 spare bits
    // unchecked.
    std::vector<uint8_t> buffer((width + 7) / 8, 0x00);
    ASSERT_EQ(image->ReadRect(buffer.data(), int32_t(buffer.size()),
                              ShortRect(int16_t(c.left), 0, int16_t(c.right), 1), 0, 1),
              kStatusOk);
    for (int i = 0; i < width; ++i) {
      const int x = c.left + i;
      // With left = -3, bits 0 to 2 are background, bit 3 is x = 0 and set, and bit 4 is x = 1 and
      // clear.
      const bool expected = x < 0 || x >= 16 || x % 3 == 0;
      EXPECT_EQ(bool(buffer[i / 8] & (0x80 >> (i % 8))), expected) << c.left << " bit " << i;
    }
  }
}

TEST(ImageWrite, BilevelWriteLeftOfTheImageTakesTheBitsThatLandInside) {
  auto image = MakeImage(kImageBilevel, 16, 2, [](int, int, int) { return 1; });
  // Bits of the caller's row: a clear bit at every even position.
  std::vector<uint8_t> row = {0x55, 0x55};
  // The rectangle is 16 pixels wide, so the caller's stride is 2 bytes, and it covers row 1 only.
  // The first 5 caller bits fall left of the image and must be skipped.
  ASSERT_EQ(image->WriteRect(row.data(), 2, ShortRect(-5, 1, 11, 2), 0, 1, false), kStatusOk);
  const std::vector<uint8_t> pixels = ReadAll(*image);
  // Row 0 lies above the rectangle and keeps its set bits.
  EXPECT_EQ(pixels[0], 0xFF);
  EXPECT_EQ(pixels[1], 0xFF);
  // Image column x took caller bit x + 5: clear where x + 5 is even, for x < 11.
  for (int x = 0; x < 16; ++x) {
    // Row 1 starts at byte 2 and should come out as 0xAA, 0xBF: x = 0 takes caller bit 5 (set), x
    // = 1 takes bit 6 (clear), and x = 11 to 15 keep the ones they had.
    const bool expected = x >= 11 || (x + 5) % 2 == 1;
    EXPECT_EQ(bool(pixels[2 + x / 8] & (0x80 >> (x % 8))), expected) << x;
  }
}

// One blend of a single byte value: mask strength, the byte in the image, the byte written over
// it, and the result.
struct BlendCase {
  uint8_t mask;
  uint8_t present;
  uint8_t written;
  uint8_t expected;
};

TEST(ImageWrite, BlendMixesThroughTheMask) {
  // The results fit a weight of mask + mask / 128 out of 256. Mask 255 gives 256 and replaces the
  // pixel fully, 128 gives 129 against 127, and 254 gives (255 x 255) >> 8 = 254. Mask 1 keeps
  // weight 1, and 255 >> 8 is 0. The two middle cases come to 105 and 104, so swapping the
  // operands would show.
  const BlendCase cases[] = {{255, 10, 200, 200},
                             {0, 10, 200, 10},
                             {128, 10, 200, (129 * 200 + 127 * 10) >> 8},
                             {128, 200, 10, (129 * 10 + 127 * 200) >> 8},
                             {1, 0, 255, 0},
                             {254, 0, 255, 254}};
  for (const BlendCase& c : cases) {
    MaskedImage image(kImageRgb, 2, 1);
    for (int x = 0; x < 2; ++x) {
      image.Mask(x, 0) = c.mask;
      for (int ch = 0; ch < 3; ++ch)
        image.Pixel(x, 0, ch) = c.present;
    }
    std::vector<uint8_t> written(6, c.written);
    // The format names the colours only; the mask is taken from the image and is not part of the
    // caller's 6-byte row.
    ASSERT_EQ(image.WriteRect(written.data(), 6, image.Bounds(), kFormatThreeChannels, 1, true),
              kStatusOk);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(6, c.expected)) << int(c.mask);
    // WriteRect takes a non-const buffer, so this pins down that blending leaves the caller's
    // bytes as they were. The mask must survive as well.
    EXPECT_EQ(written, std::vector<uint8_t>(6, c.written));
    EXPECT_EQ(image.mask, std::vector<uint8_t>(2, c.mask));
  }
}

TEST(ImageWrite, BlendWithoutAMaskWritesThePixelsUnchanged) {
  MaskedImage image(kImageGrey, 3, 1);
  // The mask bytes are zero but switched off. If the blend still used them, the pixels would stay
  // 0 instead of becoming 7, 8, 9.
  image.hasMask = false;
  image.mask.assign(3, 0);
  std::vector<uint8_t> written = {7, 8, 9};
  ASSERT_EQ(image.WriteRect(written.data(), 3, image.Bounds(), kFormatOneChannel, 1, true),
            kStatusOk);
  EXPECT_EQ(image.pixels, written);

  // A memory image has no mask channel at all.
  auto memory = MakeImage(kImageGrey, 3, 1, Distinct(3));
  ASSERT_EQ(memory->WriteRect(written.data(), 3, memory->Bounds(), 0, 1, true), kStatusOk);
  EXPECT_EQ(ReadAll(*memory), written);
}

TEST(ImageWrite, BlendedIndexesMixTheirColours) {
  // The grey sits at index 2 so that mixing colours and mixing index numbers differ: (129 x 1 +
  // 127 x 0) >> 8 would give index 0, black.
  Palette palette(3);
  palette.SetEntry(0, {0, 0, 0});
  palette.SetEntry(1, {255, 255, 255});
  palette.SetEntry(2, {128, 128, 128});
  MaskedImage image(kImagePalette, 3, 1);
  image.SetPalette(palette);
  image.mask = {255, 0, 128};
  std::vector<uint8_t> white(3, 1);
  ASSERT_EQ(image.WriteRect(white.data(), 3, image.Bounds(), kFormatOneChannel, 1, true),
            kStatusOk);
  // All white, kept black, and (129 x 255 + 127 x 0) >> 8 = 128: the grey entry.
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 0, 2}));
  // The lookup and mixing must not write the resulting indexes back into the caller's row.
  EXPECT_EQ(white, std::vector<uint8_t>(3, 1));
}

// Records the rectangles written to it.
class RecordingImage : public Image {
 public:
  // Sets the inherited fields directly instead of calling Create, since no pixels are needed. At
  // 300 x 300 the filled rectangle lies well inside, so the tiles recorded are not shaped by
  // clipping.
  RecordingImage() {
    type_ = kImageGrey;
    width_ = 300;
    height_ = 300;
    format_ = kFormatOneChannel;
  }
  ImageStatus WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int, bool) override {
    rects.push_back(rect);
    strides.push_back(stride);
    // One byte is enough because a value fill repeats it; it is copied out, so the record does not
    // depend on the fill's buffer after the call.
    values.push_back(buffer[0]);
    formats.push_back(format);
    return kStatusOk;
  }
  std::vector<ShortRect> rects;
  std::vector<int32_t> strides;
  std::vector<uint8_t> values;
  std::vector<PixelFormat> formats;
};

TEST(ImageFill, FillIsWrittenTileByTileBandByBand) {
  RecordingImage image;
  ASSERT_EQ(image.FillRectValue(0x33, ShortRect(10, 20, 140, 90), kFormatOneChannel, false),
            kStatusOk);
  // Tiles are 64 x 64 counted from the rectangle's own corner. Across, 10 + 64 = 74 and 74 + 64 =
  // 138 leave a tile 2 wide; down, 20 + 64 = 84 leaves a band 6 high. The order is left to right,
  // then the next band.
  const ShortRect expected[] = {{10, 20, 74, 84}, {74, 20, 138, 84}, {138, 20, 140, 84},
                                {10, 84, 74, 90}, {74, 84, 138, 90}, {138, 84, 140, 90}};
  ASSERT_EQ(image.rects.size(), std::size(expected));
  for (size_t i = 0; i < image.rects.size(); ++i) {
    EXPECT_TRUE(image.rects[i] == expected[i]) << i;
    // The stride stays at a full tile's 64 bytes even for the tile that is only 2 pixels wide.
    EXPECT_EQ(image.strides[i], 64);
    EXPECT_EQ(image.values[i], 0x33);
  }
}

TEST(ImageFill, ColourFillsByFormat) {
  const uint8_t rgb[3] = {10, 20, 30};
  auto image = MakeImage(kImageRgb, 5, 3, Distinct(5));
  // The rectangle runs past the 5 x 3 image; the fill is cut to the image and still answers
  // kStatusOk. Row 0 and column 0 must keep their old bytes.
  ASSERT_EQ(image->FillRectColor(rgb, ShortRect(1, 1, 9, 9), 0, false), kStatusOk);
  const std::vector<uint8_t> pixels = ReadAll(*image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pixels[(y * 5 + x) * 3 + c], (x >= 1 && y >= 1) ? rgb[c] : Distinct(5)(x, y, c));

  // One channel takes the red byte; four channels cannot be filled from three.
  auto grey = MakeImage(kImageGrey, 2, 2, Distinct(2));
  ASSERT_EQ(grey->FillRectColor(rgb, grey->Bounds(), 0, false), kStatusOk);
  EXPECT_EQ(ReadAll(*grey), std::vector<uint8_t>(4, 10));
  auto four = MakeImage(kImageFourChannel, 2, 2, Distinct(2));
  // Taken before the call to show that a refused fill changes no pixel.
  const std::vector<uint8_t> before = ReadAll(*four);
  EXPECT_EQ(four->FillRectColor(rgb, four->Bounds(), 0, false), kStatusBadArgument);
  EXPECT_EQ(ReadAll(*four), before);
}

TEST(ImageFill, PaletteFillsUseIndexesAndNearestColours) {
  Palette palette(3);
  palette.SetEntry(0, {0, 0, 0});
  palette.SetEntry(1, {250, 0, 0});
  palette.SetEntry(2, {0, 0, 250});
  auto image = MakeImage(
      kImagePalette, 4, 2, [](int, int, int) { return 0; }, &palette);
  // The value is a palette index here, not a grey level.
  ASSERT_EQ(image->FillRectValue(2, ShortRect(0, 0, 2, 2), 0, false), kStatusOk);
  const uint8_t reddish[3] = {200, 30, 20};
  // Entry 1 is nearest: it differs by 50, 30 and 20, while black differs by 200, 30 and 20. Only
  // the top row is covered, so the last two pixels below stay at index 0.
  ASSERT_EQ(image->FillRectColor(reddish, ShortRect(2, 0, 4, 1), 0, false), kStatusOk);
  EXPECT_EQ(ReadAll(*image), (std::vector<uint8_t>{2, 2, 1, 1, 2, 2, 0, 0}));
  // With 3 entries the highest index is 2, so 3 is the first value refused.
  EXPECT_EQ(image->FillRectValue(3, image->Bounds(), 0, false), kStatusBadArgument);
}

TEST(ImageBase, CreateOfTheBaseRecordsError3) {
  Image image;
  // The base class has no storage to create: it keeps the type and records the error, but the
  // width stays 0.
  EXPECT_EQ(image.Create(kImageRgb, 10, 10, nullptr), kStatusImageError);
  EXPECT_EQ(image.Error(), Image::kErrorUnsupported);
  EXPECT_EQ(image.Type(), kImageRgb);
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Resolution(), 75);
  std::vector<uint8_t> buffer(3);
  // Reading rows from the base fails too, even with a usable buffer and rectangle.
  EXPECT_EQ(image.ReadRows(buffer.data(), 3, ShortRect(0, 0, 1, 1), kFormatThreeChannels, 1),
            kStatusImageError);
}

// An image size, the box to fit it into, and the centred rectangle expected.
struct AspectCase {
  int width;
  int height;
  ShortRect box;
  ShortRect fitted;
};

TEST(ImageBase, FitRectToAspectCentresTheImageShape) {
  // In the first case the width is the limit: 100 x 100 / 200 = 50 high, with (100 - 50) / 2 = 25
  // above and below. In the third the height is: 10 x 4 = 40 wide, and 10 + (100 - 40) / 2 = 40 is
  // the left edge, which also shows that the box's own origin is added.
  const AspectCase cases[] = {
      {200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {100, 200, {0, 0, 100, 100}, {25, 0, 75, 100}},
      {400, 100, {10, 10, 110, 20}, {40, 10, 80, 20}},  // wide box, wider image: height bound
      {100, 400, {0, 0, 20, 100}, {0, 10, 20, 90}},     // tall box, taller image: width bound
      {50, 50, {0, 0, 100, 60}, {20, 0, 80, 60}},
  };
  for (const AspectCase& c : cases) {
    auto image = MakeImage(kImageGrey, c.width, c.height, Distinct(1));
    ShortRect r = c.box;
    // The box is replaced in place, hence the copy. Only the image's width and height matter here,
    // not its pixels.
    image->FitRectToAspect(r);
    EXPECT_TRUE(r == c.fitted) << c.width << "x" << c.height << ": " << r.left << "," << r.top
                               << "," << r.right << "," << r.bottom;
  }
}

// Gives fixed mask answers that the base would not give by itself. The one point inside, (1,2), is
// not symmetric, so swapped coordinates are noticed.
class MaskStateImage : public MaskedImage {
 public:
  MaskStateImage() : MaskedImage(kImageGrey, 4, 4) {}
  bool IsMaskBoundsValid() const override { return true; }
  bool IsPointInMask(int16_t x, int16_t y) const override { return x == 1 && y == 2; }
};

TEST(ImageBase, MaskStateComesFromTheDelegate) {
  MaskStateImage source;
  CropView view;
  ASSERT_EQ(view.Attach(source, ShortRect(0, 0, 2, 2)), kStatusOk);
  EXPECT_TRUE(view.IsMaskBoundsValid());
  EXPECT_TRUE(view.HasMask());
  // y = 2 is below the 2 x 2 view, yet the answer is true: the question goes to the source without
  // being clipped to the view.
  EXPECT_TRUE(view.IsPointInMask(1, 2));
  EXPECT_FALSE(view.IsPointInMask(2, 1));
  // Once released, the view has no source to ask and falls back on its own answers: no valid mask
  // bounds, and its full bounds as the mask's.
  view.Release();
  EXPECT_FALSE(view.IsMaskBoundsValid());
  ShortRect bounds;
  view.GetMaskBounds(bounds);
  EXPECT_TRUE(bounds == view.Bounds());
}

TEST(ImageBase, CopyFromMakesTheSamePicture) {
  Palette palette(2);
  palette.SetEntry(1, {9, 8, 7});
  auto source = MakeImage(
      kImagePalette, 5, 4, [](int x, int y, int) { return (x + y) % 2; }, &palette);
  // Differs from the 75 a plain image starts with, so the copy can only show 300 by taking it
  // over.
  source->SetResolution(300);
  GlobalMemoryImage copy;
  ASSERT_EQ(copy.CopyFrom(*source, nullptr), kStatusOk);
  EXPECT_EQ(copy.Type(), kImagePalette);
  EXPECT_EQ(copy.Resolution(), 300);
  ASSERT_NE(copy.GetPalette(), nullptr);
  EXPECT_TRUE(*copy.GetPalette() == palette);
  EXPECT_EQ(ReadAll(copy), ReadAll(*source));
}

}  // namespace

/*
 * Checks two views that sit in front of a source image: one converts its pixels to another image
 * type, the other runs a filter over them as they are read. Each test builds a small image,
 * attaches a view and compares the bytes the view delivers with bytes worked out by hand or
 * computed from the source. Writes through the converting view are checked in the source itself. A
 * view can be attached again to another source or type, and a refused attach reports its status.
 */
#include "imagecore/image/ConvertedView.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagecore/image/FilterView.h"
#include "imagecore/ImageTestImages.h"

using imagetest::Distinct;
using imagetest::MakeImage;
using imagetest::MaskedImage;
using imagetest::ReadAll;

namespace {

// The colours lie far apart, so a small change to one entry cannot make another entry the nearest.
Palette ThreeColours() {
  Palette palette(3);
  palette.SetEntry(0, {0, 0, 0});
  palette.SetEntry(1, {200, 10, 10});
  palette.SetEntry(2, {10, 10, 200});
  return palette;
}

TEST(ConvertedView, TheSourcesOwnPaletteNeedsNoConversion) {
  const Palette palette = ThreeColours();
  auto source = MakeImage(
      kImagePalette, 5, 2, [](int x, int y, int) { return (x + y) % 3; }, &palette);
  ConvertedView view;
  // Equal palettes mean that the indexes can pass through as they are, even though a dither is
  // asked for.
  ASSERT_EQ(view.Attach(*source, kImagePalette, &palette, kDitherOrdered), kStatusOk);
  EXPECT_FALSE(view.Converts());
  EXPECT_EQ(ReadAll(view), ReadAll(*source));

  Palette other = ThreeColours();
  // One step in one channel (200 to 201) is enough to make the palettes differ and switch
  // conversion on. The nearest entry for each colour is still the one at the same index.
  other.SetEntry(2, {10, 10, 201});
  ASSERT_EQ(view.Attach(*source, kImagePalette, &other, kDitherNone), kStatusOk);
  EXPECT_TRUE(view.Converts());
  EXPECT_EQ(ReadAll(view), ReadAll(*source));  // nearest colours: the same indexes
}

struct FormatCase {
  ImageType source;
  ImageType view;
  PixelFormat format;
};

TEST(ConvertedView, ChannelsFollowTheViewsType) {
  const FormatCase cases[] = {
      {kImageRgb, kImageGrey, kFormatMask | kFormatOneChannel},
      {kImageGrey, kImageRgb, kFormatMask | kFormatThreeChannels},
      {kImageGrey, kImageYcbcr, kFormatMask | kFormatThreeChannels},
      {kImageRgb, kImageFourChannel, kFormatMask | kFormatFourChannels},
      {kImageRgb, kImageBilevel, kFormatMask | kFormatOneChannel},
  };
  // The source has a mask, so each view offers one too. The number of channels comes from the
  // view's type alone: a grey source seen as RGB has three.
  for (const FormatCase& c : cases) {
    MaskedImage source(c.source, 2, 2);
    ConvertedView view;
    ASSERT_EQ(view.Attach(source, c.view, nullptr, kDitherNone), kStatusOk);
    EXPECT_EQ(view.Type(), c.view);
    EXPECT_EQ(view.Format(), c.format) << c.view;
  }
}

TEST(ConvertedView, YcbcrViewsDeliverThreeChannels) {
  auto source = MakeImage(kImageGrey, 3, 1, [](int x, int, int) { return uint8_t(100 * x); });
  ConvertedView view;
  ASSERT_EQ(view.Attach(*source, kImageYcbcr, nullptr, kDitherNone), kStatusOk);
  // Grey becomes the first channel unchanged, and the two colour channels stay at their neutral
  // value: 100 gives 100, 128, 128.
  EXPECT_EQ(ReadAll(view), (std::vector<uint8_t>{0, 128, 128, 100, 128, 128, 200, 128, 128}));
}

TEST(ConvertedView, MaskComesFirstInCombinedReads) {
  MaskedImage source(kImageGrey, 2, 1);
  source.Pixel(0, 0) = 40;
  source.Pixel(1, 0) = 90;
  source.Mask(0, 0) = 0;
  source.Mask(1, 0) = 128;
  ConvertedView view;
  ASSERT_EQ(view.Attach(source, kImageRgb, nullptr, kDitherNone), kStatusOk);
  // Each pixel takes four bytes, the mask and then the colour: grey 90 with mask 128 reads as 128,
  // 90, 90, 90.
  EXPECT_EQ(ReadAll(view, kFormatMask | kFormatThreeChannels),
            (std::vector<uint8_t>{0, 40, 40, 40, 128, 90, 90, 90}));

  // And written back the same way.
  std::vector<uint8_t> pixels = {255, 10, 10, 10, 7, 30, 30, 30};
  // The stride of 8 is two pixels of four bytes. The write splits them again: the second pixel
  // puts 7 in the mask and 30 in the grey channel.
  ASSERT_EQ(
      view.WriteRect(pixels.data(), 8, view.Bounds(), kFormatMask | kFormatThreeChannels, 1, false),
      kStatusOk);
  EXPECT_EQ(source.pixels, (std::vector<uint8_t>{10, 30}));
  EXPECT_EQ(source.mask, (std::vector<uint8_t>{255, 7}));
}

TEST(ConvertedView, MaskCrossesBetweenBitsAndBytes) {
  MaskedImage source(kImageGrey, 10, 1);
  ConvertedView view;
  ASSERT_EQ(view.Attach(source, kImageBilevel, nullptr, kDitherNone), kStatusOk);
  // A bilevel view packs its mask too, one bit per pixel with the leftmost pixel in the highest
  // bit. 0xA5 is 10100101, which gives 255, 0, 255, 0, 0, 255, 0, 255; the top two bits of 0xC0
  // are pixels 8 and 9.
  std::vector<uint8_t> bits = {0xA5, 0xC0};
  ASSERT_EQ(view.WriteRect(bits.data(), 2, view.Bounds(), kFormatMask, 1, false), kStatusOk);
  EXPECT_EQ(source.mask, (std::vector<uint8_t>{255, 0, 255, 0, 0, 255, 0, 255, 255, 255}));
  std::vector<uint8_t> back(2, 0);
  ASSERT_EQ(view.ReadRect(back.data(), 2, view.Bounds(), kFormatMask, 1), kStatusOk);
  EXPECT_EQ(back[0], 0xA5);
  // Only two of the ten pixels fall in this byte, so the six bits after them are left out of the
  // comparison.
  EXPECT_EQ(back[1] & 0xC0, 0xC0);
}

TEST(ConvertedView, WritesConvertBack) {
  auto source = MakeImage(kImageGrey, 2, 1, Distinct(2));
  ConvertedView view;
  ASSERT_EQ(view.Attach(*source, kImageRgb, nullptr, kDitherNone), kStatusOk);
  std::vector<uint8_t> rgb = {255, 0, 0, 0, 0, 255};
  ASSERT_EQ(view.WriteRect(rgb.data(), 6, view.Bounds(), 0, 1, false), kStatusOk);
  // Pure red is stored as grey 76 and pure blue as 28, because the channels are weighted
  // differently.
  EXPECT_EQ(ReadAll(*source), (std::vector<uint8_t>{76, 28}));
  // The caller's buffer must come through the write unchanged, so the conversion may not happen in
  // place.
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
}

TEST(ConvertedView, RefusalsAndErrors) {
  auto source = MakeImage(kImageRgb, 2, 2, Distinct(2));
  ConvertedView view;
  // A palette view cannot be made without a palette. The status says only that the image failed;
  // Error() holds the cause.
  EXPECT_EQ(view.Attach(*source, kImagePalette, nullptr, kDitherNone), kStatusImageError);
  EXPECT_EQ(view.Error(), Image::kErrorNoMemory);
  EXPECT_EQ(view.Attach(*source, ImageType(6), nullptr, kDitherNone), kStatusWrongType);
  // After a refused attach no delegate may remain that a later read could use.
  EXPECT_EQ(view.Delegate(), nullptr);
  ASSERT_EQ(view.Attach(*source, kImageGrey, nullptr, kDitherNone), kStatusOk);
  std::vector<uint8_t> buffer(12, 0);
  // The grey view has no three-channel format to give. Format 0 asks for the view's own, so the
  // same rectangle then reads with two bytes per row.
  EXPECT_EQ(view.ReadRect(buffer.data(), 6, view.Bounds(), kFormatThreeChannels, 1),
            kStatusBadArgument);
  EXPECT_EQ(view.ReadRect(buffer.data(), 2, view.Bounds(), 0, 1), kStatusOk);
}

// Writes each target pixel from the centre of its neighbourhood, optionally
// inverted, and keeps what it was given.
class CentreFilter : public ImageFilter {
 public:
  explicit CentreFilter(int16_t kernel, bool invert = false) : kernel_(kernel), invert_(invert) {}
  int16_t KernelSize() override { return kernel_; }
  // The two entry points differ only in bytes per pixel, which pixelBytes records, so a test can
  // tell which one the view chose.
  int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                    int32_t targetStride, int32_t sourceStride) override {
    return Filter(3, target, source, columns, rows, targetStride, sourceStride);
  }
  int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                     int32_t targetStride, int32_t sourceStride) override {
    return Filter(1, target, source, columns, rows, targetStride, sourceStride);
  }

  int fail = 0;
  int calls = 0;
  int pixelBytes = 0;
  std::vector<uint8_t> given;  // the last source block, packed
  int givenWidth = 0;

 private:
  // The source points at the corner of the enlarged block, the target at the first pixel to fill.
  // Kernel 3 adds one pixel on each side, so 10 x 10 targets come with a 12 x 12 source and target
  // (0, 0) is taken from source (1, 1).
  int Filter(int n, uint8_t* target, const uint8_t* source, int columns, int rows,
             int32_t targetStride, int32_t sourceStride) {
    ++calls;
    pixelBytes = n;
    const int grow = kernel_ / 2;
    givenWidth = columns + 2 * grow;
    given.clear();
    // Copies row by row without the stride's padding, so that given can be indexed by givenWidth
    // alone.
    for (int y = 0; y < rows + 2 * grow; ++y)
      given.insert(given.end(), source + y * sourceStride,
                   source + y * sourceStride + givenWidth * n);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns * n; ++x) {
        const uint8_t v = source[(y + grow) * sourceStride + grow * n + x];
        target[y * targetStride + x] = invert_ ? uint8_t(255 - v) : v;
      }
    // The result is returned after the target has been filled, so a non-zero fail tests how the
    // view treats the answer, not missing pixels.
    return fail;
  }
  int16_t kernel_;
  bool invert_;
};

TEST(FilterView, TheFilterGetsTheNeighbourhoodWithWhiteOutside) {
  auto source =
      MakeImage(kImageGrey, 16, 16, [](int x, int y, int) { return uint8_t(x + 16 * y); });
  CentreFilter filter(3);
  FilterView view;
  ASSERT_EQ(view.Attach(*source, filter), kStatusOk);
  std::vector<uint8_t> block(100, 0);
  // The rectangle starts at the image's corner and ends inside it. The added row above and column
  // to the left are therefore outside and white, while those below and to the right are real
  // pixels.
  ASSERT_EQ(view.ReadRect(block.data(), 10, ShortRect(0, 0, 10, 10), 0, 1), kStatusOk);
  ASSERT_EQ(filter.givenWidth, 12);
  ASSERT_EQ(filter.given.size(), 144u);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool outside = x == 0 || y == 0;
      // Block position (1, 1) is image pixel (0, 0), hence the shift by one. In a 16 x 16 image x
      // + 16 * y gives each pixel its own value, so a wrong offset shows.
      EXPECT_EQ(filter.given[y * 12 + x], outside ? 255 : uint8_t((x - 1) + 16 * (y - 1)))
          << x << "," << y;
    }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(block[y * 10 + x], uint8_t(x + 16 * y));
}

TEST(FilterView, OtherTypesAreFilteredAsGreyOrRgbAndBroughtBack) {
  const Palette palette = ThreeColours();
  auto indexes = MakeImage(
      kImagePalette, 6, 3, [](int x, int, int) { return x % 3; }, &palette);
  CentreFilter identity(5);
  FilterView view;
  ASSERT_EQ(view.Attach(*indexes, identity), kStatusOk);
  EXPECT_EQ(ReadAll(view), ReadAll(*indexes));
  // Indexes cannot be filtered as numbers, so the filter sees three-byte colours, and the result
  // is matched to the palette again.
  EXPECT_EQ(identity.pixelBytes, 3);

  auto bits = MakeImage(kImageBilevel, 12, 2, [](int x, int y, int) { return (x + y) % 4 == 0; });
  CentreFilter invert(3, true);
  ASSERT_EQ(view.Attach(*bits, invert), kStatusOk);
  std::vector<uint8_t> expected = ReadAll(*bits);
  // Twelve pixels take two bytes per row, and the second byte holds only four of them. Inverting
  // must not reach the unused low bits, which are expected as 0.
  for (size_t i = 0; i < expected.size(); i += 2) {
    expected[i] = uint8_t(~expected[i]);
    expected[i + 1] = uint8_t(~expected[i + 1] & 0xF0);
  }
  EXPECT_EQ(ReadAll(view), expected);
  EXPECT_EQ(invert.pixelBytes, 1);

  // Four-byte pixels are filtered too, never left unwritten.
  auto four = MakeImage(kImageFourChannel, 3, 2, Distinct(3));
  ASSERT_EQ(view.Attach(*four, identity), kStatusOk);
  ImageStatus status;
  const std::vector<uint8_t> pixels = ReadAll(view, 0, &status);
  ASSERT_EQ(status, kStatusOk);
  // The filter works on three channels, so the fourth is expected as a constant 255 and is not
  // compared with the source.
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(pixels[i * 4 + c], c < 3 ? Distinct(3)(i % 3, i / 3, c) : 255) << i;
}

TEST(FilterView, MaskReadsAreUnfilteredAndFailuresReported) {
  MaskedImage source(kImageRgb, 4, 4);
  // The filter inverts, so a mask of 9 would read as 246 if it went through it. The call count
  // confirms that the filter was not run.
  source.mask.assign(16, 9);
  CentreFilter filter(3, true);
  FilterView view;
  ASSERT_EQ(view.Attach(source, filter), kStatusOk);
  EXPECT_EQ(ReadAll(view, kFormatMask), std::vector<uint8_t>(16, 9));
  EXPECT_EQ(filter.calls, 0);
  ImageStatus status;
  // Mask and colour cannot be read together through this view; each has to be asked for alone.
  ReadAll(view, kFormatMask | kFormatThreeChannels, &status);
  EXPECT_EQ(status, kStatusBadArgument);
  EXPECT_EQ(ReadAll(view, kFormatThreeChannels), std::vector<uint8_t>(48, 255));
  // A non-zero answer from the filter must reach the caller as a failed read.
  filter.fail = 1;
  ReadAll(view, kFormatThreeChannels, &status);
  EXPECT_EQ(status, kStatusNoMemory);
}

}  // namespace

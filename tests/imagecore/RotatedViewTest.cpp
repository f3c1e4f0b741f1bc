/*
 * Checks an image view that shows another image turned by an angle given in tenths of a degree.
 * Each test makes a source, attaches a view to it and reads the view through the ordinary image
 * interface. Attach sets the view's size, and the tests size their buffers and walk the pixels by
 * it, so it must succeed first. Expected values come from the source's own pixels, or from the
 * background, which reads as 255 with a mask of 0. The last test checks the rotation of a single
 * point without a view.
 */
#include "imagecore/image/RotatedView.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagecore/image/CopyImage.h"
#include "imagecore/ImageTestImages.h"

using imagetest::Distinct;
using imagetest::MakeImage;
using imagetest::MaskedImage;
using imagetest::ReadAll;

namespace {

// The remainder keeps values at 253 or below, so a background pixel of 255 can't pass for a source
// pixel.
uint8_t Picture(int x, int y, int c) {
  return uint8_t((x * 5 + y * 11 + c * 70) % 254);
}

TEST(RotatedView, TurnedSizes) {
  struct Case {
    int32_t angle;
    int width;
    int height;
  };
  // The view is as large as the box around the turned source. At 450 both sides are (100 + 50) *
  // 0.7071 = 106.07, which becomes 107, while quarter turns swap the sides exactly, without an
  // extra pixel. Negative angles and full turns must give the same sizes as their positive
  // equivalents.
  const Case cases[] = {{0, 100, 50},     {900, 50, 100},  {-900, 50, 100},  {450, 107, 107},
                        {10, 102, 52},    {3600, 100, 50}, {-3600, 100, 50}, {1800, 100, 50},
                        {-1800, 100, 50}, {2700, 50, 100}, {-450, 107, 107}, {1810, 102, 52}};
  auto source = MakeImage(kImageGrey, 100, 50, Picture);
  for (const Case& c : cases) {
    RotatedView view;
    ASSERT_EQ(view.Attach(*source, c.angle), kStatusOk) << c.angle;
    EXPECT_EQ(view.Width(), c.width) << c.angle;
    EXPECT_EQ(view.Height(), c.height) << c.angle;
  }
}

// Pixel by pixel, so every read is one pixel wide and high.
std::vector<uint8_t> ReadPixelByPixel(Image& image) {
  const int n = ChannelCount(image.Format());
  // The buffer has no row padding, so pixel (x, y) starts at (y * width + x) * n, the layout the
  // caller compares with ReadAll.
  std::vector<uint8_t> pixels(size_t(image.Width()) * image.Height() * n);
  for (int16_t y = 0; y < image.Height(); ++y)
    for (int16_t x = 0; x < image.Width(); ++x)
      EXPECT_EQ(image.ReadRect(&pixels[(size_t(y) * image.Width() + x) * n], n,
                               ShortRect(x, y, x + 1, y + 1), 0, 1),
                kStatusOk);
  return pixels;
}

TEST(RotatedView, WholeTurnsShowTheSourceExactly) {
  auto source = MakeImage(kImageRgb, 13, 7, Picture);
  const std::vector<uint8_t> pixels = ReadAll(*source);
  auto at = [&](int x, int y, int c) { return pixels[(y * 13 + x) * 3 + c]; };
  // Whole and pixel-by-pixel reads must agree, so the result can't depend on how a caller splits
  // the view into rectangles.
  for (int32_t angle : {0, 3600, -3600, 1800, -1800, 900, -900, 2700}) {
    RotatedView view;
    ASSERT_EQ(view.Attach(*source, angle), kStatusOk);
    const std::vector<uint8_t> whole = ReadAll(view);
    EXPECT_EQ(ReadPixelByPixel(view), whole) << angle;
    const int w = view.Width();
    const int h = view.Height();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Clockwise on screen for positive angles.
        int sx = x, sy = y;
        // A C++ remainder keeps the sign, so 3600 is added before the second one: -900 becomes
        // 2700 and -3600 becomes 0.
        const int32_t turn = ((angle % 3600) + 3600) % 3600;
        // Maps a view pixel back to its source pixel. After a quarter turn the view is 7 wide and
        // 13 high, and its top left pixel (0, 0) shows source pixel (0, 6), the bottom left one,
        // as a clockwise turn requires.
        if (turn == 900) {
          sx = y;
          sy = 6 - x;
        } else if (turn == 1800) {
          sx = 12 - x;
          sy = 6 - y;
        } else if (turn == 2700) {
          sx = 12 - y;
          sy = x;
        }
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(whole[(y * w + x) * 3 + c], at(sx, sy, c)) << angle << " at " << x << "," << y;
      }
  }
}

TEST(RotatedView, UncoveredCornersReadAsBackground) {
  MaskedImage source(kImageRgb, 40, 40);
  source.pixels.assign(source.pixels.size(), 7);
  source.mask.assign(source.mask.size(), 200);
  RotatedView view;
  ASSERT_EQ(view.Attach(source, 450), kStatusOk);
  const std::vector<uint8_t> colour = ReadAll(view, kFormatThreeChannels);
  const std::vector<uint8_t> mask = ReadAll(view, kFormatMask);
  const int w = view.Width();
  const int h = view.Height();
  // At 45 degrees the square becomes a diamond touching the middle of each side of the box. The
  // four corners lie outside it, and so does (3, 2), which shows that more than the outermost
  // pixel is background.
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {3, 2}}) {
    const uint8_t* p = &colour[(size_t(y) * w + x) * 3];
    EXPECT_EQ((std::vector<uint8_t>(p, p + 3)), (std::vector<uint8_t>{255, 255, 255}))
        << x << "," << y;
    EXPECT_EQ(mask[size_t(y) * w + x], 0) << x << "," << y;
  }
  // The middle of the box lies well inside the diamond, so colour and mask must come through
  // unchanged there.
  EXPECT_EQ(colour[(size_t(h / 2) * w + w / 2) * 3], 7);
  EXPECT_EQ(mask[size_t(h / 2) * w + w / 2], 200);
}

TEST(RotatedView, PaletteSourcesReadBackTheirOwnIndexes) {
  Palette palette(3);
  palette.SetEntry(0, {0, 0, 0});
  palette.SetEntry(1, {255, 0, 0});
  palette.SetEntry(2, {0, 0, 255});
  auto source = MakeImage(
      kImagePalette, 20, 10, [](int x, int, int) { return x < 10 ? 1 : 2; }, &palette);
  for (int32_t angle : {0, 300, 900, 2000}) {
    RotatedView view;
    ASSERT_EQ(view.Attach(*source, angle), kStatusOk);
    EXPECT_EQ(view.Type(), kImagePalette);
    ASSERT_NE(view.GetPalette(), nullptr);
    EXPECT_TRUE(*view.GetPalette() == palette);
    int counts[256] = {};
    for (uint8_t index : ReadAll(view))
      ++counts[index];
    EXPECT_GT(counts[1], 0) << angle;
    EXPECT_GT(counts[2], 0) << angle;
    // No source pixel has index 0, so counting it leaves room for uncovered corners. An index of 3
    // or more, such as one made by mixing or by a white background value, would make the sum fall
    // short of the area.
    EXPECT_EQ(counts[1] + counts[2] + counts[0], view.Width() * view.Height()) << angle;
  }
}

TEST(RotatedView, SourcesOnePixelWideReadNothingOutside) {
  for (auto [w, h] : {std::pair{1, 9}, {9, 1}, {1, 1}}) {
    auto source = MakeImage(kImageGrey, w, h, [](int, int, int) { return 90; });
    for (int32_t angle : {0, 10, 450, 900}) {
      RotatedView view;
      ASSERT_EQ(view.Attach(*source, angle), kStatusOk);
      const std::vector<uint8_t> pixels = ReadPixelByPixel(view);
      int inside = 0;
      for (uint8_t v : pixels) {
        // The values are held to 90 or 255 at quarter turns; at 10 and 450 this check lets other
        // values pass, and the count below still asks for at least one source pixel.
        EXPECT_TRUE(v == 90 || v == 255 || angle % 900 != 0) << int(v);
        inside += v == 90;
      }
      EXPECT_GT(inside, 0) << w << "x" << h << " by " << angle;
    }
  }
}

TEST(RotatedView, WritingIsRefused) {
  auto source = MakeImage(kImageGrey, 8, 8, Distinct(8));
  RotatedView view;
  ASSERT_EQ(view.Attach(*source, 100), kStatusOk);
  // Sized by the turned view, which is larger than the 8 x 8 source, so the refusal can't be due
  // to a short buffer or a bad rectangle.
  std::vector<uint8_t> block(size_t(view.Width()) * view.Height(), 0);
  EXPECT_EQ(view.WriteRect(block.data(), view.Width(), view.Bounds(), 0, 1, false),
            kStatusImageError);
  EXPECT_EQ(view.Error(), Image::kErrorUnsupported);
}

TEST(RotatedView, TurnedBoxesPast16BitsAreRefused) {
  auto source = MakeImage(kImageGrey, 2, 2, Distinct(2));
  ScaledView large;  // 30000 x 30000 without the pixels
  ASSERT_EQ(large.AttachScaled(*source, 30000, 30000, kScaleNearest), kStatusOk);
  RotatedView straight;
  EXPECT_EQ(straight.Attach(large, 0), kStatusOk);
  RotatedView turned;
  // The turned box would be about 30000 * 1.414 = 42426 pixels wide, more than the 32767 a 16-bit
  // coordinate holds. Unturned, the same source fits. A refused Attach leaves the view with width
  // 0.
  EXPECT_EQ(turned.Attach(large, 450), kStatusBadArgument);
  EXPECT_EQ(turned.Width(), 0);
}

TEST(RotatePointAboutCenter, TurnsClockwiseInFixedPoint) {
  struct Case {
    int16_t x, y, cx, cy;
    int32_t angle;
    int16_t ex, ey;
  };
  // Screen y grows downward, so (110, 100) turned by 900 lands below the centre at (100, 110), and
  // turned by -900 above it at (100, 90). The centre itself stays put at any angle.
  const Case cases[] = {
      {110, 100, 100, 100, 900, 100, 110},
      {110, 100, 100, 100, -900, 100, 90},
      {110, 100, 100, 100, 1800, 90, 100},
      {110, 100, 100, 100, 0, 110, 100},
      {110, 100, 100, 100, 450, 107, 107},  // 7.07 each way, truncated
      {100, 100, 100, 100, 123, 100, 100},
      {90, 100, 100, 100, 450, 92, 92},  // -7.07: the shift floors
  };
  for (const Case& c : cases) {
    int16_t x = 0, y = 0;
    RotatePointAboutCenter(x, y, c.x, c.y, c.cx, c.cy, c.angle);
    EXPECT_EQ(x, c.ex) << c.angle;
    EXPECT_EQ(y, c.ey) << c.angle;
  }
}

}  // namespace

/*
 * Checks that views which turn, mirror, flip or crop an image send reads and writes to the right
 * source pixels. A table pairs each view with a plain formula for the source pixel under a view
 * pixel, and the small tests compare whole blocks against it for grey, RGB and bilevel images.
 * Larger quarter turns go through CopyImage in both directions and are compared with a formula of
 * their own. The remaining tests cover the edges: reads past the view, cut writes, refused crops
 * and blending under a mask.
 */
#include "imagecore/image/TransformViews.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "imagecore/image/CopyImage.h"
#include "imagecore/image/CropView.h"
#include "imagecore/ImageTestImages.h"

using imagetest::Distinct;
using imagetest::MakeImage;
using imagetest::MaskedImage;
using imagetest::ReadAll;

namespace {

struct Point {
  int x;
  int y;
};

struct ViewCase {
  const char* name;
  std::function<std::unique_ptr<Image>(Image& source, ImageStatus& status)> attach;
  int width;
  int height;
  std::function<Point(int x, int y)> shows;  // the source pixel under view pixel (x, y)
};

template <class View>
std::unique_ptr<Image> Attached(Image& source, ImageStatus& status) {
  // The view is returned even when Attach fails, so callers must look at status before using it.
  auto view = std::make_unique<View>();
  status = view->Attach(source);
  return view;
}

// The views of a 3 x 2 source.
std::vector<ViewCase> Cases() {
  return {
      {"rotate 180", Attached<Rotate180View>, 3, 2,
       [](int x, int y) {
         // View pixel (0, 0) shows source (2, 1), the opposite corner.
         return Point{2 - x, 1 - y};
       }},
      {"rotate left", Attached<RotateLeftView>, 2, 3,
       [](int x, int y) {
         // Width and height swap. View pixel (0, 0) shows source (2, 0), the top right corner,
         // which a turn to the left brings to the top left.
         return Point{2 - y, x};
       }},
      {"rotate right", Attached<RotateRightView>, 2, 3,
       [](int x, int y) {
         // View pixel (0, 0) shows source (0, 1), the bottom left corner.
         return Point{y, 1 - x};
       }},
      {"mirror", Attached<MirrorView>, 3, 2,
       [](int x, int y) {
         return Point{2 - x, y};
       }},
      {"flip", Attached<FlipVerticalView>, 3, 2,
       [](int x, int y) {
         return Point{x, 1 - y};
       }},
      {"crop",
       [](Image& source, ImageStatus& status) -> std::unique_ptr<Image> {
         auto view = std::make_unique<CropView>();
         // Right and bottom are exclusive: columns 1 and 2 of both rows remain, a 2 x 2 view.
         status = view->Attach(source, ShortRect(1, 0, 3, 2));
         return view;
       },
       2, 2,
       [](int x, int y) {
         return Point{x + 1, y};
       }},
  };
}

// Pixel bytes of a whole-image block (packed bits for bilevel: 0 or 1).
int PixelAt(const std::vector<uint8_t>& block, const Image& image, int x, int y, int c) {
  // The row length comes from the image itself, so the block must hold that image's full width. In
  // bilevel rows the leftmost pixel is the highest bit: x = 0 shifts by 7, x = 7 by 0. The channel
  // is ignored there.
  const int64_t stride = imagecore::RowBytes(image.Type(), image.Width(), image.Format());
  if (image.Type() == kImageBilevel)
    return (block[y * stride + x / 8] >> (7 - x % 8)) & 1;
  return block[y * stride + x * ChannelCount(image.Format()) + c];
}

const ImageType kTypes[] = {kImageGrey, kImageRgb, kImageBilevel};

// Bits of the bilevel picture: no two views show the same pattern.
uint8_t Picture(int x, int y, int c) {
  // The table covers x from 0 to 2 and y from 0 to 1, so this generator fits 3 x 2 sources only.
  static const uint8_t bits[2][3] = {{1, 0, 0}, {1, 1, 0}};
  return uint8_t(Distinct(3)(x, y, c) - 1 + bits[y][x]);
}

TEST(TransformViews, ReadsShowTheMappedSourcePixels) {
  for (ImageType type : kTypes)
    for (const ViewCase& c : Cases()) {
      auto source = MakeImage(type, 3, 2, Picture);
      ImageStatus status;
      auto view = c.attach(*source, status);
      ASSERT_EQ(status, kStatusOk) << c.name;
      ASSERT_EQ(view->Width(), c.width) << c.name;
      ASSERT_EQ(view->Height(), c.height) << c.name;
      EXPECT_EQ(view->Type(), type);
      const std::vector<uint8_t> sourcePixels = ReadAll(*source);
      const std::vector<uint8_t> viewPixels = ReadAll(*view);
      // Bilevel pixels are compared once, as a single bit.
      const int channels = type == kImageBilevel ? 1 : ChannelCount(source->Format());
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          const Point p = c.shows(x, y);
          for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ(PixelAt(viewPixels, *view, x, y, ch),
                      PixelAt(sourcePixels, *source, p.x, p.y, ch))
                << c.name << " type " << type << " at " << x << "," << y;
          // One pixel on its own, and through the clipping layer.
          uint8_t one[3] = {0, 0, 0};
          ASSERT_EQ(view->ReadRectClipped(one, 3, ShortRect(x, y, x + 1, y + 1), 0, 1), kStatusOk);
          // A one-pixel bilevel read puts its bit at the top of the byte whatever x is, so the
          // view has to shift it there. For the other types the last channel stands for the pixel.
          const int value = type == kImageBilevel ? one[0] >> 7 : one[channels - 1];
          EXPECT_EQ(value, PixelAt(sourcePixels, *source, p.x, p.y, channels - 1)) << c.name;
        }
    }
}

TEST(TransformViews, WritesLandOnTheMappedSourcePixelsAndLeaveTheBufferAlone) {
  for (ImageType type : kTypes)
    for (const ViewCase& c : Cases()) {
      // The source starts blank, so what it holds afterwards came through the view.
      auto source = MakeImage(type, 3, 2, [](int, int, int) { return 0; });
      ImageStatus status;
      auto view = c.attach(*source, status);
      ASSERT_EQ(status, kStatusOk);
      // Distinct view pixels (bits: a pattern of the view's own).
      auto written = MakeImage(type, c.width, c.height, [&](int x, int y, int ch) {
        return uint8_t(type == kImageBilevel ? (x + 2 * y) % 3 == 0
                                             : 50 + 10 * (y * c.width + x) + ch);
      });
      std::vector<uint8_t> block = ReadAll(*written);
      // The view has to rearrange pixels on their way to the source. The copy taken here shows
      // whether it did so inside the caller's block, which must stay unchanged.
      const std::vector<uint8_t> before = block;
      const auto stride = int32_t(block.size() / c.height);
      ASSERT_EQ(view->WriteRect(block.data(), stride, view->Bounds(), 0, 1, false), kStatusOk);
      EXPECT_EQ(block, before) << c.name;
      const std::vector<uint8_t> sourcePixels = ReadAll(*source);
      const int channels = type == kImageBilevel ? 1 : ChannelCount(source->Format());
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          for (int ch = 0; ch < channels; ++ch) {
            const Point p = c.shows(x, y);
            EXPECT_EQ(PixelAt(sourcePixels, *source, p.x, p.y, ch),
                      PixelAt(block, *written, x, y, ch))
                << c.name << " type " << type << " at " << x << "," << y;
          }
    }
}

TEST(TransformViews, ReadsReachingPastTheViewGiveBackground) {
  auto source = MakeImage(kImageGrey, 3, 2, Distinct(3));
  RotateLeftView view;
  ASSERT_EQ(view.Attach(*source), kStatusOk);
  // The view is 2 x 3 and the rectangle reaches one pixel past it on each side, so the block is 4
  // x 5. It starts as 0, so background that was not filled in would differ from 0xFF.
  std::vector<uint8_t> block(4 * 5, 0);
  ASSERT_EQ(view.ReadRect(block.data(), 4, ShortRect(-1, -1, 3, 4), 0, 1), kStatusOk);
  for (int y = -1; y < 4; ++y)
    for (int x = -1; x < 3; ++x) {
      const bool inside = x >= 0 && x < 2 && y >= 0 && y < 3;
      const uint8_t expected = inside ? Distinct(3)(2 - y, x, 0) : uint8_t{0xFF};
      // Adding 1 to both coordinates makes pixel (-1, -1) byte 0 of the block.
      EXPECT_EQ(block[(y + 1) * 4 + x + 1], expected) << x << "," << y;
    }
}

// Sizes that leave part tiles at both edges, turned both ways through whole
// copies: read from rows in memory and through a crop that has none (which
// reads into the view's own buffer), and written back through the view.
TEST(TransformViews, QuarterTurnsOfPartTilesMatchTheReference) {
  struct Turn {
    const char* name;
    std::function<std::unique_ptr<Image>(Image&, ImageStatus&)> attach;
    bool clockwise;
  };
  const Turn turns[] = {{"right", Attached<RotateRightView>, true},
                        {"left", Attached<RotateLeftView>, false}};
  // The 1 x 130 source turns into a single row of 130 pixels, the extreme case for swapped sides.
  const int sizes[][2] = {{131, 67}, {257, 129}, {1, 130}};
  const auto pixel = [](int x, int y, int c) { return uint8_t(x * 7 + y * 13 + c * 101); };
  for (ImageType type : {kImageGrey, kImageRgb, kImageFourChannel})
    for (const auto& [w, h] : sizes)
      for (bool throughCrop : {false, true})
        for (const Turn& turn : turns) {
          SCOPED_TRACE(testing::Message() << turn.name << " type " << type << " " << w << "x" << h
                                          << (throughCrop ? " through a crop" : ""));
          auto source = MakeImage(type, w, h, pixel);
          ASSERT_TRUE(source);
          CropView crop;
          // The crop spans the whole source, so the expected picture is the same either way and
          // only the path the pixels take differs.
          ASSERT_EQ(crop.Attach(*source, source->Bounds()), kStatusOk);
          Image& shown = throughCrop ? static_cast<Image&>(crop) : *source;
          ImageStatus status;
          auto view = turn.attach(shown, status);
          ASSERT_EQ(status, kStatusOk);
          // Width and height trade places: a 131 x 67 source needs a 67 x 131 target.
          auto turned = MakeImage(type, h, w, [](int, int, int) { return 0; });
          ASSERT_EQ(CopyImage(*turned, *view, 0, false, nullptr, kScaleBilinear), kStatusOk);
          const std::vector<uint8_t> pixels = ReadAll(*turned);
          const int n = ChannelCount(source->Format());
          // Wrong bytes are counted and reported once; an expectation per byte could print more
          // than a hundred thousand failures for the 257 x 129 size.
          int misplaced = 0;
          for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x) {
              // For 131 x 67, the turned pixel (0, 0) comes from (0, 66) after a right turn and
              // from (130, 0) after a left one.
              const Point p = turn.clockwise ? Point{y, h - 1 - x} : Point{w - 1 - y, x};
              for (int c = 0; c < n; ++c)
                misplaced += pixels[(size_t(y) * h + x) * n + c] != pixel(p.x, p.y, c);
            }
          EXPECT_EQ(misplaced, 0);

          // Back through the view onto a blank source: the picture again.
          auto back = MakeImage(type, w, h, [](int, int, int) { return 0; });
          // The view on the blank image has the same size as the turned picture. Writing through
          // it undoes the turn, so the same attach function serves both directions.
          auto writer = turn.attach(*back, status);
          ASSERT_EQ(status, kStatusOk);
          ASSERT_EQ(CopyImage(*writer, *turned, 0, false, nullptr, kScaleBilinear), kStatusOk);
          EXPECT_EQ(ReadAll(*back), ReadAll(*source));
        }
}

TEST(CropView, MapsReadsAndCutsWrites) {
  auto source = MakeImage(kImageGrey, 200, 100, [](int x, int y, int) { return uint8_t(x + y); });
  CropView view;
  ASSERT_EQ(view.Attach(*source, ShortRect(10, 20, 110, 70)), kStatusOk);
  EXPECT_EQ(view.Width(), 100);
  EXPECT_EQ(view.Height(), 50);
  uint8_t one = 0;
  ASSERT_EQ(view.ReadRect(&one, 1, ShortRect(0, 0, 1, 1), 0, 1), kStatusOk);
  // The generator gives x + y, so view pixel (0, 0) must show source (10, 20), which is 30.
  EXPECT_EQ(one, 10 + 20);

  std::vector<uint8_t> block(110 * 10, 0);
  // The rectangle spans view columns 90 to 199 but the view ends at 99. The source goes on to the
  // right of the crop, so without the cut the zeros would spill into its columns from 110 on.
  ASSERT_EQ(view.WriteRect(block.data(), 110, ShortRect(90, 0, 200, 10), 0, 1, false), kStatusOk);
  const std::vector<uint8_t> pixels = ReadAll(*source);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      // View columns 90 to 99 and rows 0 to 9 are source columns 100 to 109 and rows 20 to 29. The
      // original values there run from 120 to 138, so a zero can only come from the write.
      const bool written = x >= 100 && x < 110 && y >= 20 && y < 30;
      EXPECT_EQ(pixels[y * 200 + x], written ? 0 : uint8_t(x + y)) << x << "," << y;
    }
}

TEST(CropView, EmptyOrOversizedCropsAreRefused) {
  auto source = MakeImage(kImageGrey, 4, 4, Distinct(4));
  CropView view;
  // Left equals right, so the crop has no columns.
  EXPECT_EQ(view.Attach(*source, ShortRect(2, 2, 2, 3)), kStatusBadArgument);
  // Both edges fit in 16 signed bits but the width, 60000, does not.
  EXPECT_EQ(view.Attach(*source, ShortRect(-30000, 0, 30000, 2)), kStatusBadArgument);
  // A crop may reach outside its source: this one is 5 wide over a 4 x 4 image. The same view can
  // be attached after refused attempts.
  EXPECT_EQ(view.Attach(*source, ShortRect(-3, -3, 2, 2)), kStatusOk);
  EXPECT_EQ(view.Width(), 5);
}

TEST(TransformViews, HalfTurnWritesUnblendedAndMirrorBlends) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Image>(Image&, ImageStatus&)> attach;
    uint8_t expected;
  };
  // The source holds 10, the block holds 200 and the mask selects nothing. A view that passes
  // blending on leaves 10, while the half turn writes 200 regardless of the mask.
  const Case cases[] = {{"rotate 180", Attached<Rotate180View>, 200},
                        {"mirror", Attached<MirrorView>, 10},
                        {"flip", Attached<FlipVerticalView>, 10}};
  for (const Case& c : cases) {
    MaskedImage source(kImageRgb, 2, 2);
    source.pixels.assign(source.pixels.size(), 10);
    source.mask.assign(source.mask.size(), 0);  // nothing selected
    ImageStatus status;
    auto view = c.attach(source, status);
    ASSERT_EQ(status, kStatusOk);
    std::vector<uint8_t> block(12, 200);
    // The last argument asks for blending; the other tests here pass false. The block is 2 rows of
    // 2 pixels with 3 channels, hence the stride of 6.
    ASSERT_EQ(view->WriteRect(block.data(), 6, view->Bounds(), kFormatThreeChannels, 1, true),
              kStatusOk);
    EXPECT_EQ(source.pixels, std::vector<uint8_t>(12, c.expected)) << c.name;
  }
}

}  // namespace

/*
 * Checks an image that shows a photo through the pure-black hole of an RGB template. SetTemplate
 * finds the hole's bounding window, SetPhoto scales a photo to cover it, and the placement is the
 * part of the scaled photo that shows there. Moving and zooming change the placement, and reading
 * composes template and photo for the rectangle asked for. The order matters: the template comes
 * first, because the window decides the photo's size. A preview reduction shrinks the window, the
 * photo and the placement together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/image/TemplateImage.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/TmmTesting.h"

using imagetest::ReadAll;

namespace {

// A 300 x 200 template: a pure-black hole over columns 100..199 and rows
// 50..149 with one (1, 1, 1) pixel at (150, 100) in it; around it colours
// that are never pure black, with a (1, 5, 1) pixel at (10, 10).
uint8_t TemplatePixel(int x, int y, int c) {
  if (x == 150 && y == 100)
    return 1;
  if (x >= 100 && x < 200 && y >= 50 && y < 150)
    return 0;
  if (x == 10 && y == 10)
    return c == 1 ? 5 : 1;
  // Values run from 2 to 251, so neither the black that opens the hole nor the 1 that reads as 0
  // turns up by accident outside the marked pixels.
  return static_cast<uint8_t>(2 + (x * 7 + y * 3 + c * 50) % 250);
}

uint8_t PhotoPixel(int x, int y, int c) {
  return static_cast<uint8_t>((x * 5 + y * 11 + c * 80) % 256);
}

std::unique_ptr<Image> MakeTemplate(const imagetest::PixelFunction& pixel = TemplatePixel) {
  return imagetest::MakeImage(kImageRgb, 300, 200, pixel);
}

// An image that hasn't been created yet, handed over to SetPhoto together with its ownership.
// Without one SetPhoto returns 0.
std::unique_ptr<Image> NewTarget() {
  return std::make_unique<GlobalMemoryImage>();
}

// Expects three bytes per pixel and no row padding; the width is that of the buffer, which may be
// a part of the image.
uint8_t ByteAt(const std::vector<uint8_t>& rgb, int width, int x, int y, int c) {
  return rgb[(size_t(y) * width + x) * 3 + c];
}

// The reduced template is a tiled image.
class TemplateImageTest : public tmmtest::TmmTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before Start, and both run before each test body, so the tiled
    // template has what it needs by the time an image is made.
    TmmTest::SetUp();
    Start(48 * 64);
  }
};

struct WindowCase {
  const char* name;
  imagetest::PixelFunction pixel;
  ShortRect window;
};

TEST_F(TemplateImageTest, WindowIsTheBoundingRectangleOfPureBlack) {
  // Without black the window is the whole template. In the last case the third component is 0
  // everywhere, which must not count as black, and the two spots at (250, 3) and (20, 190) span a
  // window whose right and bottom are one past them: 251 and 191.
  const WindowCase cases[] = {
      {"hole", TemplatePixel, ShortRect(100, 50, 200, 150)},
      {"no black", [](int, int, int) { return uint8_t(1); }, ShortRect(0, 0, 300, 200)},
      {"one pixel", [](int x, int y, int) { return uint8_t(x == 5 && y == 7 ? 0 : 9); },
       ShortRect(5, 7, 6, 8)},
      {"two spots",
       [](int x, int y, int c) {
         return uint8_t((x == 250 && y == 3) || (x == 20 && y == 190) ? 0 : c == 2 ? 0 : 4);
       },
       ShortRect(20, 3, 251, 191)},
  };
  for (const WindowCase& c : cases) {
    TemplateImage image;
    ASSERT_EQ(image.SetTemplate(MakeTemplate(c.pixel)), kStatusOk) << c.name;
    EXPECT_EQ(image.Window(), c.window) << c.name;
    EXPECT_EQ(image.Width(), 300);
    EXPECT_EQ(image.Height(), 200);
    EXPECT_EQ(image.Format(), kFormatThreeChannels);
    EXPECT_EQ(image.ReductionFactor(), 1);
  }
}

TEST_F(TemplateImageTest, RefusesTemplatesThatAreNotRgbAndWrites) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  EXPECT_EQ(image.SetTemplate(imagetest::MakeImage(kImageGrey, 30, 20, TemplatePixel)),
            kStatusWrongType);
  EXPECT_EQ(image.SetTemplate(nullptr), kStatusBadArgument);
  // Both refused templates must leave the earlier one in place, with its size and window.
  EXPECT_EQ(image.Width(), 300);
  EXPECT_EQ(image.Window(), ShortRect(100, 50, 200, 150));

  // Four bytes per pixel, enough for the four-channel read below, so that read fails because of
  // its format and not for lack of room.
  std::vector<uint8_t> row(300 * 4);
  EXPECT_EQ(image.WriteRect(row.data(), 900, ShortRect(0, 0, 300, 1), 0, 1, false),
            kStatusWrongType);
  EXPECT_EQ(image.ReadRect(row.data(), 1200, ShortRect(0, 0, 300, 1), 0x87, 1),
            kStatusBadArgument);
  EXPECT_EQ(image.Create(kImageRgb, 10, 10, nullptr), kStatusImageError);
  TemplateImage empty;
  // A reduction needs a template to reduce, so it is refused before one is set.
  EXPECT_EQ(empty.SetPreviewReduction(2), kStatusBadArgument);
}

// The photo shows wherever the template is pure black inside the window; a
// component of 1 reads as 0 and such a pixel hides the photo.
TEST_F(TemplateImageTest, CompositionShowsThePhotoThroughPureBlack) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  auto photo = imagetest::MakeImage(kImageRgb, 400, 300, PhotoPixel);
  ASSERT_EQ(image.SetPhoto(*photo, NewTarget(), 1), 1);
  ASSERT_EQ(image.PhotoWidth(), 400);  // larger than the window: its own size
  ASSERT_EQ(image.PhotoHeight(), 300);
  // The window is 100 x 100, so centring gives (400 - 100) / 2 = 150 and (300 - 100) / 2 = 100.
  ASSERT_EQ(image.Placement(), ShortRect(150, 100, 250, 200));

  const std::vector<uint8_t> out = ReadAll(image);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      for (int c = 0; c < 3; ++c) {
        const bool hole = x >= 100 && x < 200 && y >= 50 && y < 150;
        uint8_t expected = TemplatePixel(x, y, c);
        // Window position and placement are lined up: template pixel (100, 50) shows photo pixel
        // (150, 100). A photo byte of 1 stays 1, because turning 1 into 0 applies to template
        // pixels alone.
        if (hole && !(x == 150 && y == 100))
          expected = PhotoPixel(x - 100 + 150, y - 50 + 100, c);
        else if (expected == 1)
          expected = 0;
        ASSERT_EQ(ByteAt(out, 300, x, y, c), expected) << x << "," << y << " c" << c;
      }

  // A rectangle across the window's edge composes the same pixels.
  std::vector<uint8_t> part(40 * 30 * 3);
  // Half of the columns and two thirds of the rows lie inside the window, so one read has to cover
  // photo and template pixels in the same row.
  ASSERT_EQ(image.ReadRect(part.data(), 120, ShortRect(180, 130, 220, 160), 0, 1), kStatusOk);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(ByteAt(part, 40, x, y, c), ByteAt(out, 300, 180 + x, 130 + y, c));
}

struct PlacementCase {
  const char* name;
  int photoWidth, photoHeight, mode;
  int scaledWidth, scaledHeight;
  ShortRect placement;
};

TEST_F(TemplateImageTest, PhotoIsFittedToCoverTheWindowAndCentred) {
  // Mode 1 keeps the photo's size when it covers the window and enlarges it otherwise; mode 0 also
  // shrinks it. The scale is the larger of the two side ratios, so proportions stay and both sides
  // cover the window. For 50 x 40 that is 100 / 40 = 2.5, giving 125 x 100, and the spare 25
  // columns put the left edge at 12.
  const PlacementCase cases[] = {
      {"own size", 400, 300, 1, 400, 300, ShortRect(150, 100, 250, 200)},
      {"small, widened", 50, 40, 1, 125, 100, ShortRect(12, 0, 112, 100)},
      {"small, heightened", 40, 50, 1, 100, 125, ShortRect(0, 12, 100, 112)},
      {"one side short", 400, 90, 1, 444, 100, ShortRect(172, 0, 272, 100)},
      {"mode 0 fits", 400, 300, 0, 133, 100, ShortRect(16, 0, 116, 100)},
      {"tall, mode 0", 300, 3000, 0, 100, 1000, ShortRect(0, 450, 100, 550)},
  };
  for (const PlacementCase& c : cases) {
    TemplateImage image;
    ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
    auto photo = imagetest::MakeImage(kImageRgb, c.photoWidth, c.photoHeight, PhotoPixel);
    EXPECT_EQ(image.SetPhoto(*photo, NewTarget(), c.mode), 1) << c.name;
    EXPECT_EQ(image.PhotoWidth(), c.scaledWidth) << c.name;
    EXPECT_EQ(image.PhotoHeight(), c.scaledHeight) << c.name;
    EXPECT_EQ(image.Placement(), c.placement) << c.name;
  }
}

TEST_F(TemplateImageTest, PhotoOfAnotherTypeIsSeenAsRgb) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  auto photo = imagetest::MakeImage(kImageGrey, 100, 100, [](int, int, int) { return uint8_t(77); });
  ASSERT_EQ(image.SetPhoto(*photo, NewTarget(), 1), 1);
  std::vector<uint8_t> pixel(3);
  // One pixel inside the hole is enough: the grey value must appear in all three components.
  ASSERT_EQ(image.ReadRect(pixel.data(), 3, ShortRect(120, 60, 121, 61), 0, 1), kStatusOk);
  EXPECT_EQ(pixel, (std::vector<uint8_t>{77, 77, 77}));
  EXPECT_EQ(image.SetPhoto(*photo, nullptr, 1), 0);
}

TEST_F(TemplateImageTest, MovingStopsAtThePhotoEdges) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  auto photo = imagetest::MakeImage(kImageRgb, 400, 300, PhotoPixel);
  ASSERT_EQ(image.SetPhoto(*photo, NewTarget(), 1), 1);
  // The placement moves by the given amounts over the photo, starting from (150, 100). The result
  // is 1 if it changed and 0 if it was already at the edge.
  EXPECT_EQ(image.MovePhoto(10, -20), 1);
  EXPECT_EQ(image.Placement(), ShortRect(160, 80, 260, 180));
  EXPECT_EQ(image.MovePhoto(1000, 0), 1);
  // Left stops at 400 - 100 = 300, so the placement keeps its size and the window stays filled.
  EXPECT_EQ(image.Placement(), ShortRect(300, 80, 400, 180));
  EXPECT_EQ(image.MovePhoto(5, 0), 0);
  EXPECT_EQ(image.MovePhoto(-32000, -32000), 1);
  EXPECT_EQ(image.Placement(), ShortRect(0, 0, 100, 100));
  EXPECT_EQ(image.MovePhoto(-1, -1), 0);
  EXPECT_EQ(image.MovePhoto(0, 32000), 1);
  EXPECT_EQ(image.Placement(), ShortRect(0, 200, 100, 300));
  // The composition follows the placement.
  std::vector<uint8_t> pixel(3);
  // The window's top left pixel must now show photo pixel (0, 200), the placement's corner.
  ASSERT_EQ(image.ReadRect(pixel.data(), 3, ShortRect(100, 50, 101, 51), 0, 1), kStatusOk);
  EXPECT_EQ(pixel, (std::vector<uint8_t>{PhotoPixel(0, 200, 0), PhotoPixel(0, 200, 1),
                                         PhotoPixel(0, 200, 2)}));
}

TEST_F(TemplateImageTest, ZoomStaysBetweenCoveringTheWindowAndTwiceThePhoto) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  auto photo = imagetest::MakeImage(kImageRgb, 120, 90, PhotoPixel);
  ASSERT_EQ(image.SetPhoto(*photo, NewTarget(), 1), 1);
  // The 90 rows are too few for the window, so the photo is scaled by 100 / 90 to 133 x 100. This
  // is also the smallest size zooming out may reach.
  ASSERT_EQ(image.PhotoWidth(), 133);
  ASSERT_EQ(image.PhotoHeight(), 100);

  EXPECT_EQ(image.ZoomPhoto(40, 40, 1.1), 1);
  // Sizes are cut to whole pixels: 133 * 1.1 = 146.3 gives 146.
  EXPECT_EQ(image.PhotoWidth(), 146);
  EXPECT_EQ(image.PhotoHeight(), 110);
  int last = 1;
  // Thirty steps of 1.1 would enlarge the photo about 17 times, far past the limit of twice 120 x
  // 90, so the limit is met well before the loop ends.
  for (int i = 0; i < 30; ++i) {
    last = image.ZoomPhoto(40, 40, 1.1);
    ASSERT_LE(image.PhotoWidth(), 240);
    ASSERT_LE(image.PhotoHeight(), 180);
  }
  EXPECT_EQ(image.PhotoWidth(), 240);
  // The height may end one short of 180, because both sides follow one scale and are cut to whole
  // pixels.
  EXPECT_GE(image.PhotoHeight(), 179);
  EXPECT_EQ(last, 0);  // the placement no longer moves
  const ShortRect& p = image.Placement();
  EXPECT_EQ(p.right - p.left, 100);
  EXPECT_TRUE(p.left >= 0 && p.top >= 0 && p.right <= 240 && p.bottom <= image.PhotoHeight());

  for (int i = 0; i < 30; ++i)
    image.ZoomPhoto(40, 40, 0.9);
  // Zooming out stops at the size that just covers the window. The placement ends at the photo's
  // left edge rather than at the centred 16, since zooming works around the given point and then
  // keeps the placement inside the photo.
  EXPECT_EQ(image.PhotoWidth(), 133);
  EXPECT_EQ(image.PhotoHeight(), 100);
  EXPECT_EQ(image.Placement(), ShortRect(0, 0, 100, 100));
  // A factor of 0 is refused and reported as no change.
  EXPECT_EQ(image.ZoomPhoto(40, 40, 0), 0);
}

// A tiny photo cannot be held to twice its size: it must still cover the
// window, or the template's black would show around it.
TEST_F(TemplateImageTest, ZoomOfATinyPhotoKeepsTheWindowCovered) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  auto photo = imagetest::MakeImage(kImageRgb, 20, 10, PhotoPixel);
  ASSERT_EQ(image.SetPhoto(*photo, NewTarget(), 1), 1);
  // Twice 20 x 10 is 40 x 20, smaller than the window. Covering needs ten times the height, which
  // is 200 x 100, so this lower bound has to win over the upper one.
  image.ZoomPhoto(10, 10, 1.1);
  EXPECT_GE(image.PhotoWidth(), 100);
  EXPECT_GE(image.PhotoHeight(), 100);
  const ShortRect& p = image.Placement();
  EXPECT_TRUE(p.left >= 0 && p.top >= 0 && p.right <= image.PhotoWidth() &&
              p.bottom <= image.PhotoHeight());
}

TEST_F(TemplateImageTest, PreviewReductionScalesWindowPhotoAndPlacement) {
  TemplateImage image;
  ASSERT_EQ(image.SetTemplate(MakeTemplate()), kStatusOk);
  // A single flat colour survives scaling unchanged, so the checks below depend on where the photo
  // shows and not on how it was resampled.
  auto photo = imagetest::MakeImage(kImageRgb, 400, 300, [](int, int, int c) {
    return uint8_t(c == 0 ? 10 : c == 1 ? 200 : 30);
  });
  EXPECT_EQ(image.SetPreviewReduction(0), kStatusBadArgument);
  // With 201 the template's 200 rows would be reduced to none.
  EXPECT_EQ(image.SetPreviewReduction(201), kStatusBadArgument);
  ASSERT_EQ(image.SetPreviewReduction(3), kStatusOk);
  EXPECT_EQ(image.Width(), 100);
  EXPECT_EQ(image.Height(), 66);
  // Each edge is divided by 3 and cut: 100, 50, 200 and 150 become 33, 16, 66 and 50. The window
  // is then 33 x 34, no longer square.
  EXPECT_EQ(image.Window(), ShortRect(33, 16, 66, 50));
  ASSERT_EQ(image.SetPhoto(*photo, NewTarget(), 1), 1);
  EXPECT_EQ(image.PhotoWidth(), 133);  // the photo at the preview's scale
  EXPECT_EQ(image.PhotoHeight(), 100);
  // Centring uses the reduced sizes: (133 - 33) / 2 = 50 and (100 - 34) / 2 = 33.
  EXPECT_EQ(image.Placement(), ShortRect(50, 33, 83, 67));

  const std::vector<uint8_t> preview = ReadAll(image);
  ASSERT_EQ(preview.size(), 100u * 66 * 3);
  EXPECT_EQ(ByteAt(preview, 100, 45, 30, 1), 200);  // inside the hole: the photo
  EXPECT_NE(ByteAt(preview, 100, 5, 5, 0), 10);  // outside: the template

  ASSERT_EQ(image.SetPreviewReduction(1), kStatusOk);
  EXPECT_EQ(image.Width(), 300);
  // The window is exact because it isn't scaled back from the preview, where 33 * 3 would give 99.
  EXPECT_EQ(image.Window(), ShortRect(100, 50, 200, 150));  // exactly the hole again
  // The photo and its placement are scaled up from their preview values, so the earlier rounding
  // stays: 133 * 3 = 399 instead of 400, and the placement's top is 33 * 3 = 99 instead of 100.
  EXPECT_EQ(image.PhotoWidth(), 399);
  EXPECT_EQ(image.PhotoHeight(), 300);
  EXPECT_EQ(image.Placement(), ShortRect(150, 99, 250, 199));
  const std::vector<uint8_t> full = ReadAll(image);
  // The whole hole must show the photo after the return to full size, to its last row and column;
  // the one pixel left out holds 1s and hides the photo.
  for (int y = 50; y < 150; ++y)
    for (int x = 100; x < 200; ++x)
      if (!(x == 150 && y == 100)) {
        ASSERT_EQ(ByteAt(full, 300, x, y, 1), 200) << x << "," << y;
      }
}

}  // namespace

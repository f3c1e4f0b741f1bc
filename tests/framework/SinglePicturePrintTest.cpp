// A picture printed alone: the size asked for or its own, shrunk to the
// page with its ratio kept, centred between the header and footer lines.
#include <gtest/gtest.h>

#include "framework/app/SinglePicturePrint.h"

namespace {

using framework::DeviceRect;
using framework::PictureInches;

constexpr framework::PrintedPage kLetter300{.width = 2550, .height = 3300, .dotsPerInch = 300};

TEST(SinglePicturePrint, TheLineHeightFollowsTheResolution) {
  EXPECT_EQ(framework::PrintLineHeight(300, 8), 40);
  EXPECT_EQ(framework::PrintLineHeight(600, 8), 80);
  EXPECT_EQ(framework::PrintLineHeight(72, 8), 10);
}

TEST(SinglePicturePrint, TheWantedSizeTakesTheMissingSideFromThePicture) {
  struct Case {
    double width, height;
    int32_t pixelWidth, pixelHeight, dpi;
    PictureInches wanted;
  };
  const Case kCases[] = {
      {2, 0, 600, 400, 300, {2, 4.0 / 3}},   {0, 3, 600, 400, 300, {4.5, 3}},
      {0, 0, 720, 540, 72, {10, 7.5}},       {0, 0, 720, 540, 0, {10, 7.5}},
      {5, 1, 600, 400, 300, {5, 1}},         {2, 0, 600, 0, 300, {0, 0}},
      {0, 0, 0, 400, 300, {0, 0}},
  };
  for (const Case& c : kCases) {
    const PictureInches wanted = framework::WantedPictureSize(c.width, c.height, c.pixelWidth, c.pixelHeight, c.dpi);
    EXPECT_DOUBLE_EQ(wanted.width, c.wanted.width) << c.width << " " << c.height << " " << c.pixelHeight;
    EXPECT_DOUBLE_EQ(wanted.height, c.wanted.height) << c.width << " " << c.height << " " << c.pixelHeight;
  }
}

TEST(SinglePicturePrint, APictureIsCentredAtItsSizeOrShrunkToThePage) {
  struct Case {
    framework::PrintedPage page;
    PictureInches size;
    DeviceRect picture;
  };
  framework::PrintedPage tabloid = kLetter300;
  tabloid.width = 3300;
  tabloid.height = 5100;
  framework::PrintedPage banded = kLetter300;
  banded.header = banded.footer = true;
  const Case kCases[] = {
      // 720 x 540 at 72 dpi: 10 x 7.5 inches, 3000 x 2250 printer pixels.
      {tabloid, {10, 7.5}, {150, 1425, 3150, 3675}},
      {kLetter300, {10, 7.5}, {0, 694, 2550, 2606}},
      // 1600 x 1200 at 144 dpi: 11.1 x 8.3 inches, scaled down to the page.
      {kLetter300, {1600 / 144.0, 1200 / 144.0}, {0, 694, 2550, 2606}},
      {kLetter300, {2, 1}, {975, 1500, 1575, 1800}},
      // A tall picture fills the height between the 60-pixel bands.
      {banded, {2, 20}, {1116, 60, 1434, 3240}},
      {banded, {2, 1}, {975, 1500, 1575, 1800}},
  };
  for (const Case& c : kCases) {
    const framework::SinglePicturePlacement placed = framework::PlaceSinglePicture(c.page, c.size);
    EXPECT_EQ(placed.picture, c.picture) << c.size.width << " x " << c.size.height;
  }
}

TEST(SinglePicturePrint, TheHeaderAndFooterLinesSpanThePage) {
  framework::PrintedPage page = kLetter300;
  page.header = page.footer = true;
  const auto placed = framework::PlaceSinglePicture(page, {2, 1});
  EXPECT_EQ(placed.header, (DeviceRect{0, 0, 2550, 40}));
  EXPECT_EQ(placed.footer, (DeviceRect{0, 3240, 2550, 3300}));
}

TEST(SinglePicturePrint, ANothingSizedPictureHasNoRectangle) {
  EXPECT_TRUE(framework::PlaceSinglePicture(kLetter300, {0, 0}).picture.IsEmpty());
  EXPECT_TRUE(framework::PlaceSinglePicture(kLetter300, {2, 0}).picture.IsEmpty());
  framework::PrintedPage flat = kLetter300;
  flat.height = 0;
  EXPECT_TRUE(framework::PlaceSinglePicture(flat, {2, 1}).picture.IsEmpty());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "browser/core/FittedThumbnail.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace {

// A grey thumbnail, dark on the left half and light on the right.
std::unique_ptr<GlobalMemoryImage> Thumbnail(int16_t width, int16_t height) {
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(image->Create(kImageGrey, width, height, nullptr), kStatusOk);
  std::vector<uint8_t> rows(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[y * width + x] = x < width / 2 ? 60 : 190;
  EXPECT_EQ(image->WriteRect(rows.data(), width, ShortRect(0, 0, width, height), kFormatOneChannel, 1, false),
            kStatusOk);
  return image;
}

std::vector<uint8_t> Row(Image& image, int16_t y) {
  std::vector<uint8_t> row(image.Width());
  EXPECT_EQ(image.ReadRect(row.data(), image.Width(), ShortRect(0, y, image.Width(), int16_t(y + 1)),
                           kFormatOneChannel, 1),
            kStatusOk);
  return row;
}

TEST(FittedThumbnail, ASmallThumbnailIsEnlargedToTheBoxSharpenedAndFittedByItsAspect) {
  auto thumbnail = Thumbnail(40, 30);
  browser::FittedThumbnail fitted(*thumbnail, ShortRect(0, 0, 96, 96));
  EXPECT_TRUE(fitted.Enlarged());
  EXPECT_EQ(fitted.Rect(), ShortRect(0, 12, 96, 84));
  ASSERT_EQ(fitted.Drawn().Width(), 96);
  ASSERT_EQ(fitted.Drawn().Height(), 96);
  // Sharpening overshoots on both sides of the edge, beyond what scaling alone gives.
  ScaledView plain;
  ASSERT_EQ(plain.AttachScaled(*thumbnail, 96, 96, kScaleBilinear), kStatusOk);
  const std::vector<uint8_t> sharp = Row(fitted.Drawn(), 48);
  const std::vector<uint8_t> soft = Row(plain, 48);
  EXPECT_LT(*std::min_element(sharp.begin(), sharp.end()), 60);
  EXPECT_GT(*std::max_element(sharp.begin(), sharp.end()), 190);
  EXPECT_GE(*std::min_element(soft.begin(), soft.end()), 60);
  EXPECT_LE(*std::max_element(soft.begin(), soft.end()), 190);
}

TEST(FittedThumbnail, AThumbnailNotSmallerBothWaysIsDrawnAsItIs) {
  struct Case {
    int16_t width, height;
    ShortRect rect;
  };
  const Case cases[] = {{120, 90, ShortRect(0, 12, 96, 84)}, {96, 30, ShortRect(0, 33, 96, 63)}};
  for (const Case& test : cases) {
    auto thumbnail = Thumbnail(test.width, test.height);
    browser::FittedThumbnail fitted(*thumbnail, ShortRect(0, 0, 96, 96));
    EXPECT_FALSE(fitted.Enlarged()) << test.width;
    EXPECT_EQ(&fitted.Drawn(), thumbnail.get()) << test.width;
    EXPECT_EQ(fitted.Rect(), test.rect) << test.width;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/dialogs/AdjustmentPreview.h"

namespace {

// A picture whose red is its column and green its row, both scaled to 0..255.
void Paint(GlobalMemoryImage& picture, int width, int height) {
  ASSERT_EQ(picture.Create(kImageRgb, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr),
            kStatusOk);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<uint8_t>(x * 255 / (width - 1));
      row[x * 3 + 1] = static_cast<uint8_t>(y * 255 / (height - 1));
      row[x * 3 + 2] = 60;
    }
    ASSERT_EQ(picture.WriteRect(row.data(), width * 3, ShortRect(0, static_cast<int16_t>(y), width, y + 1),
                                kFormatThreeChannels, 1, false),
              kStatusOk);
  }
}

std::vector<uint8_t> PixelAt(Image& image, int16_t x, int16_t y) {
  std::vector<uint8_t> rgb(3);
  EXPECT_EQ(image.ReadRect(rgb.data(), 3, ShortRect(x, y, x + 1, y + 1), kFormatThreeChannels, 1), kStatusOk);
  return rgb;
}

TEST(AdjustmentPreviewTest, ReducesTheAreaOnceAndRedrawsOnlyTheAfterPicture) {
  GlobalMemoryImage picture;
  Paint(picture, 640, 480);
  const ShortRect frame(0, 0, 200, 150);
  const PreviewLayout layout = PreviewLayout::Fit(frame, frame, ShortRect(320, 0, 640, 480), 640, 480);
  AdjustmentPreview preview;
  ASSERT_EQ(preview.Prepare(picture, layout), kStatusOk);
  ASSERT_TRUE(preview.Prepared());
  EXPECT_EQ(preview.Before().Width(), layout.width);
  EXPECT_EQ(preview.Before().Height(), 150);
  EXPECT_GE(PixelAt(preview.Before(), 0, 0)[0], 125) << "the selection's right half only";

  BrightnessCommand brightness;
  const LevelParams brighter{.value = 100};
  ASSERT_EQ(preview.Update(brightness, &brighter), kStatusOk);
  const auto before = PixelAt(preview.Before(), 10, 10);
  const auto after = PixelAt(preview.After(), 10, 10);
  EXPECT_EQ(after[2], before[2] + 60);
  const LevelParams unchanged{.value = 0};
  ASSERT_EQ(preview.Update(brightness, &unchanged), kStatusOk);
  EXPECT_EQ(PixelAt(preview.After(), 10, 10), before);
}

TEST(AdjustmentPreviewTest, UnpreparedPreviewDrawsNothing) {
  AdjustmentPreview preview;
  BrightnessCommand brightness;
  const LevelParams block{.value = 10};
  EXPECT_NE(preview.Update(brightness, &block), kStatusOk);
  GlobalMemoryImage empty;
  EXPECT_NE(preview.Prepare(empty, PreviewLayout{}), kStatusOk);
  EXPECT_FALSE(preview.Prepared());
}

}  // namespace

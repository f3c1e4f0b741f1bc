#include <gtest/gtest.h>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/image/OverlayImage.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/tmm/TiledImage.h"

using imagetest::MakeImage;
using imagetest::ReadAll;

namespace {

using Bytes = std::vector<uint8_t>;

class OverlayImageTest : public editortest::TmmRunning {
 protected:
  void SetUp() override {
    TmmRunning::SetUp();
    // An 8 x 6 grey base of value 10 x + y.
    base_ = MakeImage(kImageGrey, 8, 6, [](int x, int y, int) { return uint8_t(10 * x + y); });
  }

  // A tiled grey overlay of one value whose mask is `mask` everywhere.
  std::unique_ptr<TiledImage> MaskedOverlay(int16_t width, int16_t height, uint8_t value, uint8_t mask) {
    auto overlay = std::make_unique<TiledImage>();
    EXPECT_EQ(overlay->Create(kImageGrey, width, height, nullptr), kStatusOk);
    EXPECT_EQ(overlay->FillRectValue(value, overlay->Bounds(), kFormatOneChannel, false), kStatusOk);
    EXPECT_EQ(overlay->FillRectValue(mask, overlay->Bounds(), kFormatMask, false), kStatusOk);
    overlay->SetHasMask(true);
    return overlay;
  }

  // The base's pixels with the given ones inside (left, top) - (right, bottom).
  Bytes Expected(int left, int top, int right, int bottom, const std::function<uint8_t(int, int)>& inside) {
    Bytes pixels;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        pixels.push_back(x >= left && x < right && y >= top && y < bottom ? inside(x, y) : uint8_t(10 * x + y));
    return pixels;
  }

  std::unique_ptr<GlobalMemoryImage> base_;
};

TEST_F(OverlayImageTest, OutsideTheOverlayReadsTheBase) {
  auto overlay = MaskedOverlay(3, 2, 250, 255);
  OverlayImage composite;
  ASSERT_EQ(composite.SetImages(*base_, *overlay, 20, 1), kStatusOk);
  EXPECT_EQ(composite.Width(), 8);
  EXPECT_EQ(composite.OverlayRect(), ShortRect(20, 1, 23, 3));
  EXPECT_EQ(ReadAll(composite), ReadAll(*base_));
  // A rectangle beside the overlay.
  ASSERT_EQ(composite.SetImages(*base_, *overlay, 5, 1), kStatusOk);
  Bytes left(4 * 6);
  ASSERT_EQ(composite.ReadRect(left.data(), 4, ShortRect(0, 0, 4, 6), kFormatOneChannel, 1), kStatusOk);
  EXPECT_EQ(left[4 * 2 + 3], 32);
}

TEST_F(OverlayImageTest, WithoutAMaskTheOverlayReplacesTheBase) {
  auto overlay = MakeImage(kImageGrey, 3, 2, [](int x, int y, int) { return uint8_t(200 + x + 10 * y); });
  OverlayImage composite;
  ASSERT_EQ(composite.SetImages(*base_, *overlay, 6, 4), kStatusOk);  // reaches past the right edge
  EXPECT_EQ(ReadAll(composite), Expected(6, 4, 8, 6, [](int x, int y) { return uint8_t(200 + x - 6 + 10 * (y - 4)); }));
}

TEST_F(OverlayImageTest, TheMaskBlendsTheOverlayIn) {
  struct Case {
    uint8_t mask;
    uint8_t pixel;  // over the base's 2 at (0, 2)
  };
  // (w x 200 + (256 - w) x 2) >> 8 with w the mask's weight out of 256.
  for (const Case& c : {Case{255, 200}, Case{128, 101}, Case{0, 2}}) {
    auto overlay = MaskedOverlay(2, 3, 200, c.mask);
    OverlayImage composite;
    ASSERT_EQ(composite.SetImages(*base_, *overlay, 0, 2), kStatusOk);
    const Bytes pixels = ReadAll(composite);
    EXPECT_EQ(pixels[8 * 2], c.pixel) << int(c.mask);
    EXPECT_EQ(pixels[8 * 1], 1) << int(c.mask);  // above the overlay
    EXPECT_EQ(pixels[8 * 2 + 2], 22) << int(c.mask);  // right of it
  }
}

TEST_F(OverlayImageTest, AGreyOverlayIsReadAsRgbOverAnRgbBase) {
  auto base = MakeImage(kImageRgb, 4, 4, [](int, int, int c) { return uint8_t(c == 0 ? 255 : 0); });
  auto overlay = MaskedOverlay(2, 2, 90, 255);
  OverlayImage composite;
  ASSERT_EQ(composite.SetImages(*base, *overlay, 1, 1), kStatusOk);
  EXPECT_EQ(composite.Type(), kImageRgb);
  Bytes row(4 * 3);
  ASSERT_EQ(composite.ReadRect(row.data(), 12, ShortRect(0, 2, 4, 3), kFormatThreeChannels, 1), kStatusOk);
  EXPECT_EQ(row, (Bytes{255, 0, 0, 90, 90, 90, 90, 90, 90, 255, 0, 0}));
}

// Palette indexes are not blended: a half-way index would be an unrelated
// colour of the palette.
TEST_F(OverlayImageTest, PaletteIndexesAreTakenNotMixed) {
  Palette palette(256);
  auto base = MakeImage(kImagePalette, 4, 1, [](int, int, int) { return uint8_t(10); }, &palette);
  auto overlay = std::make_unique<TiledImage>();
  ASSERT_EQ(overlay->Create(kImagePalette, 4, 1, &palette), kStatusOk);
  ASSERT_EQ(overlay->FillRectValue(200, overlay->Bounds(), kFormatOneChannel, false), kStatusOk);
  const uint8_t mask[4] = {0, 127, 128, 255};
  ASSERT_EQ(overlay->WriteRect(const_cast<uint8_t*>(mask), 4, overlay->Bounds(), kFormatMask, 1, false), kStatusOk);
  OverlayImage composite;
  ASSERT_EQ(composite.SetImages(*base, *overlay, 0, 0), kStatusOk);
  EXPECT_EQ(ReadAll(composite, kFormatOneChannel), (Bytes{10, 10, 200, 200}));
}

TEST_F(OverlayImageTest, BilevelBitsLandAtTheirPlace) {
  auto base = MakeImage(kImageBilevel, 12, 2, [](int, int, int) { return uint8_t(0); });
  auto overlay = std::make_unique<TiledImage>();
  ASSERT_EQ(overlay->Create(kImageBilevel, 3, 1, nullptr), kStatusOk);  // white, mask full
  OverlayImage composite;
  ASSERT_EQ(composite.SetImages(*base, *overlay, 5, 1), kStatusOk);
  EXPECT_EQ(ReadAll(composite), (Bytes{0x00, 0x00, 0x07, 0x00}));
  // Under a cleared mask the base's black stays.
  ASSERT_EQ(overlay->FillRectValue(0, overlay->Bounds(), kFormatMask, false), kStatusOk);
  EXPECT_EQ(ReadAll(composite), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST_F(OverlayImageTest, WritesAreRefused) {
  auto overlay = MaskedOverlay(2, 2, 90, 255);
  OverlayImage composite;
  ASSERT_EQ(composite.SetImages(*base_, *overlay, 0, 0), kStatusOk);
  uint8_t pixel = 7;
  EXPECT_EQ(composite.WriteRect(&pixel, 1, ShortRect(0, 0, 1, 1), kFormatOneChannel, 1, false), kStatusImageError);
  EXPECT_EQ(composite.Error(), Image::kErrorUnsupported);
  EXPECT_EQ(composite.FillRectValue(3, ShortRect(0, 0, 2, 2), kFormatOneChannel, false), kStatusImageError);
  EXPECT_EQ(ReadAll(*base_)[0], 0);
  EXPECT_EQ(composite.Clone(), nullptr);
}

}  // namespace

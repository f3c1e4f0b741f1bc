#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ImageWindowTesting.h"
#include "editor/core/text/TextRenderer.h"
#include "editor/core/undo/FloatingTextItem.h"
#include "editor/text/ScreenText.h"
#include "editor/text/WxTextRasterizer.h"

using namespace imagewindowtest;
using apptest::PumpUntil;
using apptest::Screenshot;
using apptest::WritePictureFile;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 100;

struct InkBox {
  int left = kWidth, top = kHeight, right = 0, bottom = 0;
  bool Empty() const { return right <= left; }
  bool operator==(const InkBox&) const = default;
};

// Where the red text shows on the white picture, `shown` pixels of it seen,
// and whether anything else than white or the text's red shows outside
// `inside`.
InkBox InkOf(const std::vector<uint8_t>& rgb, ShortPoint shown, const ShortRect& inside, bool& strayOutside) {
  InkBox box;
  strayOutside = false;
  for (int y = 0; y < shown.y; ++y)
    for (int x = 0; x < shown.x; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
      if (p[1] == 255 && p[2] == 255)
        continue;
      if (!inside.Contains(static_cast<int16_t>(x), static_cast<int16_t>(y)))
        strayOutside = true;
      if (p[1] < 128) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  return box;
}

class FloatingTextWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    App().CloseAllDocuments();
    apptest::Pump(20);
  }

  TempFolder folder_;
};

}  // namespace

TEST(ZoomedTextHeightTest, RoundsHalvesAwayFromZero) {
  const struct {
    int32_t height;
    ZoomRatio zoom;
    int32_t zoomed;
  } cases[] = {{24, {1, 2}, 12}, {25, {1, 2}, 13}, {9, {1, 2}, 5}, {7, {1, 4}, 2}, {5, {1, 4}, 1}, {10, {3, 1}, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(ZoomedTextHeight(c.height, c.zoom), c.zoomed) << c.height << " at " << c.zoom.numerator << ":"
                                                            << c.zoom.denominator;
}

TEST_F(FloatingTextWindow, PlacedTextShowsInItsRectangleAndAtHalfTheHeightAtOneToTwo) {
  App().settings->imageWindowSize = 0;
  GlobalMemoryImage white;
  ASSERT_EQ(white.Create(kImageRgb, kWidth, kHeight, nullptr), kStatusOk);
  const uint8_t rgb[3] = {255, 255, 255};
  ASSERT_EQ(white.FillRectColor(rgb, white.Bounds(), kFormatThreeChannels, false), kStatusOk);
  const std::string path = folder_ / "white.bmp";
  ASSERT_TRUE(WritePictureFile(path, white, kFileFormatBmp));
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  SDXImageView* view = ImageViewOf(doc);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return view->Canvas()->GetClientSize().x >= kWidth; }));

  auto item = std::make_unique<FloatingTextItem>();
  item->text.text = "HH";
  item->text.style = TextStyle{.face = "DejaVu Sans", .height = 40};
  item->text.colour = {255, 0, 0};
  WxTextRasterizer rasterizer;
  const TextExtent extent = TextBounds(rasterizer, item->text.style, "HH");
  item->rect = ShortRect(10, 10, static_cast<int16_t>(10 + extent.width), static_cast<int16_t>(10 + extent.height));
  item->text.placement = item->rect;
  const ShortRect placed = item->rect;
  ASSERT_TRUE(static_cast<SDXImageDocument*>(doc)->Model().AddItem(std::move(item), false));

  bool stray = false;
  InkBox full;
  ASSERT_TRUE(PumpUntil([&] {
    full = InkOf(Screenshot(view->Canvas(), kWidth, kHeight), {kWidth, kHeight}, placed, stray);
    return !full.Empty();
  }));
  EXPECT_FALSE(stray) << "nothing shows outside the text's rectangle";
  EXPECT_GE(full.top, placed.top);
  EXPECT_LE(full.bottom, placed.bottom);
  EXPECT_GT(full.bottom - full.top, 20) << "capitals of a 40-pixel font";

  view->SetZoom({1, 2});
  view->UpdateLayout();
  const ShortRect halfPlaced(5, 5, static_cast<int16_t>((placed.right + 1) / 2),
                             static_cast<int16_t>((placed.bottom + 1) / 2));
  InkBox half;
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<uint8_t> shot = Screenshot(view->Canvas(), kWidth, kHeight);
    half = InkOf(shot, {kWidth / 2, kHeight / 2}, halfPlaced, stray);
    const size_t pastPicture = (size_t(kHeight / 2 - 1) * kWidth + kWidth / 2) * 3;
    return !half.Empty() && shot[pastPicture + 1] != 255;
  }));
  EXPECT_FALSE(stray);
  EXPECT_NEAR(half.bottom - half.top, (full.bottom - full.top) / 2.0, 1.0);
  EXPECT_NEAR(half.right - half.left, (full.right - full.left) / 2.0, 2.0);
}

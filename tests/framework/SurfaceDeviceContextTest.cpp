// The view's off-screen surface: inverting drawing restores it exactly,
// shapes cover what they should, the clip and the copy to the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceTesting.h"
#include "framework/drawing/RecordingDeviceContext.h"
#include "framework/drawing/SurfaceDeviceContext.h"

namespace {

using namespace framework;

constexpr DeviceColour kRed{255, 0, 0};

DeviceBrush Brush(BrushKind kind, DeviceColour colour = kBlack) {
  DeviceBrush brush;
  brush.kind = kind;
  brush.colour = colour;
  return brush;
}

DeviceBrush Hatch(HatchStyle style, bool opaque) {
  DeviceBrush brush = Brush(BrushKind::kHatch);
  brush.hatch = style;
  brush.opaqueBackground = opaque;
  return brush;
}

struct InvertCase {
  std::string name;
  std::function<void(SurfaceDeviceContext&, RasterMode)> draw;
};

// Bits of a 12 x 5 block: a diagonal band.
const uint8_t kBlockBits[10] = {0xF0, 0x00, 0x78, 0x00, 0x3C, 0x00, 0x1E, 0x00, 0x0F, 0x00};

TEST(SurfaceDeviceContext, InvertingTwiceRestoresEveryPixel) {
  BrushPattern stripes{};
  for (int i = 0; i < 8; ++i)
    stripes[i] = static_cast<uint8_t>(0xF0F0 >> i);
  DeviceBrush patterned = Brush(BrushKind::kPattern);
  patterned.pattern = stripes;
  const BitBlock block{kBlockBits, 2, 12, 5};

  const std::vector<InvertCase> cases = {
      {"hollow rectangle",
       [](SurfaceDeviceContext& s, RasterMode m) {
         s.DrawRectangle({3, 4, 30, 20}, {1, kBlack}, Brush(BrushKind::kHollow), m);
       }},
      {"thick outline over a hatch, partly outside",
       [](SurfaceDeviceContext& s, RasterMode m) {
         s.DrawRectangle({-5, 10, 25, 50}, {3, kBlack}, Hatch(HatchStyle::kDiagonalCross, true), m);
       }},
      {"filled ellipse",
       [](SurfaceDeviceContext& s, RasterMode m) {
         s.DrawEllipse({5, 5, 36, 27}, {2, kBlack}, Brush(BrushKind::kSolid), m);
       }},
      {"thick diagonal line",
       [](SurfaceDeviceContext& s, RasterMode m) { s.DrawLine(0, 0, 39, 29, {3, kBlack}, m); }},
      {"patterned frame",
       [&](SurfaceDeviceContext& s, RasterMode m) { s.FrameRect({2, 2, 38, 28}, patterned, m); }},
      {"block inverted where set",
       [&](SurfaceDeviceContext& s, RasterMode) {
         s.DrawBitBlock(block, 33, 26, BlockOp::kInvertWhereSet, nullptr);
       }},
      {"block inverted whole",
       [&](SurfaceDeviceContext& s, RasterMode) {
         s.DrawBitBlock(block, 4, 7, BlockOp::kInvertAll, nullptr);
       }},
  };
  for (const InvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceDeviceContext surface;
    devicetest::FillGradient(surface, 40, 30);
    const std::vector<uint8_t> before(surface.Pixels(), surface.Pixels() + 40 * 30 * 3);
    c.draw(surface, RasterMode::kInvert);
    const std::vector<uint8_t> once(surface.Pixels(), surface.Pixels() + 40 * 30 * 3);
    EXPECT_NE(once, before);
    c.draw(surface, RasterMode::kInvert);
    EXPECT_EQ(std::vector<uint8_t>(surface.Pixels(), surface.Pixels() + 40 * 30 * 3), before);
  }
}

TEST(SurfaceDeviceContext, RectangleOutlineLiesInsideAndBrushFillsTheRest) {
  SurfaceDeviceContext surface;
  surface.Resize(12, 10);
  surface.DrawRectangle({2, 2, 9, 7}, {1, kRed}, Brush(BrushKind::kSolid, kBlack),
                        RasterMode::kCopy);
  EXPECT_EQ(surface.Pixel(2, 2), kRed);
  EXPECT_EQ(surface.Pixel(8, 6), kRed);
  EXPECT_EQ(surface.Pixel(5, 4), kBlack);
  EXPECT_EQ(surface.Pixel(9, 4), kWhite);
  EXPECT_EQ(surface.Pixel(5, 7), kWhite);
  EXPECT_EQ(surface.Pixel(1, 1), kWhite);
}

TEST(SurfaceDeviceContext, HollowShapeWithoutPenDrawsNothing) {
  SurfaceDeviceContext surface;
  devicetest::FillGradient(surface, 20, 20);
  const std::vector<uint8_t> before(surface.Pixels(), surface.Pixels() + 20 * 20 * 3);
  surface.DrawRectangle({1, 1, 19, 19}, {0, kBlack}, Brush(BrushKind::kHollow), RasterMode::kInvert);
  surface.DrawEllipse({1, 1, 19, 19}, {0, kBlack}, Brush(BrushKind::kHollow), RasterMode::kInvert);
  surface.DrawLine(0, 0, 19, 19, {0, kBlack}, RasterMode::kInvert);
  EXPECT_EQ(std::vector<uint8_t>(surface.Pixels(), surface.Pixels() + 20 * 20 * 3), before);
}

TEST(SurfaceDeviceContext, LineCoversItsStartButNotItsEnd) {
  SurfaceDeviceContext surface;
  surface.Resize(10, 3);
  surface.DrawLine(1, 1, 8, 1, {1, kRed}, RasterMode::kCopy);
  EXPECT_EQ(surface.Pixel(1, 1), kRed);
  EXPECT_EQ(surface.Pixel(7, 1), kRed);
  EXPECT_EQ(surface.Pixel(8, 1), kWhite);
  EXPECT_EQ(surface.Pixel(0, 1), kWhite);
}

TEST(SurfaceDeviceContext, RasterModesTable) {
  const DeviceColour present{10, 200, 60};
  const DeviceColour pen{100, 50, 25};
  struct Case {
    RasterMode mode;
    DeviceColour expected;
  };
  const Case cases[] = {
      {RasterMode::kCopy, pen},
      {RasterMode::kNotCopy, {155, 205, 230}},
      {RasterMode::kInvert, {245, 55, 195}},
      {RasterMode::kBlack, kBlack},
      {RasterMode::kNop, present},
  };
  for (const Case& c : cases) {
    SurfaceDeviceContext surface;
    surface.Resize(4, 4);
    surface.DrawRectangle({0, 0, 4, 4}, {0, kBlack}, Brush(BrushKind::kSolid, present),
                          RasterMode::kCopy);
    surface.DrawRectangle({1, 1, 3, 3}, {0, kBlack}, Brush(BrushKind::kSolid, pen), c.mode);
    EXPECT_EQ(surface.Pixel(1, 1), c.expected) << static_cast<int>(c.mode);
    EXPECT_EQ(surface.Pixel(0, 0), present);
  }
}

TEST(SurfaceDeviceContext, HatchGapsStayUnlessTheBackgroundIsOpaque) {
  for (bool opaque : {false, true}) {
    SurfaceDeviceContext surface;
    surface.Resize(16, 16);
    surface.DrawRectangle({0, 0, 16, 16}, {0, kBlack}, Brush(BrushKind::kSolid, kRed),
                          RasterMode::kCopy);
    DeviceBrush brush = Hatch(HatchStyle::kForwardDiagonal, opaque);
    brush.background = {0, 0, 255};
    surface.DrawRectangle({0, 0, 16, 16}, {0, kBlack}, brush, RasterMode::kCopy);
    EXPECT_EQ(surface.Pixel(3, 3), kBlack);
    EXPECT_EQ(surface.Pixel(11, 11), kBlack);
    EXPECT_EQ(surface.Pixel(3, 4), (opaque ? DeviceColour{0, 0, 255} : kRed));
  }
}

TEST(SurfaceDeviceContext, ClipLimitsDrawingUntilLifted) {
  SurfaceDeviceContext surface;
  surface.Resize(10, 10);
  const DeviceRect clip{2, 2, 5, 5};
  surface.SetClip(&clip);
  surface.DrawRectangle({0, 0, 10, 10}, {0, kBlack}, Brush(BrushKind::kSolid, kRed),
                        RasterMode::kCopy);
  EXPECT_EQ(surface.Pixel(2, 2), kRed);
  EXPECT_EQ(surface.Pixel(4, 4), kRed);
  EXPECT_EQ(surface.Pixel(5, 5), kWhite);
  EXPECT_EQ(surface.Pixel(1, 3), kWhite);
  surface.SetClip(nullptr);
  surface.DrawLine(0, 9, 10, 9, {1, kRed}, RasterMode::kCopy);
  EXPECT_EQ(surface.Pixel(7, 9), kRed);
}

TEST(SurfaceDeviceContext, PatternBlockPaintsSetBitsOnlyAlignedToTheOrigin) {
  SurfaceDeviceContext surface;
  devicetest::FillGradient(surface, 24, 10);
  const std::vector<uint8_t> before(surface.Pixels(), surface.Pixels() + 24 * 10 * 3);
  BrushPattern columns{};
  columns.fill(0xAA);  // even columns white, odd black
  const BitBlock block{kBlockBits, 2, 12, 5};
  surface.DrawBitBlock(block, 3, 2, BlockOp::kPatternWhereSet, &columns);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const bool inBlock = x >= 3 && x < 15 && y >= 2 && y < 7;
      const bool set = inBlock && ((kBlockBits[(y - 2) * 2 + (x - 3) / 8] >> (7 - (x - 3) % 8)) & 1);
      const uint8_t* old = &before[(size_t(y) * 24 + x) * 3];
      const DeviceColour expected = set ? (x % 2 == 0 ? kWhite : kBlack)
                                        : DeviceColour{old[0], old[1], old[2]};
      ASSERT_EQ(surface.Pixel(x, y), expected) << x << "," << y;
    }
}

TEST(SurfaceDeviceContext, CopyBlockTurnsBitsWhiteAndBlack) {
  SurfaceDeviceContext surface;
  devicetest::FillGradient(surface, 16, 8);
  const uint8_t bits[2] = {0x80, 0x01};
  surface.DrawBitBlock({bits, 1, 8, 2}, 4, 3, BlockOp::kCopy, nullptr);
  EXPECT_EQ(surface.Pixel(4, 3), kWhite);
  EXPECT_EQ(surface.Pixel(5, 3), kBlack);
  EXPECT_EQ(surface.Pixel(11, 4), kWhite);
  EXPECT_EQ(surface.Pixel(10, 4), kBlack);
}

TEST(SurfaceDeviceContext, RowsAreStretchedAndCutToTheSurface) {
  SurfaceDeviceContext surface;
  surface.Resize(6, 4);
  const uint8_t grey[4] = {10, 20, 30, 40};  // 2 x 2
  surface.DrawRows({grey, 2, 2, 2, RowKind::kGrey}, {-2, 0, 6, 4});
  // Each source pixel covers 4 x 2 device pixels from x = -2.
  EXPECT_EQ(surface.Pixel(0, 0), (DeviceColour{10, 10, 10}));
  EXPECT_EQ(surface.Pixel(1, 1), (DeviceColour{10, 10, 10}));
  EXPECT_EQ(surface.Pixel(2, 0), (DeviceColour{20, 20, 20}));
  EXPECT_EQ(surface.Pixel(5, 3), (DeviceColour{40, 40, 40}));
  EXPECT_EQ(surface.Pixel(1, 2), (DeviceColour{30, 30, 30}));
}

TEST(SurfaceDeviceContext, CopyToHandsTheAreaCutToTheSurfaceInOneCall) {
  SurfaceDeviceContext surface;
  devicetest::FillGradient(surface, 20, 10);
  RecordingDeviceContext window;
  surface.CopyTo(window, {15, 5, 30, 30});
  ASSERT_EQ(window.calls.size(), 1u);
  const RecordedCall& call = window.calls[0];
  EXPECT_EQ(call.kind, RecordedCall::Kind::kDrawRows);
  EXPECT_EQ(call.rect, (DeviceRect{15, 5, 20, 10}));
  EXPECT_EQ(call.sourceWidth, 5);
  EXPECT_EQ(call.pixels, devicetest::SurfacePixels(surface, {15, 5, 20, 10}));
}

TEST(SurfaceDeviceContext, ResizeRefusesSizesOutOfRange) {
  SurfaceDeviceContext surface;
  EXPECT_FALSE(surface.Resize(-1, 10));
  EXPECT_FALSE(surface.Resize(40000, 10));
  EXPECT_EQ(surface.Width(), 0);
  EXPECT_TRUE(surface.Resize(3, 2));
  EXPECT_EQ(surface.Caps().width, 3);
  EXPECT_EQ(surface.Caps().height, 2);
  EXPECT_EQ(surface.Pixel(2, 1), kWhite);
  EXPECT_EQ(surface.Pixel(3, 1), kBlack);
}

TEST(SurfaceDeviceContext, TextIsLaidOverTheSurfaceInsideItsExtent) {
  SurfaceDeviceContext surface;
  surface.Resize(120, 40);
  const FontSpec font{"Arial", 16};
  TextSize size;
  ASSERT_TRUE(surface.TextExtent(font, "Wx", size));
  EXPECT_GT(size.width, 0);
  EXPECT_GT(size.height, 0);
  ASSERT_TRUE(surface.DrawText(font, 10, 5, "Wx", kRed));
  int inked = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      const DeviceColour c = surface.Pixel(x, y);
      if (c == kWhite)
        continue;
      const bool inside = x >= 10 && x < 10 + size.width && y >= 5 && y < 5 + size.height;
      ASSERT_TRUE(inside) << x << "," << y;
      EXPECT_EQ(c.red, 255);  // red over white keeps full red
      ++inked;
    }
  EXPECT_GT(inked, 10);
  EXPECT_FALSE(surface.TextExtent(FontSpec{"Arial", 0}, "x", size));
}

}  // namespace

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceTesting.h"
#include "framework/drawing/RasterOpPainter.h"
#include "framework/drawing/StripePattern.h"
#include "framework/drawing/SurfaceDeviceContext.h"
#include "framework/drawing/XorShapes.h"

namespace {

using framework::DeviceColour;
using framework::DeviceRect;
using framework::SurfaceDeviceContext;

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
constexpr DeviceRect kWhole{0, 0, kWidth, kHeight};

// A canvas over a gradient surface that records what it was asked to show.
class TestCanvas : public framework::FeedbackCanvas {
 public:
  explicit TestCanvas(DeviceRect visible = kWhole) : visible_(visible) {
    devicetest::FillGradient(surface_, kWidth, kHeight);
  }
  framework::DeviceContext* Surface() override { return hasSurface_ ? &surface_ : nullptr; }
  DeviceRect VisibleRect() const override { return visible_; }
  void Invalidate(const DeviceRect& area) override { invalidated_.push_back(area); }

  std::vector<uint8_t> Pixels() const { return devicetest::SurfacePixels(surface_, kWhole); }
  // Whether every pixel that differs from `before` lies in an invalidated area.
  bool ChangesWereInvalidated(const std::vector<uint8_t>& before) const {
    const std::vector<uint8_t> after = Pixels();
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const size_t at = (size_t(y) * kWidth + x) * 3;
        if (std::equal(&before[at], &before[at] + 3, &after[at]))
          continue;
        bool covered = false;
        for (const DeviceRect& r : invalidated_)
          covered |= r.left <= x && x < r.right && r.top <= y && y < r.bottom;
        if (!covered)
          return false;
      }
    return true;
  }

  SurfaceDeviceContext surface_;
  bool hasSurface_ = true;
  DeviceRect visible_;
  std::vector<DeviceRect> invalidated_;
};

struct Shape {
  std::string name;
  void (*draw)(TestCanvas&, int32_t penWidth);
};

const Shape kShapes[] = {
    {"rectangle", [](TestCanvas& c, int32_t w) { framework::XorRectangle(c, {5, 6, 40, 30}, framework::kFeedbackInvert, w); }},
    {"filled rectangle",
     [](TestCanvas& c, int32_t w) {
       framework::XorRectangle(c, {5, 6, 40, 30}, framework::kFeedbackInvert | framework::kFeedbackSolidBlack, w);
     }},
    {"hatched rectangle",
     [](TestCanvas& c, int32_t w) {
       framework::XorRectangle(c, {2, 3, 50, 44}, framework::kFeedbackInvert | framework::kFeedbackHatched, w);
     }},
    {"ellipse", [](TestCanvas& c, int32_t w) { framework::XorEllipse(c, {10, 4, 61, 45}, framework::kFeedbackInvert, w); }},
    {"thin ellipse", [](TestCanvas& c, int32_t w) { framework::XorEllipse(c, {10, 20, 50, 22}, framework::kFeedbackInvert, w); }},
    {"line", [](TestCanvas& c, int32_t w) { framework::XorLine(c, {3, 40}, {60, 2}, framework::kFeedbackInvert, w); }},
    {"line past the edge", [](TestCanvas& c, int32_t w) { framework::XorLine(c, {-10, 5}, {80, 30}, framework::kFeedbackInvert, w); }},
    {"rectangle past the edge",
     [](TestCanvas& c, int32_t w) { framework::XorRectangle(c, {-5, -5, 70, 20}, framework::kFeedbackInvert, w); }},
    {"frame", [](TestCanvas& c, int32_t) { framework::XorFrameRect(c, {4, 4, 30, 30}, 3, 1, nullptr); }},
    {"hatched frame", [](TestCanvas& c, int32_t) { framework::XorFrameRect(c, {4, 4, 60, 44}, 5, 4, nullptr); }},
};

TEST(FeedbackDrawing, DrawingAShapeTwiceRestoresTheSurface) {
  for (const Shape& shape : kShapes)
    for (int32_t penWidth : {0, 1, 2, 5}) {
      TestCanvas canvas;
      const std::vector<uint8_t> before = canvas.Pixels();
      shape.draw(canvas, penWidth);
      const bool drewSomething = canvas.Pixels() != before;
      EXPECT_TRUE(canvas.ChangesWereInvalidated(before)) << shape.name << " pen " << penWidth;
      shape.draw(canvas, penWidth);
      EXPECT_EQ(canvas.Pixels(), before) << shape.name << " pen " << penWidth;
      // Without a pen only brushes draw: the filled and hatched shapes and the frames.
      const bool brushed = shape.name.find("filled") != std::string::npos ||
                           shape.name.find("hatched") != std::string::npos ||
                           shape.name.find("frame") != std::string::npos;
      EXPECT_EQ(drewSomething, penWidth > 0 || brushed) << shape.name << " pen " << penWidth;
    }
}

TEST(FeedbackDrawing, ShapesWithoutInvertDrawBlackOrHatchedOnWhite) {
  TestCanvas canvas;
  framework::XorRectangle(canvas, {0, 0, 20, 20}, framework::kFeedbackSolidBlack, 0);
  EXPECT_EQ(canvas.surface_.Pixel(10, 10), framework::kBlack);
  framework::XorRectangle(canvas, {30, 0, 60, 30}, framework::kFeedbackHatched, 0);
  int black = 0, white = 0;
  for (int32_t x = 30; x < 59; ++x) {
    const DeviceColour c = canvas.surface_.Pixel(x, 15);
    black += c == framework::kBlack;
    white += c == framework::kWhite;
  }
  EXPECT_GT(black, 0);
  EXPECT_EQ(black + white, 29);
  framework::XorLine(canvas, {0, 40}, {50, 40}, 0, 1);
  EXPECT_EQ(canvas.surface_.Pixel(25, 40), framework::kBlack);
}

TEST(FeedbackDrawing, FrameModeNopAndStyleNoneLeaveTheSurface) {
  for (const auto& [mode, style] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{4, 0}}) {
    TestCanvas canvas;
    const std::vector<uint8_t> before = canvas.Pixels();
    const uint8_t red[] = {255, 0, 0};
    framework::XorFrameRect(canvas, {4, 4, 30, 30}, mode, style, red);
    EXPECT_EQ(canvas.Pixels(), before) << mode << "/" << style;
  }
}

TEST(FeedbackDrawing, FrameInTheGivenColour) {
  TestCanvas canvas;
  const uint8_t rgb[] = {10, 200, 30};
  framework::XorFrameRect(canvas, {4, 4, 30, 30}, 1, 1, rgb);
  EXPECT_EQ(canvas.surface_.Pixel(4, 10), (DeviceColour{10, 200, 30}));
  EXPECT_EQ(canvas.surface_.Pixel(29, 29), (DeviceColour{10, 200, 30}));
  EXPECT_NE(canvas.surface_.Pixel(10, 10), (DeviceColour{10, 200, 30}));
}

TEST(StripePattern, RowsAreDiagonalStripesFourPixelsWideAndComeBackAfterEightSteps) {
  const framework::BrushPattern first = framework::AdvanceStripePattern();
  for (size_t row = 0; row < first.size(); ++row) {
    EXPECT_EQ(__builtin_popcount(first[row]), 4);
    const uint8_t next = first[(row + 1) % 8];
    EXPECT_EQ(next, static_cast<uint8_t>((first[row] >> 1) | (first[row] << 7))) << row;
  }
  std::vector<framework::BrushPattern> seen{first};
  for (int step = 1; step < 8; ++step)
    seen.push_back(framework::AdvanceStripePattern());
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b)
      EXPECT_NE(seen[a], seen[b]) << a << " " << b;
  EXPECT_EQ(framework::AdvanceStripePattern(), first);
}

// A 32 x 8 mask block, 4 bytes a row, with bits set in a scattered pattern.
struct MaskBlock {
  MaskBlock() {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x * 5 + y * 3) % 7 < 3)
          rows[y * 4 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  bool Set(int x, int y) const { return rows[y * 4 + x / 8] & (0x80 >> (x % 8)); }
  PixelBlock Block() const { return {.width = 32, .height = 8, .bytesPerRow = 4, .bitsPerPixel = 1, .data = rows}; }
  uint8_t rows[32] = {};
};

TEST(RasterOpPainter, StripesThroughTheMaskNeverChangePixelsUnderClearBits) {
  TestCanvas canvas;
  const MaskBlock mask;
  const std::vector<uint8_t> before = canvas.Pixels();
  RasterOpPainter painter;
  ASSERT_EQ(painter.Begin(canvas, mask.Block(), kBlockPatternWhereSet, kBlockStripes), 0);
  painter.DrawBits(mask.Block(), 7, 5);
  painter.DrawBits(mask.Block(), 20, 30);
  painter.End();
  int setSeen = 0;
  for (const auto& [left, top] : {std::pair{7, 5}, std::pair{20, 30}})
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32 && left + x < kWidth; ++x) {
        const DeviceColour now = canvas.surface_.Pixel(left + x, top + y);
        const size_t at = (size_t(top + y) * kWidth + left + x) * 3;
        const DeviceColour old{before[at], before[at + 1], before[at + 2]};
        if (mask.Set(x, y)) {
          EXPECT_TRUE(now == framework::kBlack || now == framework::kWhite);
          ++setSeen;
        } else {
          EXPECT_EQ(now, old) << left + x << "," << top + y;
        }
      }
  EXPECT_GT(setSeen, 0);
  EXPECT_TRUE(canvas.ChangesWereInvalidated(before));
}

TEST(RasterOpPainter, ModesChooseTheBlockOperation) {
  const MaskBlock mask;
  const struct {
    int32_t mode;
    const char* name;
  } cases[] = {{kBlockInvertWhereSet, "invert where set"}, {kBlockInvertAll, "invert all"}, {0, "copy"}};
  for (const auto& c : cases) {
    TestCanvas canvas;
    const std::vector<uint8_t> before = canvas.Pixels();
    RasterOpPainter painter;
    ASSERT_EQ(painter.Begin(canvas, mask.Block(), c.mode, 0), 0);
    painter.DrawBits(mask.Block(), 0, 0);
    painter.End();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{3, 2}, std::pair{30, 7}}) {
      const size_t at = (size_t(y) * kWidth + x) * 3;
      const DeviceColour old{before[at], before[at + 1], before[at + 2]};
      const DeviceColour inverted{uint8_t(255 - old.red), uint8_t(255 - old.green), uint8_t(255 - old.blue)};
      DeviceColour expected = old;
      if (c.mode == kBlockInvertAll || (c.mode == kBlockInvertWhereSet && mask.Set(x, y)))
        expected = inverted;
      if (c.mode == 0)
        expected = mask.Set(x, y) ? framework::kWhite : framework::kBlack;
      EXPECT_EQ(canvas.surface_.Pixel(x, y), expected) << c.name << " at " << x << "," << y;
    }
  }
}

TEST(RasterOpPainter, DrawingIsClippedToTheVisibleAreaUntilEnd) {
  TestCanvas canvas({0, 0, 20, 10});
  const MaskBlock mask;
  const std::vector<uint8_t> before = canvas.Pixels();
  RasterOpPainter painter;
  ASSERT_EQ(painter.Begin(canvas, mask.Block(), kBlockInvertAll, 0), 0);
  painter.DrawBits(mask.Block(), 10, 5);
  EXPECT_NE(canvas.surface_.Pixel(15, 7), (DeviceColour{before[(7 * kWidth + 15) * 3], before[(7 * kWidth + 15) * 3 + 1],
                                                        before[(7 * kWidth + 15) * 3 + 2]}));
  EXPECT_EQ(devicetest::SurfacePixels(canvas.surface_, {20, 0, kWidth, kHeight}),
            [&] {
              TestCanvas fresh;
              return devicetest::SurfacePixels(fresh.surface_, {20, 0, kWidth, kHeight});
            }());
  painter.End();
  painter.End();
  const std::vector<uint8_t> afterEnd = canvas.Pixels();
  framework::XorRectangle(canvas, {30, 20, 40, 30}, framework::kFeedbackInvert | framework::kFeedbackSolidBlack, 0);
  EXPECT_NE(canvas.Pixels(), afterEnd);
}

TEST(RasterOpPainter, WithoutASurfaceBeginSucceedsAndNothingIsDrawn) {
  TestCanvas canvas;
  canvas.hasSurface_ = false;
  const MaskBlock mask;
  const std::vector<uint8_t> before = canvas.Pixels();
  RasterOpPainter painter;
  EXPECT_EQ(painter.Begin(canvas, mask.Block(), kBlockInvertAll, 0), 0);
  painter.DrawBits(mask.Block(), 0, 0);
  painter.End();
  framework::XorRectangle(canvas, {0, 0, 10, 10}, framework::kFeedbackInvert, 1);
  EXPECT_EQ(canvas.Pixels(), before);
  EXPECT_TRUE(canvas.invalidated_.empty());
}

TEST(RasterOpPainter, BlocksThatAreNotOneBitMasksAreRefused) {
  TestCanvas canvas;
  const MaskBlock mask;
  const struct {
    const char* name;
    PixelBlock block;
  } cases[] = {
      {"eight bits", {.width = 32, .height = 8, .bytesPerRow = 32, .bitsPerPixel = 8, .data = mask.rows}},
      {"no width", {.width = 0, .height = 8, .bytesPerRow = 4, .bitsPerPixel = 1, .data = mask.rows}},
      {"no height", {.width = 32, .height = 0, .bytesPerRow = 4, .bitsPerPixel = 1, .data = mask.rows}},
  };
  for (const auto& c : cases) {
    RasterOpPainter painter;
    EXPECT_EQ(painter.Begin(canvas, c.block, kBlockInvertAll, 0), RasterOpPainter::kCannotMakeBlock) << c.name;
  }
  const std::vector<uint8_t> before = canvas.Pixels();
  RasterOpPainter painter;
  ASSERT_EQ(painter.Begin(canvas, mask.Block(), kBlockInvertAll, 0), 0);
  PixelBlock shortRows = mask.Block();
  shortRows.bytesPerRow = 3;
  painter.DrawBits(shortRows, 0, 0);
  EXPECT_EQ(canvas.Pixels(), before);
}

}  // namespace

#pragma once
// Puts blocks of one-bit mask rows on a view's surface by a raster
// operation, optionally through the moving stripe pattern: the marching
// outline of the editor's selection. Used as Begin once, DrawBits for every
// block with set bits, End once.

#include <cstdint>

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/FeedbackCanvas.h"

// One block of pixel rows, top row first.
struct PixelBlock {
  uint16_t width = 0;
  uint16_t height = 0;
  int32_t bytesPerRow = 0;
  int16_t bitsPerPixel = 1;
  const uint8_t* data = nullptr;
};

// Modes of RasterOpPainter::Begin; any other value copies the block.
inline constexpr int32_t kBlockPatternWhereSet = 2;  // set bits take the pattern, clear bits keep the picture
inline constexpr int32_t kBlockInvertWhereSet = 3;
inline constexpr int32_t kBlockInvertAll = 4;
// Pattern flag of Begin that asks for the stripes, advanced one step.
inline constexpr int32_t kBlockStripes = 2;

class RasterOpPainter {
 public:
  static constexpr int kCannotMakeBlock = 2;

  RasterOpPainter() = default;
  RasterOpPainter(const RasterOpPainter&) = delete;
  RasterOpPainter& operator=(const RasterOpPainter&) = delete;

  // 0, also for a canvas without a surface (nothing is drawn then);
  // kCannotMakeBlock for a block that is not one bit deep or has no size.
  // Drawing is clipped to the view's visible area.
  int Begin(framework::FeedbackCanvas& canvas, const PixelBlock& block, int32_t mode, int32_t patternFlag);
  // The block's rows with their top-left pixel at (x, y).
  void DrawBits(const PixelBlock& block, int32_t x, int32_t y);
  // Lifts the clip and forgets the canvas; harmless when repeated.
  void End();

 private:
  framework::FeedbackCanvas* canvas_ = nullptr;
  framework::DeviceContext* surface_ = nullptr;
  framework::BlockOp op_ = framework::BlockOp::kCopy;
  framework::BrushPattern pattern_{};
};

#include "framework/drawing/RasterOpPainter.h"

#include "framework/drawing/StripePattern.h"

using framework::BlockOp;

namespace {

BlockOp OpFor(int32_t mode) {
  switch (mode) {
    case kBlockPatternWhereSet: return BlockOp::kPatternWhereSet;
    case kBlockInvertWhereSet: return BlockOp::kInvertWhereSet;
    case kBlockInvertAll: return BlockOp::kInvertAll;
    default: return BlockOp::kCopy;
  }
}

// Without the stripes the pattern is the context's plain white brush.
constexpr framework::BrushPattern kWhitePattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

int RasterOpPainter::Begin(framework::FeedbackCanvas& canvas, const PixelBlock& block, int32_t mode,
                           int32_t patternFlag) {
  End();
  framework::DeviceContext* surface = canvas.Surface();
  if (!surface)
    return 0;
  if (block.bitsPerPixel != 1 || block.width == 0 || block.height == 0)
    return kCannotMakeBlock;
  canvas_ = &canvas;
  surface_ = surface;
  op_ = OpFor(mode);
  pattern_ = patternFlag == kBlockStripes ? framework::AdvanceStripePattern() : kWhitePattern;
  const framework::DeviceRect visible = canvas.VisibleRect();
  const framework::DeviceRect clip{0, 0, visible.Width(), visible.Height()};
  surface_->SetClip(&clip);
  return 0;
}

void RasterOpPainter::DrawBits(const PixelBlock& block, int32_t x, int32_t y) {
  if (!surface_ || !block.data || int64_t{block.bytesPerRow} * 8 < block.width)
    return;
  const framework::BitBlock bits{
      .data = block.data, .bytesPerRow = block.bytesPerRow, .width = block.width, .height = block.height};
  surface_->DrawBitBlock(bits, x, y, op_, &pattern_);
  canvas_->Invalidate({x, y, x + block.width, y + block.height});
}

void RasterOpPainter::End() {
  if (surface_)
    surface_->SetClip(nullptr);
  canvas_ = nullptr;
  surface_ = nullptr;
  op_ = BlockOp::kCopy;
}

/*
 * Serves reads and writes of a turned, mirrored or flipped picture by mapping each view rectangle
 * onto its source. ReadRect and WriteRect check the request, call MapRect and pass both rectangles
 * to ReadTurned or WriteTurned. The half turn, mirror and flip keep the block's shape and
 * rearrange the caller's buffer itself, while quarter turns swap its sides and need separate
 * source and destination blocks. Attach has to come first, because the mapping uses the delegate's
 * size.
 */
#include "imagecore/image/TransformViews.h"

#include <new>
#include <utility>

#include "imagecore/pixels/RowOps.h"

using imagecore::MakeShortRect;

namespace {

// The block of a rectangle's size at the origin, as the block routines take it.
ShortRect BlockOf(const ShortRect& rect) {
  return ShortRect(0, 0, static_cast<int16_t>(rect.right - rect.left),
                   static_cast<int16_t>(rect.bottom - rect.top));
}

// Turns a block of `size` a quarter one way or the other.
void TurnBlock(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
               int32_t sourceStride, const ShortRect& size, PixelFormat format, bool clockwise) {
  if (clockwise)
    RotateBlockRight(destination, destinationStride, source, sourceStride, size, format);
  else
    RotateBlockLeft(destination, destinationStride, source, sourceStride, size, format);
}

}  // namespace

TransformView::~TransformView() {
  Release();
}

ImageStatus TransformView::Attach(Image& source) {
  Release();
  // Bilevel sources are turned as grey and thresholded back to bits.
  if (source.Type() == kImageBilevel && NeedsBytes()) {
    // The inner view does the turning on grey pixels, so it must be of the same class as this one.
    TransformView* inner = NewOfSameKind();
    const ImageStatus status = AttachThroughChain(
        source, kImageGrey, inner, [inner](Image& adapter) { return inner->Attach(adapter); });
    if (status != kStatusOk)
      return status;
  }
  const ImageStatus status = Adopt(source);
  if (status != kStatusOk)
    return status;
  // Adopt has to run first, since the swap works on the size it leaves: a 640 x 480 source is
  // shown as 480 x 640.
  if (SwapsSides())
    std::swap(width_, height_);
  return kStatusOk;
}

ImageStatus TransformView::ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int) {
  ImageStatus status;
  // When Settled returns true, the request is finished and its status is the answer.
  if (Settled(status, buffer, stride, rect, format, false))
    return status;
  ShortRect source;
  // MapRect runs only once the buffer check has passed; a mapped rectangle outside 16 bits is
  // refused the same way.
  if (!imagecore::BufferHoldsRows(*this, buffer, stride, rect, format) || !MapRect(rect, source))
    return kStatusBadArgument;
  return ReadTurned(buffer, stride, rect, source, format);
}

ImageStatus TransformView::WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                     PixelFormat format, int, bool blend) {
  ImageStatus status;
  if (Settled(status, buffer, stride, rect, format, true))
    return status;
  ShortRect source;
  if (!imagecore::BufferHoldsRows(*this, buffer, stride, rect, format) || !MapRect(rect, source))
    return kStatusBadArgument;
  return WriteTurned(buffer, stride, rect, source, format, blend);
}

ImageStatus TransformView::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int) {
  return ReadRect(buffer, stride, rect, format, 1);
}

// Raw rows go through WriteRect with blending off, so they replace pixels whatever the mask holds.
ImageStatus TransformView::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                     PixelFormat format, int) {
  return WriteRect(buffer, stride, rect, format, 1, false);
}

// The source rectangle has the same width and height as the view rectangle, so the caller's buffer
// and stride fit both. After a failed read the buffer is left unturned.
ImageStatus InPlaceTransformView::ReadTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                             const ShortRect& source, PixelFormat format) {
  const ImageStatus status = delegate_->ReadRect(buffer, stride, source, format, 1);
  if (status == kStatusOk)
    Turn(buffer, stride, BlockOf(rect), format);
  return status;
}

ImageStatus InPlaceTransformView::WriteTurned(uint8_t* buffer, int32_t stride,
                                              const ShortRect& rect, const ShortRect& source,
                                              PixelFormat format, bool blend) {
  // The caller's buffer is changed during the write, so it must be writable and not shared
  // meanwhile. Rows A, B, C of a flip become C, B, A for the delegate.
  Turn(buffer, stride, BlockOf(rect), format);
  const ImageStatus status =
      delegate_->WriteRect(buffer, stride, source, format, 1, blend && PassesBlend());
  // Turning again restores the caller's pixels, and it happens even when the write failed.
  Turn(buffer, stride, BlockOf(rect), format);
  return status;
}

ImageStatus QuarterTurnView::ReadTurned(uint8_t* buffer, int32_t stride, const ShortRect&,
                                        const ShortRect& source, PixelFormat format) {
  int32_t blockStride = 0;
  const uint8_t* block = SourceInMemory(source, format, blockStride);
  if (!block) {
    // The copy is packed without padding: a source rectangle 30 pixels wide with 3 channels gets a
    // stride of 90.
    blockStride = (source.right - source.left) * ChannelCount(format);
    uint8_t* copy = Scratch(int64_t{source.bottom - source.top} * blockStride);
    if (!copy)
      return kStatusNoMemory;
    const ImageStatus status = delegate_->ReadRect(copy, blockStride, source, format, 1);
    if (status != kStatusOk)
      return status;
    block = copy;
  }
  TurnBlock(buffer, stride, block, blockStride, BlockOf(source), format, Clockwise());
  return kStatusOk;
}

// Undoes the view's turn by turning the block the opposite way before it reaches the source. The
// block is laid out by the source rectangle, whose sides are those of the view rectangle swapped.
ImageStatus QuarterTurnView::WriteTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                         const ShortRect& source, PixelFormat format, bool) {
  const int32_t blockStride = (source.right - source.left) * ChannelCount(format);
  uint8_t* block = Scratch(int64_t{source.bottom - source.top} * blockStride);
  if (!block)
    return kStatusNoMemory;
  TurnBlock(block, blockStride, buffer, stride, BlockOf(rect), format, !Clockwise());
  return delegate_->WriteRect(block, blockStride, source, format, 1, false);
}

const uint8_t* QuarterTurnView::SourceInMemory(const ShortRect& source, PixelFormat format,
                                               int32_t& stride) const {
  // Rows in memory are used as they lie, so the format must match exactly and the rectangle must
  // lie wholly inside the source.
  if (format != delegate_->Format() || source.left < 0 || source.top < 0 ||
      source.right > delegate_->Width() || source.bottom > delegate_->Height())
    return nullptr;
  const uint8_t* rows = delegate_->RowsInMemory(stride);
  if (!rows)
    return nullptr;
  // For left 3, top 2, a stride of 300 and 3 channels, the block starts at byte 2 * 300 + 9 = 609.
  return rows + int64_t{source.top} * stride + int64_t{source.left} * ChannelCount(format);
}

// Growing replaces the buffer without keeping its contents, so earlier pointers become invalid.
// After a failed allocation the recorded size is 0, and the next request tries again.
uint8_t* QuarterTurnView::Scratch(int64_t bytes) {
  if (bytes > scratchBytes_) {
    scratch_ = imagecore::AllocateBytes(bytes);
    scratchBytes_ = scratch_ ? bytes : 0;
  }
  return scratch_.get();
}

bool Rotate180View::MapRect(const ShortRect& r, ShortRect& source) const {
  const int32_t w = delegate_->Width();
  const int32_t h = delegate_->Height();
  // Rectangles are half-open, so the edges subtract without the 1 that single pixels need, and
  // right and left trade places. In a 100 x 80 source, (10, 20, 40, 30) maps to (60, 50, 90, 60).
  return MakeShortRect(w - r.right, h - r.bottom, w - r.left, h - r.top, source);
}

TransformView* Rotate180View::NewOfSameKind() const {
  // The non-throwing form yields null when memory is short, as in the other views' versions.
  return new (std::nothrow) Rotate180View;
}

void Rotate180View::Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
                         PixelFormat format) const {
  RotateBlock180InPlace(buffer, stride, block, format);
}

bool MirrorView::MapRect(const ShortRect& r, ShortRect& source) const {
  const int32_t w = delegate_->Width();
  // Only columns are reflected: with a width of 100, columns 10 to 40 come from 60 to 90.
  return MakeShortRect(w - r.right, r.top, w - r.left, r.bottom, source);
}

TransformView* MirrorView::NewOfSameKind() const {
  return new (std::nothrow) MirrorView;
}

void MirrorView::Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
                      PixelFormat format) const {
  MirrorRowsInPlace(buffer, stride, block, format);
}

bool FlipVerticalView::MapRect(const ShortRect& r, ShortRect& source) const {
  const int32_t h = delegate_->Height();
  // Only rows are reflected: with a height of 80, rows 20 to 30 come from 50 to 60.
  return MakeShortRect(r.left, h - r.bottom, r.right, h - r.top, source);
}

TransformView* FlipVerticalView::NewOfSameKind() const {
  return new (std::nothrow) FlipVerticalView;
}

void FlipVerticalView::Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
                            PixelFormat format) const {
  FlipRowsInPlace(buffer, stride, block, format);
}

bool RotateLeftView::MapRect(const ShortRect& r, ShortRect& source) const {
  const int32_t w = delegate_->Width();
  // View rows become source columns counted from the right. With a source 100 wide, (5, 10, 25,
  // 40) maps to (60, 5, 90, 25), so a 20 x 30 request reads a 30 x 20 block.
  return MakeShortRect(w - r.bottom, r.left, w - r.top, r.right, source);
}

TransformView* RotateLeftView::NewOfSameKind() const {
  return new (std::nothrow) RotateLeftView;
}

bool RotateRightView::MapRect(const ShortRect& r, ShortRect& source) const {
  const int32_t h = delegate_->Height();
  // View columns become source rows counted from the bottom. With a source 80 high, (5, 10, 25,
  // 40) maps to (10, 55, 40, 75).
  return MakeShortRect(r.top, h - r.right, r.bottom, h - r.left, source);
}

TransformView* RotateRightView::NewOfSameKind() const {
  return new (std::nothrow) RotateRightView;
}

/*
 * Presents a source image at another size, computing the scaled pixels when a rectangle is read.
 * Each axis has a table, built once, that gives the source index for every target index; bilinear
 * scaling adds a weight per target index. A read turns the target rectangle into a source span
 * through these tables, fetches that block from the source in one call, and scales it row by row
 * into the caller's buffer. A view must be attached first, with a scaler made for exactly its
 * source and target sizes.
 */
#include "imagecore/ScaledView.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Bytes fixes the pixel size at compile time so the copy has a constant length; 0 means the size
// comes from pixelBytes. source starts at source column s0, so s0 is taken off each index.
template <int Bytes>
void NearestRow(uint8_t* target, const int32_t* index, int32_t count, const uint8_t* source,
                int32_t s0, int pixelBytes) {
  const int n = Bytes ? Bytes : pixelBytes;
  for (int32_t i = 0; i < count; ++i, target += n)
    std::memcpy(target, source + int64_t(index[i] - s0) * n, Bytes ? Bytes : n);
}

// One target row: horizontal mixes of the two source rows, then the vertical
// mix; all shifts truncate.
template <int Bytes>
void BilinearRow(uint8_t* out, const uint8_t* row0, const uint8_t* row1, int wy,
                 const int32_t* index, const uint8_t* weights, int32_t count, int32_t blockX,
                 int32_t sourceWidth, int pixelBytes) {
  const int n = Bytes ? Bytes : pixelBytes;
  for (int32_t c = 0; c < count; ++c, out += n) {
    const int32_t sx = index[c];
    const int wx = weights[c];
    const int64_t o0 = int64_t(sx - blockX) * n;
    // The last source column has no right neighbour and is mixed with itself; the block ends
    // there, so reading on would leave it.
    const int64_t o1 = sx + 1 < sourceWidth ? o0 + n : o0;
    for (int k = 0; k < n; ++k) {
      // The weight belongs to the left pixel: with wx 96, 100 on the left and 200 on the right
      // give (9600 + 6400) >> 7 = 125.
      const int top = (wx * row0[o0 + k] + (128 - wx) * row0[o1 + k]) >> 7;
      // A full weight leaves the lower row no share, so its mix is skipped with the same result.
      if (wy == 128) {
        out[k] = static_cast<uint8_t>(top);
        continue;
      }
      const int bottom = (wx * row1[o0 + k] + (128 - wx) * row1[o1 + k]) >> 7;
      out[k] = static_cast<uint8_t>((wy * top + (128 - wy) * bottom) >> 7);
    }
  }
}

}  // namespace

bool NearestAxisMap::Build(int32_t targetCount, int32_t sourceCount) {
  index_.reset(new (std::nothrow) int32_t[std::max(targetCount, 1)]);
  if (!index_)
    return false;
  targetCount_ = targetCount;
  sourceCount_ = sourceCount;
  // Rounds down, so the indexes never decrease and stay below sourceCount: 4 targets over 10
  // sources give 0, 2, 5, 7. The product is taken in 64 bits because it can exceed 32.
  for (int32_t i = 0; i < targetCount; ++i)
    index_[i] = static_cast<int32_t>(int64_t{i} * sourceCount / targetCount);
  return true;
}

// The span runs one past the last index used, for the neighbour bilinear mixing needs. With the
// indexes 0, 2, 5, 7, targets 1 and 2 give first 2 and length 5. It can pass the end of the
// source, so callers must clip it; count must be at least 1.
void NearestAxisMap::GetSpan(int32_t& first, int32_t& length, int32_t i0, int32_t count) const {
  first = index_[i0];
  length = index_[i0 + count - 1] - first + 2;
}

void NearestAxisMap::ScaleRow(uint8_t* target, int32_t i0, int32_t count, const uint8_t* source,
                              int32_t s0, PixelFormat format) const {
  imagecore::ForPixelSize(ChannelCount(format), [&](auto bytes, int n) {
    NearestRow<decltype(bytes)::value>(target, index_.get() + i0, count, source, s0, n);
  });
}

std::unique_ptr<NearestScaler> NearestScaler::Make(int32_t targetWidth, int32_t targetHeight,
                                                   int32_t sourceWidth, int32_t sourceHeight) {
  std::unique_ptr<NearestScaler> scaler(new (std::nothrow) NearestScaler);
  if (!scaler || !scaler->Build(targetWidth, targetHeight, sourceWidth, sourceHeight))
    return nullptr;
  return scaler;
}

// A failure can leave only one axis built, so Make drops the whole scaler.
bool NearestScaler::Build(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth,
                          int32_t sourceHeight) {
  return x_.Build(targetWidth, sourceWidth) && y_.Build(targetHeight, sourceHeight);
}

void NearestScaler::MapRect(int32_t& x0, int32_t& width, int32_t& y0, int32_t& height, int32_t x,
                            int32_t w, int32_t y, int32_t h) const {
  x_.GetSpan(x0, width, x, w);
  y_.GetSpan(y0, height, y, h);
}

// The block's first pixel is source column blockX and row blockY, while x and y are positions in
// the whole target, as the tables expect.
void NearestScaler::ScaleRows(uint8_t* target, int32_t x, int32_t columns, int32_t y, int32_t rows,
                              int32_t targetStride, const uint8_t* block, int32_t blockX,
                              int32_t blockY, int32_t blockStride, PixelFormat format) const {
  for (int32_t r = 0; r < rows; ++r)
    x_.ScaleRow(target + int64_t{r} * targetStride, x, columns,
                block + int64_t(y_[y + r] - blockY) * blockStride, blockX, format);
}

std::unique_ptr<BilinearScaler> BilinearScaler::Make(int32_t targetWidth, int32_t targetHeight,
                                                     int32_t sourceWidth, int32_t sourceHeight) {
  std::unique_ptr<BilinearScaler> scaler(new (std::nothrow) BilinearScaler);
  if (!scaler || !scaler->Build(targetWidth, targetHeight, sourceWidth, sourceHeight))
    return nullptr;
  scaler->weightX_.reset(new (std::nothrow) uint8_t[targetWidth]);
  scaler->weightY_.reset(new (std::nothrow) uint8_t[targetHeight]);
  if (!scaler->weightX_ || !scaler->weightY_)
    return nullptr;
  // 128 minus the fraction (in 128ths) by which the target lies past its source index.
  auto fill = [](uint8_t* weights, const NearestAxisMap& map, int32_t target, int32_t source) {
    // With 4 targets over 10 sources, target 1 lies at 2.5: 128 * 10 / 4 = 320, less 128 * 2, is
    // 64, so the weight is 64. The fraction stays within 0..127, which keeps weights in 1..128 and
    // within a byte.
    for (int32_t i = 0; i < target; ++i)
      weights[i] =
          static_cast<uint8_t>(128 - (128 * int64_t{i} * source / target - 128 * int64_t{map[i]}));
  };
  fill(scaler->weightX_.get(), scaler->x_, targetWidth, sourceWidth);
  fill(scaler->weightY_.get(), scaler->y_, targetHeight, sourceHeight);
  return scaler;
}

void BilinearScaler::ScaleRows(uint8_t* target, int32_t x, int32_t columns, int32_t y, int32_t rows,
                               int32_t targetStride, const uint8_t* block, int32_t blockX,
                               int32_t blockY, int32_t blockStride, PixelFormat format) const {
  const int32_t sourceWidth = SourceWidth();
  const int32_t sourceHeight = SourceHeight();
  imagecore::ForPixelSize(ChannelCount(format), [&](auto bytes, int n) {
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t sy = y_[y + r];
      const uint8_t* row0 = block + int64_t(sy - blockY) * blockStride;
      // The last source row stands in for the missing row below it.
      const uint8_t* row1 = sy + 1 < sourceHeight ? row0 + blockStride : row0;
      BilinearRow<decltype(bytes)::value>(target + int64_t{r} * targetStride, row0, row1,
                                          weightY_[y + r], x_.Indexes() + x, weightX_.get() + x,
                                          columns, blockX, sourceWidth, n);
    }
  });
}

ScaledView::~ScaledView() {
  Release();
}

void ScaledView::Release() {
  // The base lets go first, while the scaler still exists: for a bilevel source the inner view was
  // given the same pointer.
  AdaptedView::Release();
  scaler_ = nullptr;
  ownScaler_.reset();
}

int16_t ScaledView::TileHeight() const {
  return TileWidth();
}

// The scaler is borrowed and must outlive the attachment. It can't be the one this view owns,
// since Release frees that before it is used.
ImageStatus ScaledView::Attach(Image& source, int16_t width, int16_t height,
                               const NearestScaler* scaler) {
  Release();
  // The tables are indexed without range checks, so a scaler for other sizes would be read past
  // its end.
  if (!scaler || scaler->TargetWidth() != width || scaler->TargetHeight() != height ||
      scaler->SourceWidth() != source.Width() || scaler->SourceHeight() != source.Height())
    return kStatusBadArgument;
  // Bilevel sources are scaled as grey and thresholded back.
  if (source.Type() == kImageBilevel) {
    auto* inner = new (std::nothrow) ScaledView;
    const ImageStatus status = AttachThroughChain(source, kImageGrey, inner, [=](Image& adapter) {
      return inner->Attach(adapter, width, height, scaler);
    });
    if (status != kStatusOk)
      return status;
  }
  const ImageStatus status = Adopt(source);
  if (status != kStatusOk)
    return status;
  scaler_ = scaler;
  width_ = width;
  height_ = height;
  return kStatusOk;
}

ImageStatus ScaledView::AttachScaled(Image& source, int16_t width, int16_t height, int32_t method) {
  Release();
  if (width < 1 || height < 1 || source.Width() < 1 || source.Height() < 1)
    return kStatusBadArgument;
  // Palette pixels are indexes, and a mix of two indexes is an unrelated colour, so these sources
  // take the nearest pixel.
  const bool bilinear =
      method == kScaleBilinear && source.Type() != kImagePalette && source.Type() != kImageBilevel;
  std::unique_ptr<NearestScaler> scaler =
      bilinear ? BilinearScaler::Make(width, height, source.Width(), source.Height())
               : NearestScaler::Make(width, height, source.Width(), source.Height());
  if (!scaler)
    return kStatusNoMemory;
  const ImageStatus status = Attach(source, width, height, scaler.get());
  // Ownership is taken only after Attach, whose Release would otherwise free the scaler just made.
  // The move leaves the object in place, so scaler_ stays valid.
  if (status == kStatusOk)
    ownScaler_ = std::move(scaler);
  return status;
}

ImageStatus ScaledView::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                 PixelFormat format, int) {
  if (const ImageStatus status = BeginRows(buffer, stride, rect, format); status != kStatusOk)
    return status;
  // A bilevel source is already scaled inside the chain, so the rectangle passes through in target
  // coordinates.
  if (Chain())
    return Chain()->ReadRect(buffer, stride, rect, format, 1);

  int32_t x0, width, y0, height;
  scaler_->MapRect(x0, width, y0, height, rect.left, rect.right - rect.left, rect.top,
                   rect.bottom - rect.top);
  // The scaler takes edge pixels for the column and row past the source.
  width = std::min<int32_t>(width, delegate_->Width() - x0);
  // At equal sizes, row 9 of 10 maps to a span of 2 rows, cut here to the 1 that exists.
  height = std::min<int32_t>(height, delegate_->Height() - y0);
  const int32_t blockStride = width * ChannelCount(format);
  auto block = imagecore::AllocateBytes(int64_t{height} * blockStride);
  if (!block)
    return kStatusNoMemory;
  const ShortRect sourceRect(static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                             static_cast<int16_t>(x0 + width), static_cast<int16_t>(y0 + height));
  const ImageStatus status = delegate_->ReadRect(block.get(), blockStride, sourceRect, format, 1);
  if (status != kStatusOk)
    return status;
  scaler_->ScaleRows(buffer, rect.left, rect.right - rect.left, rect.top, rect.bottom - rect.top,
                     stride, block.get(), x0, y0, blockStride, format);
  return kStatusOk;
}

// Scaled pixels have no single source pixel to go back to, so every write is refused with an
// error.
ImageStatus ScaledView::WriteRows(uint8_t*, int32_t, const ShortRect&, PixelFormat, int) {
  return SetError(kErrorUnsupported);
}

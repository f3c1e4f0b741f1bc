#include "imagecore/image/ScaledView.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

template <int Bytes>
void NearestRow(uint8_t* target, const int32_t* index, int32_t count, const uint8_t* source,
                int32_t s0, int pixelBytes) {
  const int n = Bytes ? Bytes : pixelBytes;
  for (int32_t i = 0; i < count; ++i, target += n)
    std::memcpy(target, source + int64_t(index[i] - s0) * n, Bytes ? Bytes : n);
}

// Columns of a target row that the bilinear kernel handles at once; the
// column tables and the mixed rows live on the stack.
constexpr int kChunk = 256;
constexpr int kMaxPixelBytes = 16;  // ChannelCount of any format

// The columns of one chunk: byte offsets of each target pixel's left and right
// source pixels in a block row (the right one repeats the left at the source's
// edge), and the left pixel's weight out of 128.
struct ColumnTable {
  int32_t left[kChunk];
  int32_t right[kChunk];
  uint8_t weight[kChunk];
};

// A source row mixed horizontally: (w x left + (128 - w) x right) >> 7.
template <int Bytes>
void MixColumns(uint8_t* out, const uint8_t* row, const ColumnTable& table, int32_t count,
                int pixelBytes) {
  const int n = Bytes ? Bytes : pixelBytes;
  for (int32_t c = 0; c < count; ++c, out += n) {
    const int w = table.weight[c];
    const uint8_t* l = row + table.left[c];
    const uint8_t* r = row + table.right[c];
    for (int k = 0; k < n; ++k)
      out[k] = static_cast<uint8_t>((w * l[k] + (128 - w) * r[k]) >> 7);
  }
}

}  // namespace

bool NearestAxisMap::Build(int32_t targetCount, int32_t sourceCount) {
  index_.reset(new (std::nothrow) int32_t[std::max(targetCount, 1)]);
  if (!index_)
    return false;
  targetCount_ = targetCount;
  sourceCount_ = sourceCount;
  for (int32_t i = 0; i < targetCount; ++i)
    index_[i] = static_cast<int32_t>(int64_t{i} * sourceCount / targetCount);
  return true;
}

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

bool NearestScaler::Build(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth,
                          int32_t sourceHeight) {
  return x_.Build(targetWidth, sourceWidth) && y_.Build(targetHeight, sourceHeight);
}

void NearestScaler::MapRect(int32_t& x0, int32_t& width, int32_t& y0, int32_t& height, int32_t x,
                            int32_t w, int32_t y, int32_t h) const {
  x_.GetSpan(x0, width, x, w);
  y_.GetSpan(y0, height, y, h);
}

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
    constexpr int kBytes = decltype(bytes)::value;
    ColumnTable table;
    // Two source rows mixed horizontally, kept while target rows reuse them.
    uint8_t mixed[2][kChunk * kMaxPixelBytes];
    uint8_t* upper = mixed[0];
    uint8_t* lower = mixed[1];
    for (int32_t first = 0; first < columns; first += kChunk) {
      const int32_t count = std::min<int32_t>(kChunk, columns - first);
      for (int32_t c = 0; c < count; ++c) {
        const int32_t sx = x_[x + first + c];
        table.left[c] = (sx - blockX) * n;
        table.right[c] = table.left[c] + (sx + 1 < sourceWidth ? n : 0);
        table.weight[c] = weightX_[x + first + c];
      }
      int32_t upperRow = -1;
      int32_t lowerRow = -1;
      for (int32_t r = 0; r < rows; ++r) {
        const int32_t sy = y_[y + r];
        const int32_t below = sy + 1 < sourceHeight ? sy + 1 : sy;
        const int wy = weightY_[y + r];
        auto mix = [&](uint8_t* out, int32_t row) {
          MixColumns<kBytes>(out, block + int64_t(row - blockY) * blockStride, table, count, n);
        };
        if (upperRow != sy) {
          if (lowerRow == sy) {
            std::swap(upper, lower);
            lowerRow = -1;
          } else {
            mix(upper, sy);
          }
          upperRow = sy;
        }
        uint8_t* out = target + int64_t{r} * targetStride + int64_t{first} * n;
        const int32_t bytesInRow = count * n;
        if (wy == 128) {
          std::memcpy(out, upper, size_t(bytesInRow));
          continue;
        }
        if (lowerRow != below) {
          mix(lower, below);
          lowerRow = below;
        }
        for (int32_t i = 0; i < bytesInRow; ++i)
          out[i] = static_cast<uint8_t>((wy * upper[i] + (128 - wy) * lower[i]) >> 7);
      }
    }
  });
}

ScaledView::~ScaledView() {
  Release();
}

void ScaledView::Release() {
  AdaptedView::Release();
  scaler_ = nullptr;
  ownScaler_.reset();
}

int16_t ScaledView::TileHeight() const {
  return TileWidth();
}

ImageStatus ScaledView::Attach(Image& source, int16_t width, int16_t height,
                               const NearestScaler* scaler) {
  Release();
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
  const bool bilinear =
      method == kScaleBilinear && source.Type() != kImagePalette && source.Type() != kImageBilevel;
  std::unique_ptr<NearestScaler> scaler =
      bilinear ? BilinearScaler::Make(width, height, source.Width(), source.Height())
               : NearestScaler::Make(width, height, source.Width(), source.Height());
  if (!scaler)
    return kStatusNoMemory;
  const ImageStatus status = Attach(source, width, height, scaler.get());
  if (status == kStatusOk)
    ownScaler_ = std::move(scaler);
  return status;
}

ImageStatus ScaledView::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                 PixelFormat format, int) {
  if (const ImageStatus status = BeginRows(buffer, stride, rect, format); status != kStatusOk)
    return status;
  if (Chain())
    return Chain()->ReadRect(buffer, stride, rect, format, 1);

  int32_t x0, width, y0, height;
  scaler_->MapRect(x0, width, y0, height, rect.left, rect.right - rect.left, rect.top,
                   rect.bottom - rect.top);
  std::unique_ptr<uint8_t[]> block;
  int32_t blockStride = 0;
  // Large reductions read a few rows of many: only those are read.
  const imagecore::SourceRows used{scaler_->RowIndexes() + rect.top, rect.bottom - rect.top,
                                   scaler_->RowsRead()};
  const ImageStatus status =
      ReadSourceBlock(x0, y0, width, height, format, block, blockStride, used);
  if (status != kStatusOk)
    return status;
  scaler_->ScaleRows(buffer, rect.left, rect.right - rect.left, rect.top, rect.bottom - rect.top,
                     stride, block.get(), x0, y0, blockStride, format);
  return kStatusOk;
}

ImageStatus ScaledView::WriteRows(uint8_t*, int32_t, const ShortRect&, PixelFormat, int) {
  return SetError(kErrorUnsupported);
}

#pragma once
// A source image seen at another width and height. Each read maps the asked
// rectangle to the source rectangle it needs, reads that once and resamples
// it: nearest neighbour, or bilinear with 7-bit weights. Sizes and
// coordinates are 16-bit values carried in 32-bit integers.

#include <cstdint>
#include <memory>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"

// Scale methods of AttachScaled and the copy routines.
inline constexpr int32_t kScaleNearest = 0;
inline constexpr int32_t kScaleBilinear = 1;

// One axis: target index i shows source index floor(i * source / target).
class NearestAxisMap {
 public:
  // False when the table cannot be allocated.
  bool Build(int32_t targetCount, int32_t sourceCount);

  int32_t operator[](int32_t i) const { return index_[i]; }
  const int32_t* Indexes() const { return index_.get(); }
  int32_t TargetCount() const { return targetCount_; }
  int32_t SourceCount() const { return sourceCount_; }

  // The source span that targets [i0, i0 + count) need, with one more index
  // at the end for interpolation.
  void GetSpan(int32_t& first, int32_t& length, int32_t i0, int32_t count) const;

  // Target pixels [i0, i0 + count) from a source row whose first pixel is
  // source index s0.
  void ScaleRow(uint8_t* target, int32_t i0, int32_t count, const uint8_t* source, int32_t s0,
                PixelFormat format) const;

 private:
  int32_t targetCount_ = 0;
  int32_t sourceCount_ = 0;
  std::unique_ptr<int32_t[]> index_;
};

// Nearest-neighbour resampling from a block of source pixels.
class NearestScaler {
 public:
  // Null when memory is short. Sizes must be 1 or more.
  static std::unique_ptr<NearestScaler> Make(int32_t targetWidth, int32_t targetHeight,
                                             int32_t sourceWidth, int32_t sourceHeight);
  virtual ~NearestScaler() = default;

  // The source rectangle that a target rectangle needs: it covers one more
  // source column and row on the right and bottom.
  void MapRect(int32_t& x0, int32_t& width, int32_t& y0, int32_t& height, int32_t x, int32_t w,
               int32_t y, int32_t h) const;

  // Fills the target rectangle (columns from x, rows from y, absolute in the
  // target) from a block of source pixels that covers its MapRect rectangle,
  // the block's first pixel being source (blockX, blockY). Beyond the source's
  // right and bottom edges the edge pixels stand in, so the block needs no
  // pixels outside the source.
  virtual void ScaleRows(uint8_t* target, int32_t x, int32_t columns, int32_t y, int32_t rows,
                         int32_t targetStride, const uint8_t* block, int32_t blockX, int32_t blockY,
                         int32_t blockStride, PixelFormat format) const;

  // Source rows each target row reads, from its own row down.
  virtual int32_t RowsRead() const { return 1; }
  // The source row of each target row.
  const int32_t* RowIndexes() const { return y_.Indexes(); }

  int32_t TargetWidth() const { return x_.TargetCount(); }
  int32_t TargetHeight() const { return y_.TargetCount(); }
  int32_t SourceWidth() const { return x_.SourceCount(); }
  int32_t SourceHeight() const { return y_.SourceCount(); }

 protected:
  NearestScaler() = default;
  bool Build(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth, int32_t sourceHeight);

  NearestAxisMap x_;
  NearestAxisMap y_;
};

// Bilinear resampling: target (i, j) mixes source (X[i], Y[j]) with its right
// and lower neighbours by the weights WX[i] and WY[j] out of 128.
class BilinearScaler : public NearestScaler {
 public:
  static std::unique_ptr<BilinearScaler> Make(int32_t targetWidth, int32_t targetHeight,
                                              int32_t sourceWidth, int32_t sourceHeight);

  void ScaleRows(uint8_t* target, int32_t x, int32_t columns, int32_t y, int32_t rows,
                 int32_t targetStride, const uint8_t* block, int32_t blockX, int32_t blockY,
                 int32_t blockStride, PixelFormat format) const override;
  int32_t RowsRead() const override { return 2; }

  // Weight of the left (upper) source pixel, 1..128.
  uint8_t WeightX(int32_t i) const { return weightX_[i]; }
  uint8_t WeightY(int32_t j) const { return weightY_[j]; }

 private:
  BilinearScaler() = default;
  std::unique_ptr<uint8_t[]> weightX_;
  std::unique_ptr<uint8_t[]> weightY_;
};

class ScaledView : public AdaptedView {
 public:
  ScaledView() = default;
  ~ScaledView() override;

  void Release() override;
  int16_t TileHeight() const override;
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  // Writing through a scaled view is not supported: kErrorUnsupported, kStatusImageError.
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // The source at width x height through the caller's scaler, which must map
  // that size to the source's and outlive the view.
  ImageStatus Attach(Image& source, int16_t width, int16_t height, const NearestScaler* scaler);
  // Makes and owns its scaler: bilinear for kScaleBilinear unless the source is
  // a palette or bilevel image, else nearest.
  ImageStatus AttachScaled(Image& source, int16_t width, int16_t height, int32_t method);

 private:
  const NearestScaler* scaler_ = nullptr;
  std::unique_ptr<NearestScaler> ownScaler_;
};

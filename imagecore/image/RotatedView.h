#pragma once
// Rotation by any angle, in tenths of a degree; positive angles turn clockwise
// on screen. A RotatedView shows its source turned about its centre, in the
// bounding box of the turned source; the uncovered corners read as background
// (white, 0 in the mask channel). Pixels are resampled bilinearly in 1/64-pixel
// fixed point.

#include <cstdint>
#include <memory>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/TransformViews.h"

// Maps target rectangles to the source block they need and resamples them.
class ImageRotator {
 public:
  // Folds the angle into -900..900 and gives the size of the turned box. Null
  // when memory is short.
  static std::unique_ptr<ImageRotator> Make(int32_t& targetWidth, int32_t& targetHeight,
                                            int32_t sourceWidth, int32_t sourceHeight,
                                            int32_t angle);

  // The source block a target rectangle needs; false when the rectangle's
  // turned image misses the source (outputs untouched).
  bool MapRect(int32_t& x, int32_t& width, int32_t& y, int32_t& height, int32_t tx, int32_t tw,
               int32_t ty, int32_t th) const;

  // Fills the target rectangle (absolute in the target) from a block of source
  // pixels covering its MapRect block, the block's first pixel being source
  // (blockX, blockY). Edge pixels stand in for neighbours past the source;
  // target pixels without a source pixel get the background byte.
  void RotateRows(uint8_t* target, int32_t x, int32_t columns, int32_t y, int32_t rows,
                  int32_t targetStride, const uint8_t* block, int32_t blockX, int32_t blockY,
                  int32_t blockStride, PixelFormat format, uint8_t background) const;

 private:
  ImageRotator() = default;
  // Source position of a target pixel in 1/64 pixels, relative to the source centre.
  void Map(int32_t x, int32_t y, int32_t& px, int32_t& py) const {
    const int32_t X = x - targetWidth_ / 2;
    const int32_t Y = y - targetHeight_ / 2;
    px = cosTable_[X] - sinTable_[Y];
    py = cosTable_[Y] + sinTable_[X];
  }

  int32_t sourceWidth_ = 0;
  int32_t sourceHeight_ = 0;
  int32_t targetWidth_ = 0;
  int32_t targetHeight_ = 0;
  // trunc(64 i cos(-angle)) and trunc(64 i sin(-angle)) for i = -half..half,
  // addressed from their middle entries.
  std::unique_ptr<int32_t[]> tables_;
  const int32_t* cosTable_ = nullptr;
  const int32_t* sinTable_ = nullptr;
};

class RotatedView : public AdaptedView {
 public:
  RotatedView() = default;
  ~RotatedView() override;

  void Release() override;
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  // Writing through a rotated view is not supported: kErrorUnsupported, kStatusImageError.
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  ImageStatus Attach(Image& source, int32_t angle);

 private:
  std::unique_ptr<ImageRotator> rotator_;
  // Angles beyond 90 degrees: the rest of the angle, turned from a half turn.
  std::unique_ptr<Rotate180View> halfTurn_;
  std::unique_ptr<RotatedView> rest_;
};

// Turns a point about a centre by the angle, in the rotator's fixed point.
void RotatePointAboutCenter(int16_t& outX, int16_t& outY, int16_t x, int16_t y, int16_t centerX,
                            int16_t centerY, int32_t angle);

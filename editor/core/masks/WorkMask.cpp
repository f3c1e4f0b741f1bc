#include "editor/core/masks/WorkMask.h"

#include <cstring>

#include "imagecore/base/PictureLimits.h"

bool WorkMask::Create(int32_t width, int32_t height, uint8_t frame) {
  Release();
  if (imagecore::CheckPictureSize(width, height) != imagecore::SizeFault::kNone)
    return false;
  const int64_t stride = int64_t{width} + 2;
  const int64_t rows = int64_t{height} + 2;
  bytes_.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rows * stride), 1)));
  if (!bytes_)
    return false;
  width_ = width;
  height_ = height;
  stride_ = stride;
  if (frame != 0) {
    std::memset(Row(-1) - 1, frame, static_cast<size_t>(stride));
    std::memset(Row(height) - 1, frame, static_cast<size_t>(stride));
    for (int32_t y = 0; y < height; ++y) {
      Row(y)[-1] = frame;
      Row(y)[width] = frame;
    }
  }
  return true;
}

void WorkMask::Release() {
  bytes_.reset();
  width_ = 0;
  height_ = 0;
  stride_ = 0;
}

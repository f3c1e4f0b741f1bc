#include "imagecore/image/RotatedView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imagecore/base/PictureLimits.h"

namespace {

constexpr double kRadiansPerTenth = 0.0017453292519444444;

// 64 x value, truncated toward zero.
int32_t Fixed64(double value) {
  return static_cast<int32_t>(64.0 * value);
}

int32_t FloorDiv64(int32_t v) {
  return v >> 6;
}
int32_t CeilDiv64(int32_t v) {
  return -((-v) >> 6);
}

template <int Bytes>
void RotateRow(uint8_t* out, int32_t x, int32_t columns, int32_t cosY, int32_t sinY,
               const int32_t* cosTable, const int32_t* sinTable, int32_t halfTarget,
               const uint8_t* block, int32_t blockX, int32_t blockY, int32_t blockStride,
               int32_t sourceWidth, int32_t sourceHeight, uint8_t background, int pixelBytes) {
  const int n = Bytes ? Bytes : pixelBytes;
  const int32_t halfW = sourceWidth / 2;
  const int32_t halfH = sourceHeight / 2;
  for (int32_t c = 0; c < columns; ++c, out += n) {
    const int32_t X = x + c - halfTarget;
    const int32_t px = cosTable[X] - sinY;
    const int32_t py = cosY + sinTable[X];
    const int32_t cx = halfW + (px >> 6);
    const int32_t cy = halfH + (py >> 6);
    if (cx < 0 || cx >= sourceWidth || cy < 0 || cy >= sourceHeight) {
      std::memset(out, background, n);
      continue;
    }
    const int fx = px & 63;
    const int fy = py & 63;
    const int bottomLeft = ((64 - fx) * fy + 32) >> 6;
    const int bottomRight = (fx * fy + 32) >> 6;
    const int topLeft = 64 - fx - bottomLeft;
    const int topRight = fx - bottomRight;
    const uint8_t* p00 = block + int64_t(cy - blockY) * blockStride + int64_t(cx - blockX) * n;
    const uint8_t* p10 = cx + 1 < sourceWidth ? p00 + n : p00;
    const int64_t down = cy + 1 < sourceHeight ? blockStride : 0;
    const uint8_t* p01 = p00 + down;
    const uint8_t* p11 = p10 + down;
    for (int k = 0; k < n; ++k)
      out[k] = static_cast<uint8_t>(
          (topLeft * p00[k] + topRight * p10[k] + bottomLeft * p01[k] + bottomRight * p11[k]) >> 6);
  }
}

}  // namespace

std::unique_ptr<ImageRotator> ImageRotator::Make(int32_t& targetWidth, int32_t& targetHeight,
                                                 int32_t sourceWidth, int32_t sourceHeight,
                                                 int32_t angle) {
  int32_t d = angle % 1800;
  if (d > 900)
    d -= 1800;
  else if (d < -900)
    d += 1800;
  const double theta = d * kRadiansPerTenth;
  const double c = std::cos(theta);
  const double s = std::sin(theta);

  const int32_t x0 = -(sourceWidth / 2);
  const int32_t x1 = sourceWidth + x0 - 1;
  const int32_t y0 = -(sourceHeight / 2);
  const int32_t y1 = sourceHeight + y0 - 1;
  auto turnedX = [&](int32_t X, int32_t Y) { return Fixed64(c * X) - Fixed64(s * Y); };
  auto turnedY = [&](int32_t X, int32_t Y) { return Fixed64(s * X) + Fixed64(c * Y); };
  const int32_t xMax = std::max(turnedX(x1, y1), turnedX(x1, y0));
  const int32_t xMin = std::min(turnedX(x0, y0), turnedX(x0, y1));
  const int32_t yMax = std::max(turnedY(x1, y1), turnedY(x0, y1));
  const int32_t yMin = std::min(turnedY(x0, y0), turnedY(x1, y0));

  std::unique_ptr<ImageRotator> rotator(new (std::nothrow) ImageRotator);
  if (!rotator)
    return nullptr;
  rotator->sourceWidth_ = sourceWidth;
  rotator->sourceHeight_ = sourceHeight;
  rotator->targetWidth_ = FloorDiv64(xMax - 1) - FloorDiv64(xMin) + 2;
  rotator->targetHeight_ = FloorDiv64(yMax - 1) - FloorDiv64(yMin) + 2;
  targetWidth = rotator->targetWidth_;
  targetHeight = rotator->targetHeight_;

  // The mapping turns target pixels back by the angle.
  const int32_t half = std::max(targetWidth / 2, targetHeight / 2);
  const int32_t entries = 2 * half + 1;
  rotator->tables_.reset(new (std::nothrow) int32_t[2 * size_t(entries)]);
  if (!rotator->tables_)
    return nullptr;
  int32_t* cosTable = rotator->tables_.get() + half;
  int32_t* sinTable = cosTable + entries;
  for (int32_t i = -half; i <= half; ++i) {
    cosTable[i] = Fixed64(i * std::cos(-theta));
    sinTable[i] = Fixed64(i * std::sin(-theta));
  }
  rotator->cosTable_ = cosTable;
  rotator->sinTable_ = sinTable;
  return rotator;
}

bool ImageRotator::MapRect(int32_t& x, int32_t& width, int32_t& y, int32_t& height, int32_t tx,
                           int32_t tw, int32_t ty, int32_t th) const {
  int32_t pxLT, pyLT, pxRT, pyRT, pxLB, pyLB, pxRB, pyRB;
  Map(tx, ty, pxLT, pyLT);
  Map(tx + tw - 1, ty, pxRT, pyRT);
  Map(tx, ty + th - 1, pxLB, pyLB);
  Map(tx + tw - 1, ty + th - 1, pxRB, pyRB);
  int32_t left = FloorDiv64(std::min(pxLT, pxLB));
  int32_t right = CeilDiv64(std::max(pxRT, pxRB));
  int32_t top = FloorDiv64(std::min(pyLT, pyRT));
  int32_t bottom = CeilDiv64(std::max(pyLB, pyRB));

  // Source columns run from -w/2 to w - w/2 - 1 about the centre.
  const int32_t halfW = sourceWidth_ / 2;
  const int32_t halfH = sourceHeight_ / 2;
  if (bottom < -halfH || top >= sourceHeight_ - halfH || right < -halfW ||
      left >= sourceWidth_ - halfW)
    return false;
  left = std::max(left, -halfW);
  top = std::max(top, -halfH);
  right = std::min(right, sourceWidth_ - halfW - 1);
  bottom = std::min(bottom, sourceHeight_ - halfH - 1);
  x = halfW + left;
  width = right - left + 2;
  y = halfH + top;
  height = bottom - top + 2;
  return true;
}

void ImageRotator::RotateRows(uint8_t* target, int32_t x, int32_t columns, int32_t y, int32_t rows,
                              int32_t targetStride, const uint8_t* block, int32_t blockX,
                              int32_t blockY, int32_t blockStride, PixelFormat format,
                              uint8_t background) const {
  imagecore::ForPixelSize(ChannelCount(format), [&](auto bytes, int n) {
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t Y = y + r - targetHeight_ / 2;
      RotateRow<decltype(bytes)::value>(target + int64_t{r} * targetStride, x, columns,
                                        cosTable_[Y], sinTable_[Y], cosTable_, sinTable_,
                                        targetWidth_ / 2, block, blockX, blockY, blockStride,
                                        sourceWidth_, sourceHeight_, background, n);
    }
  });
}

RotatedView::~RotatedView() {
  Release();
}

void RotatedView::Release() {
  AdaptedView::Release();
  rest_.reset();
  halfTurn_.reset();
  rotator_.reset();
}

ImageStatus RotatedView::Attach(Image& source, int32_t angle) {
  Release();
  if (source.Width() < 1 || source.Height() < 1)
    return kStatusBadArgument;
  int32_t folded = angle % 3600;
  if (folded > 1800)
    folded -= 3600;
  else if (folded < -1800)
    folded += 3600;

  ImageStatus status = kStatusOk;
  Image* delegate = &source;
  int32_t width = 0;
  int32_t height = 0;
  if (source.Type() == kImagePalette || source.Type() == kImageBilevel) {
    // Indexes and bits are turned as RGB or grey and brought back.
    auto* inner = new (std::nothrow) RotatedView;
    status =
        AttachThroughChain(source, source.Type() == kImagePalette ? kImageRgb : kImageGrey, inner,
                           [=](Image& adapter) { return inner->Attach(adapter, angle); });
    if (status == kStatusOk) {
      width = inner->Width();
      height = inner->Height();
    }
  } else if (folded > 900 || folded < -900) {
    halfTurn_.reset(new (std::nothrow) Rotate180View);
    rest_.reset(new (std::nothrow) RotatedView);
    status = halfTurn_ && rest_ ? halfTurn_->Attach(source) : kStatusNoMemory;
    if (status == kStatusOk)
      status = rest_->Attach(*halfTurn_, folded > 0 ? folded - 1800 : folded + 1800);
    if (status == kStatusOk) {
      delegate = rest_.get();
      width = rest_->Width();
      height = rest_->Height();
    }
  } else {
    rotator_ = ImageRotator::Make(width, height, source.Width(), source.Height(), folded);
    if (!rotator_)
      status = kStatusNoMemory;
    else if (width > imagecore::kMaxPictureSide || height > imagecore::kMaxPictureSide)
      status = kStatusBadArgument;  // the turned box does not fit 16-bit sizes
  }
  if (status == kStatusOk)
    status = Adopt(*delegate);
  if (status != kStatusOk) {
    Release();
    return status;
  }
  width_ = static_cast<int16_t>(width);
  height_ = static_cast<int16_t>(height);
  return kStatusOk;
}

ImageStatus RotatedView::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                  PixelFormat format, int) {
  if (const ImageStatus status = BeginRows(buffer, stride, rect, format); status != kStatusOk)
    return status;
  if (Chain())
    return Chain()->ReadRect(buffer, stride, rect, format, 1);
  if (rest_)
    return rest_->ReadRect(buffer, stride, rect, format, 1);

  const int32_t columns = rect.right - rect.left;
  const int32_t rows = rect.bottom - rect.top;
  const uint8_t background = imagecore::BackgroundByte(format);
  int32_t x, width, y, height;
  if (!rotator_->MapRect(x, width, y, height, rect.left, columns, rect.top, rows)) {
    for (int32_t r = 0; r < rows; ++r)
      std::memset(buffer + int64_t{r} * stride, background, size_t(columns) * ChannelCount(format));
    return kStatusOk;
  }
  std::unique_ptr<uint8_t[]> block;
  int32_t blockStride = 0;
  const ImageStatus status = ReadSourceBlock(x, y, width, height, format, block, blockStride);
  if (status != kStatusOk)
    return status;
  rotator_->RotateRows(buffer, rect.left, columns, rect.top, rows, stride, block.get(), x, y,
                       blockStride, format, background);
  return kStatusOk;
}

ImageStatus RotatedView::WriteRows(uint8_t*, int32_t, const ShortRect&, PixelFormat, int) {
  return SetError(kErrorUnsupported);
}

void RotatePointAboutCenter(int16_t& outX, int16_t& outY, int16_t x, int16_t y, int16_t centerX,
                            int16_t centerY, int32_t angle) {
  const double theta = angle * kRadiansPerTenth;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const int32_t dx = x - centerX;
  const int32_t dy = y - centerY;
  outX = static_cast<int16_t>(centerX + ((Fixed64(c * dx) - Fixed64(s * dy)) >> 6));
  outY = static_cast<int16_t>(centerY + ((Fixed64(c * dy) + Fixed64(s * dx)) >> 6));
}

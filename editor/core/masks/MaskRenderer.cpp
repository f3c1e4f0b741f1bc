#include "editor/core/masks/MaskRenderer.h"

#include <algorithm>
#include <new>

#include "editor/core/masks/PolygonRows.h"
#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/PictureLimits.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/image/ConvertedView.h"

namespace {

// Rows of one band of mask writes.
constexpr int32_t kBandRows = 16;

ShortRect ToShortRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return ShortRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                   static_cast<int16_t>(right), static_cast<int16_t>(bottom));
}

// Clears the mask bytes of the image outside `keep` (inside the image).
ImageStatus ClearAround(Image& image, const FillBox& keep) {
  const int32_t width = image.Width();
  const int32_t height = image.Height();
  if (keep.IsEmpty())
    return image.FillRectValue(0, image.Bounds(), kFormatMask, false);
  const ShortRect strips[] = {
      ToShortRect(0, 0, width, keep.top),
      ToShortRect(0, keep.bottom, width, height),
      ToShortRect(0, keep.top, keep.left, keep.bottom),
      ToShortRect(keep.right, keep.top, width, keep.bottom),
  };
  for (const ShortRect& strip : strips) {
    if (strip.IsEmpty())
      continue;
    const ImageStatus status = image.FillRectValue(0, strip, kFormatMask, false);
    if (status != kStatusOk)
      return status;
  }
  return kStatusOk;
}

}  // namespace

ImageStatus MaskRenderer::ViewAs(Image& image, ImageType type, ConvertedView& view, Image*& out) {
  out = &image;
  if (image.Type() == type)
    return kStatusOk;
  out = &view;
  return view.Attach(image, type, nullptr, kDitherNone);
}

ImageStatus MaskRenderer::RenderPolygon(Image& image, const PtrArray& points) {
  const int16_t count = points.GetCount();
  if (count < 3)
    return kStatusBadArgument;
  FillBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int16_t i = 0; i < count; ++i) {
    const auto* point = static_cast<const ShortPoint*>(points.GetAt(i));
    if (!point)
      return kStatusBadArgument;
    box.left = std::min<int32_t>(box.left, point->x);
    box.top = std::min<int32_t>(box.top, point->y);
    box.right = std::max<int32_t>(box.right, point->x + 1);
    box.bottom = std::max<int32_t>(box.bottom, point->y + 1);
  }
  const int32_t width = box.right - box.left;
  const int32_t height = box.bottom - box.top;
  if (width > imagecore::kMaxPictureSide || height > imagecore::kMaxPictureSide)
    return kStatusBadArgument;

  ConvertedView view;
  Image* target = nullptr;
  ImageStatus status =
      ViewAs(image, image.Type() == kImageBilevel ? kImageGrey : image.Type(), view, target);
  if (status != kStatusOk)
    return status;
  // Only the part of the box inside the picture is rendered.
  const FillBox part{std::max<int32_t>(box.left, 0), std::max<int32_t>(box.top, 0),
                     std::min<int32_t>(box.right, target->Width()),
                     std::min<int32_t>(box.bottom, target->Height())};
  if (part.IsEmpty())
    return CombineIntoMask(*target, {}, 0, 0);
  try {
    const PolygonRows rows(points, box);
    if (!work_.Create(part.right - part.left, part.bottom - part.top, 0))
      return kStatusNoMemory;
    for (int32_t y = part.top; y < part.bottom; ++y)
      rows.WriteRow(y, part.left, part.right, kFilled, work_.Row(y - part.top));
  } catch (const std::bad_alloc&) {
    work_.Release();
    return kStatusNoMemory;
  }
  status = CombineIntoMask(*target, {0, 0, work_.Width(), work_.Height()}, part.left, part.top);
  work_.Release();
  return status;
}

ImageStatus MaskRenderer::GetRow(int32_t y, uint8_t*& row) {
  row = work_.Row(y);
  return kStatusOk;
}

ImageStatus MaskRenderer::CombineIntoMask(Image& image, const FillBox& part, int32_t dx,
                                          int32_t dy) {
  const ImageStatus status = WriteMask(image, part, dx, dy);
  if (status != kStatusOk) {
    ClearMask(image);
    return status;
  }
  ShortRect bounds;
  image.GetMaskBounds(bounds);
  image.SetHasMask(true);
  return kStatusOk;
}

ImageStatus MaskRenderer::WriteMask(Image& image, const FillBox& part, int32_t dx, int32_t dy) {
  FillBox target{std::max<int32_t>(part.left + dx, 0), std::max<int32_t>(part.top + dy, 0),
                 std::min<int32_t>(part.right + dx, image.Width()),
                 std::min<int32_t>(part.bottom + dy, image.Height())};
  if (target.IsEmpty())
    target = {};
  ImageStatus status = ClearAround(image, target);
  if (status != kStatusOk || target.IsEmpty())
    return status;

  const int32_t width = target.right - target.left;
  auto band = imagecore::AllocateBytes(int64_t{kBandRows} * width);
  if (!band)
    return kStatusNoMemory;
  for (int32_t top = target.top; top < target.bottom; top += kBandRows) {
    const int32_t bottom = std::min(top + kBandRows, target.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      const uint8_t* from = work_.Row(y - dy) + (target.left - dx);
      uint8_t* to = band.get() + int64_t{y - top} * width;
      for (int32_t x = 0; x < width; ++x)
        to[x] = from[x] >= kFilled ? 255 : 0;
    }
    status = image.WriteRect(band.get(), width, ToShortRect(target.left, top, target.right, bottom),
                             kFormatMask, 1, false);
    if (status != kStatusOk)
      return status;
  }
  return kStatusOk;
}

ImageStatus MaskRenderer::SelectAll(Image& image) {
  const ImageStatus status = image.FillRectValue(255, image.Bounds(), kFormatMask, false);
  if (status != kStatusOk)
    return status;
  ShortRect bounds;
  image.GetMaskBounds(bounds);
  image.SetHasMask(true);
  return kStatusOk;
}

ImageStatus MaskRenderer::ClearMask(Image& image) {
  const ImageStatus status = SelectAll(image);
  image.SetHasMask(false);
  return status;
}

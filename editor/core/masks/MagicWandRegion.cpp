#include "editor/core/masks/MagicWandRegion.h"

#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/image/ConvertedView.h"

void MagicWandRegion::SetTolerance(const std::array<uint16_t, 6>& tolerance) {
  for (int c = 0; c < 3; ++c) {
    tolerance_.below[c] = tolerance[2 * c];
    tolerance_.above[c] = tolerance[2 * c + 1];
  }
}

std::array<uint16_t, 6> MagicWandRegion::GetTolerance() const {
  std::array<uint16_t, 6> tolerance{};
  for (int c = 0; c < 3; ++c) {
    tolerance[2 * c] = tolerance_.below[c];
    tolerance[2 * c + 1] = tolerance_.above[c];
  }
  return tolerance;
}

ImageStatus MagicWandRegion::RenderSeeds(Image& image, const PtrArray& seeds) {
  const int16_t count = seeds.GetCount();
  if (count == 0)
    return kStatusOk;
  const auto* last = static_cast<const ShortPoint*>(seeds.GetAt(int16_t(count - 1)));
  if (!last || !image.Bounds().Contains(last->x, last->y))
    return kStatusBadArgument;

  const bool grey = image.Type() == kImageGrey || image.Type() == kImageBilevel;
  ConvertedView view;
  Image* source = nullptr;
  ImageStatus status = ViewAs(image, grey ? kImageGrey : kImageRgb, view, source);
  if (status == kStatusOk)
    status = accept_.Build(*source, seeds, tolerance_);
  if (status == kStatusOk)
    status = Fill(*source, last->x, last->y);
  accept_.Release();
  return status;
}

ImageStatus MagicWandRegion::Fill(Image& source, int32_t seedX, int32_t seedY) {
  const int32_t width = source.Width();
  const int32_t height = source.Height();
  sourceRow_ = imagecore::AllocateBytes(int64_t{width} * ChannelCount(accept_.Format()));
  if (!sourceRow_ || !work_.Create(width, height, 0)) {
    sourceRow_.reset();
    return kStatusNoMemory;
  }
  source_ = &source;
  const SeedFillArea area{.window = {0, 0, width, height},
                          .fillable = kFillable,
                          .newValue = kFilled};
  FillBox filled;
  ImageStatus status = SeedFill(*this, seedX, seedY, area, filled);
  if (status == kStatusOk)
    status = CombineIntoMask(source, filled, 0, 0);
  source_ = nullptr;
  sourceRow_.reset();
  work_.Release();
  return status;
}

ImageStatus MagicWandRegion::GetRow(int32_t y, uint8_t*& row) {
  row = work_.Row(y);
  const int32_t width = work_.Width();
  const ShortRect line(0, static_cast<int16_t>(y), static_cast<int16_t>(width),
                       static_cast<int16_t>(y + 1));
  const ImageStatus status = source_->ReadRect(sourceRow_.get(), width * ChannelCount(accept_.Format()),
                                               line, accept_.Format(), 1);
  if (status != kStatusOk)
    return status;
  accept_.Classify(sourceRow_.get(), row, width);
  return kStatusOk;
}

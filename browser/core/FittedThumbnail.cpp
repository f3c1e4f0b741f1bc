#include "browser/core/FittedThumbnail.h"

#include "editor/core/filters/UnsharpMaskFilter.h"
#include "imagecore/image/Image.h"

namespace browser {

namespace {

constexpr int16_t kSharpenAmount = 50;

}  // namespace

FittedThumbnail::FittedThumbnail(Image& thumbnail, const ShortRect& box) : thumbnail_(thumbnail), rect_(box) {
  const int16_t boxWidth = static_cast<int16_t>(box.right - box.left);
  const int16_t boxHeight = static_cast<int16_t>(box.bottom - box.top);
  if (thumbnail.Width() < boxWidth && thumbnail.Height() < boxHeight)
    enlarged_ = Enlarge(box);
  thumbnail.FitRectToAspect(rect_);
}

bool FittedThumbnail::Enlarge(const ShortRect& box) {
  if (scaled_.AttachScaled(thumbnail_, static_cast<int16_t>(box.right - box.left),
                           static_cast<int16_t>(box.bottom - box.top), kScaleBilinear) != 0)
    return false;
  auto sharpen = std::make_unique<UnsharpMaskFilter>();
  sharpen->SetAmount(kSharpenAmount);
  sharpen->SetThreshold(0);
  return chain_.Add(std::move(sharpen)) == 0 && filtered_.Attach(scaled_, chain_) == 0;
}

}  // namespace browser

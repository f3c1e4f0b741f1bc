#include "editor/core/undo/FloatingBitmapItem.h"

#include <new>

FloatingBitmapItem::FloatingBitmapItem(std::unique_ptr<Image> image)
    : FloatingItem(kBitmap), image_(std::move(image)) {}

FloatingBitmapItem::FloatingBitmapItem(const FloatingBitmapItem& other, std::unique_ptr<Image> image)
    : FloatingItem(other), image_(std::move(image)) {}

std::unique_ptr<FloatingItem> FloatingBitmapItem::Clone() const {
  std::unique_ptr<Image> image;
  if (image_) {
    image.reset(image_->Clone());
    if (!image)
      return nullptr;
  }
  return std::unique_ptr<FloatingItem>(new (std::nothrow) FloatingBitmapItem(*this, std::move(image)));
}

ImageStatus FloatingBitmapItem::Draw(ItemCanvas& canvas, const ShortRect& updateRect) {
  if (!image_)
    return kStatusOk;
  const ShortRect area(rect.left, rect.top, static_cast<int16_t>(rect.left + image_->Width()),
                       static_cast<int16_t>(rect.top + image_->Height()));
  ShortRect visible;
  if (!visible.Intersect(canvas.ViewToImage(updateRect), area))
    return kStatusOk;
  ShortRect source = visible;
  source.Offset(static_cast<int16_t>(-rect.left), static_cast<int16_t>(-rect.top));
  return canvas.DrawImageRect(canvas.ImageToView(visible), *image_, source);
}

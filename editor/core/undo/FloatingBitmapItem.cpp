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

#include "editor/core/undo/FloatingTextItem.h"

#include <new>

std::unique_ptr<FloatingItem> FloatingTextItem::Clone() const {
  return std::unique_ptr<FloatingItem>(new (std::nothrow) FloatingTextItem(*this));
}

ImageStatus FloatingTextItem::Draw(ItemCanvas& canvas, const ShortRect& updateRect) {
  ShortRect visible;
  if (!visible.Intersect(canvas.ViewToImage(updateRect), rect))
    return kStatusOk;
  return canvas.DrawText(text, visible, updateRect);
}

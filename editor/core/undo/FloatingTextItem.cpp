#include "editor/core/undo/FloatingTextItem.h"

#include <new>

std::unique_ptr<FloatingItem> FloatingTextItem::Clone() const {
  return std::unique_ptr<FloatingItem>(new (std::nothrow) FloatingTextItem(*this));
}

#pragma once
// A floating text: the text object the text tool places, until it is
// rendered into a bitmap item.

#include "editor/core/text/TextObject.h"
#include "editor/core/undo/FloatingItem.h"

class FloatingTextItem : public FloatingItem {
 public:
  FloatingTextItem() : FloatingItem(kText) {}

  // The copy carries the text, so it paints what the original painted.
  std::unique_ptr<FloatingItem> Clone() const override;
  // The text's part under the update rectangle.
  ImageStatus Draw(ItemCanvas& canvas, const ShortRect& updateRect) override;

  TextObject text;
};

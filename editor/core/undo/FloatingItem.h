#pragma once
// A piece of the picture that floats in a document's undo entry: a bitmap or
// a text, with its place in image coordinates. Every new item gets the next
// id of a module counter; a copy keeps the id, so the same item is found
// again in the entries before and after.

#include <cstdint>
#include <memory>

#include "editor/core/undo/ItemCanvas.h"
#include "imagecore/base/ShortRect.h"

class FloatingItem {
 public:
  enum Kind : int32_t { kBitmap = 0, kText = 1 };

  FloatingItem& operator=(const FloatingItem&) = delete;
  virtual ~FloatingItem() = default;

  // A copy with the same id; null when memory is short.
  virtual std::unique_ptr<FloatingItem> Clone() const = 0;
  // Draws the item's part under the update rectangle (view coordinates);
  // 0 when nothing of it lies there.
  virtual ImageStatus Draw(ItemCanvas& canvas, const ShortRect& updateRect) = 0;
  // Forgets a cached outline, rebuilt on the next drawing.
  virtual void ResetShape() {}

  bool ContainsPoint(int16_t x, int16_t y) const { return rect.Contains(x, y); }
  Kind GetKind() const { return kind_; }
  int32_t Id() const { return id_; }

  ShortRect rect;      // right and bottom exclusive
  bool erase = false;  // marked for Erase

 protected:
  // A new item with the next id. The counter wraps after 2^32 items; the
  // item that gets id 0 says so in a message box and is made all the same.
  explicit FloatingItem(Kind kind);
  FloatingItem(const FloatingItem&) = default;

 private:
  Kind kind_;
  int32_t id_;
};

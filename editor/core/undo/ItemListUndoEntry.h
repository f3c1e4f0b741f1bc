#pragma once
// The state of an image document: its floating items in stacking order,
// the first at the bottom (the base picture).

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/core/undo/FloatingItem.h"
#include "editor/core/undo/UndoEntry.h"

class ItemListUndoEntry : public UndoEntry {
 public:
  ItemListUndoEntry() = default;

  // Clones of every item; null when one cannot be cloned (a copy without
  // it would lose that piece of the picture).
  std::unique_ptr<UndoEntry> Copy() const override;

  // Appends the item on top; the item, or null when memory is short (the
  // item is then deleted).
  FloatingItem* AddItem(std::unique_ptr<FloatingItem> item);
  // The item at the index, null past the end.
  FloatingItem* GetItem(int16_t index) const;
  int16_t Count() const { return static_cast<int16_t>(items_.size()); }
  // Takes the item out (the later ones move down) and hands it back; null
  // when it is not in the list.
  std::unique_ptr<FloatingItem> RemoveItem(FloatingItem* item);
  // The first item of the kind after `after` (from the start for null);
  // null when `after` is not in the list or none follows.
  FloatingItem* NextItemOfKind(const FloatingItem* after, FloatingItem::Kind kind) const;
  // The first item with the id, or null.
  FloatingItem* FindItemById(int32_t id) const;

 private:
  // The item's index; the count when it is not in the list.
  size_t IndexOf(const FloatingItem* item) const;

  std::vector<std::unique_ptr<FloatingItem>> items_;
};

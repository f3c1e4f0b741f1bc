#include "editor/core/undo/ItemListUndoEntry.h"

#include <algorithm>
#include <new>

std::unique_ptr<UndoEntry> ItemListUndoEntry::Copy() const {
  try {
    auto copy = std::make_unique<ItemListUndoEntry>();
    copy->items_.reserve(items_.size());
    for (const auto& item : items_) {
      std::unique_ptr<FloatingItem> clone = item->Clone();
      if (!clone)
        return nullptr;
      copy->items_.push_back(std::move(clone));
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

FloatingItem* ItemListUndoEntry::AddItem(std::unique_ptr<FloatingItem> item) {
  try {
    items_.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return items_.back().get();
}

FloatingItem* ItemListUndoEntry::GetItem(int16_t index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

size_t ItemListUndoEntry::IndexOf(const FloatingItem* item) const {
  const auto found =
      std::find_if(items_.begin(), items_.end(), [item](const auto& held) { return held.get() == item; });
  return static_cast<size_t>(found - items_.begin());
}

std::unique_ptr<FloatingItem> ItemListUndoEntry::RemoveItem(FloatingItem* item) {
  const size_t index = IndexOf(item);
  if (index == items_.size())
    return nullptr;
  std::unique_ptr<FloatingItem> taken = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return taken;
}

FloatingItem* ItemListUndoEntry::NextItemOfKind(const FloatingItem* after, FloatingItem::Kind kind) const {
  auto from = items_.begin();
  if (after) {
    const size_t index = IndexOf(after);
    if (index == items_.size())
      return nullptr;
    from += static_cast<std::ptrdiff_t>(index + 1);
  }
  const auto found =
      std::find_if(from, items_.end(), [kind](const auto& held) { return held->GetKind() == kind; });
  return found == items_.end() ? nullptr : found->get();
}

FloatingItem* ItemListUndoEntry::FindItemById(int32_t id) const {
  const auto found = std::find_if(items_.begin(), items_.end(), [id](const auto& held) { return held->Id() == id; });
  return found == items_.end() ? nullptr : found->get();
}

#include "editor/core/undo/UndoList.h"

#include <algorithm>

namespace {

// Interface thread only.
std::vector<UndoList*>& Lists() {
  static std::vector<UndoList*> lists;
  return lists;
}

UndoList* g_active = nullptr;

}  // namespace

UndoList::UndoList() { Lists().push_back(this); }

UndoList::~UndoList() {
  std::erase(Lists(), this);
  if (g_active == this)
    g_active = nullptr;
}

void UndoList::Push(std::unique_ptr<UndoEntry> entry) {
  if (!entry)
    return;
  if (!entries_.empty()) {
    ClearRedo();
    if (UndoCount() >= kUndoLimit) {
      entries_.pop_front();
      --current_;
    }
  }
  entries_.push_back(std::move(entry));
  current_ = entries_.size() - 1;
}

bool UndoList::PushSnapshot() {
  UndoEntry* current = Current();
  if (!current)
    return false;
  std::unique_ptr<UndoEntry> copy = current->Copy();
  if (!copy)
    return false;
  Push(std::move(copy));
  return true;
}

bool UndoList::RemoveEntry(UndoEntry* entry) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [entry](const auto& held) { return held.get() == entry; });
  if (found == entries_.end() || entry == Current())
    return false;
  const size_t index = static_cast<size_t>(found - entries_.begin());
  entries_.erase(found);
  if (index < current_)
    --current_;
  return true;
}

int16_t UndoList::UndoCount() const {
  return entries_.empty() ? 0 : static_cast<int16_t>(current_);
}

int16_t UndoList::RedoCount() const {
  return entries_.empty() ? 0 : static_cast<int16_t>(entries_.size() - 1 - current_);
}

void UndoList::ClearRedo() {
  while (RedoCount() > 0)
    entries_.pop_back();
}

void UndoList::ClearUndo() {
  while (UndoCount() > 0) {
    entries_.pop_front();
    --current_;
  }
}

UndoEntry* UndoList::StepBack() {
  if (UndoCount() == 0)
    return nullptr;
  return entries_[--current_].get();
}

UndoEntry* UndoList::StepForward() {
  if (RedoCount() == 0)
    return nullptr;
  return entries_[++current_].get();
}

UndoEntry* UndoList::Current() const { return entries_.empty() ? nullptr : entries_[current_].get(); }

UndoEntry* UndoList::Previous() const { return UndoCount() > 0 ? entries_[current_ - 1].get() : nullptr; }

UndoEntry* UndoList::Head() const { return entries_.empty() ? nullptr : entries_.front().get(); }

UndoEntry* UndoList::Tail() const { return entries_.empty() ? nullptr : entries_.back().get(); }

bool UndoList::TrimOne(int16_t keep) {
  if (UndoCount() > keep)
    return RemoveEntry(Head());
  if (RedoCount() > keep)
    return RemoveEntry(Tail());
  return false;
}

void UndoList::SetActive(UndoList* list) { g_active = list; }

UndoList* UndoList::Active() { return g_active; }

const std::vector<UndoList*>& UndoList::Registered() { return Lists(); }

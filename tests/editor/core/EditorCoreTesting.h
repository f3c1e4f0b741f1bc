#pragma once
// Shared helpers of the editor core tests.

#include <memory>
#include <vector>

#include "editor/core/undo/FloatingItem.h"
#include "editor/core/undo/UndoEntry.h"

namespace editortest {

// An entry that records its number when deleted.
class NumberedEntry : public UndoEntry {
 public:
  explicit NumberedEntry(int number) : number_(number) {}
  ~NumberedEntry() override { Deleted().push_back(number_); }
  std::unique_ptr<UndoEntry> Copy() const override { return std::make_unique<NumberedEntry>(number_ + 100); }

  int Number() const { return number_; }
  static std::vector<int>& Deleted() {
    static std::vector<int> deleted;
    return deleted;
  }

 private:
  int number_;
};

inline int NumberOf(const UndoEntry* entry) {
  return entry ? static_cast<const NumberedEntry*>(entry)->Number() : -1;
}

// An item that cannot be cloned, as when memory runs out.
class UnclonableItem : public FloatingItem {
 public:
  UnclonableItem() : FloatingItem(kBitmap) {}
  std::unique_ptr<FloatingItem> Clone() const override { return nullptr; }
};

}  // namespace editortest

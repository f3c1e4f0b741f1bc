#pragma once
// One state of a document in its undo list.

#include <memory>

class UndoEntry {
 public:
  UndoEntry() = default;
  UndoEntry(const UndoEntry&) = delete;
  UndoEntry& operator=(const UndoEntry&) = delete;
  virtual ~UndoEntry() = default;

  // A deep copy to work on, the next state; null when it cannot be made whole.
  virtual std::unique_ptr<UndoEntry> Copy() const = 0;
};

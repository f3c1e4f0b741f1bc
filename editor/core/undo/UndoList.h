#pragma once
// A document's undo history: its states from the oldest (head) to the newest
// (tail), one of them current. Every live list is registered, so the tiled
// memory manager can have old states of any document deleted when it runs
// short (TrimUndoLists). User-interface thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "editor/core/undo/UndoEntry.h"

class UndoList {
 public:
  // Undo steps a list keeps at most.
  static constexpr int16_t kUndoLimit = 10;

  UndoList();
  UndoList(const UndoList&) = delete;
  UndoList& operator=(const UndoList&) = delete;
  // Leaves the registry; no longer the active list.
  virtual ~UndoList();

  // Drops the redo side and, at the limit, the oldest entry; the entry
  // becomes the tail and the current one.
  void Push(std::unique_ptr<UndoEntry> entry);
  // Pushes a copy of the current entry; false, and nothing changed, when
  // there is no current entry or the copy cannot be made.
  bool PushSnapshot();
  // Deletes the entry; false, and nothing deleted, for the current one or an
  // entry not in the list.
  bool RemoveEntry(UndoEntry* entry);

  int16_t UndoCount() const;
  int16_t RedoCount() const;
  bool CanUndo() const { return UndoCount() > 0; }
  bool CanRedo() const { return RedoCount() > 0; }
  // Remove the entries after, or before, the current one.
  void ClearRedo();
  void ClearUndo();
  // Move the current position; the new current entry, or null (nothing
  // moved) at the end.
  UndoEntry* StepBack();
  UndoEntry* StepForward();

  UndoEntry* Current() const;
  // The entry before the current one, or null.
  UndoEntry* Previous() const;
  UndoEntry* Head() const;
  UndoEntry* Tail() const;

  // Deletes the head while more than `keep` undo steps remain, else the tail
  // while more than `keep` redo steps remain; true when one entry went.
  bool TrimOne(int16_t keep);

  // The list of the view the user works in; null for none.
  static void SetActive(UndoList* list);
  static UndoList* Active();
  // Every live list, in the order they were made.
  static const std::vector<UndoList*>& Registered();

  // A pinned list keeps its current entry's predecessor, the source of a
  // running command, when lists are trimmed. Pins nest.
  void Pin() { ++pins_; }
  void Unpin() { --pins_; }
  bool Pinned() const { return pins_ > 0; }

 private:
  std::deque<std::unique_ptr<UndoEntry>> entries_;  // head first
  size_t current_ = 0;                              // index into entries_
  int pins_ = 0;
};

// Pins a list for a scope: the list of the command that runs.
class UndoListPin {
 public:
  explicit UndoListPin(UndoList& list) : list_(list) { list_.Pin(); }
  ~UndoListPin() { list_.Unpin(); }
  UndoListPin(const UndoListPin&) = delete;
  UndoListPin& operator=(const UndoListPin&) = delete;

 private:
  UndoList& list_;
};

#pragma once
// Growable list of untyped pointers. It never owns what it points to; derived
// lists that own their entries delete them in their own RemoveAll and destructor.
// The layout is shared between modules, so it stays as pinned below.

#include <cstddef>
#include <cstdint>

class PtrArray {
 public:
  // Allocator of item blocks; blocks are released with std::free. Tests put a
  // failing one in place to see the list survive a refused allocation.
  using BlockAllocator = void* (*)(size_t bytes);
  static void SetBlockAllocator(BlockAllocator allocator);  // null: std::malloc

  static constexpr int16_t kMaxCount = INT16_MAX;

  PtrArray();
  // A step below 1 would leave a full list unable to grow; it becomes 10.
  PtrArray(int16_t capacity, int16_t step);
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;

  virtual ~PtrArray();
  virtual void* Add(void* item);
  // Answers the item, or null with the list unchanged when the block cannot
  // grow (memory short, or kMaxCount items already held).
  virtual void* Append(void* item);
  virtual void* Next();
  virtual void* GetAt(int16_t index) const;
  virtual void RemoveAll();
  virtual void Remove(void* item);
  virtual void Rewind();
  virtual void Reserved();  // an empty slot every list class keeps
  virtual int16_t GetCount() const;
  virtual int16_t IndexOf(void* item) const;

 protected:
  int16_t cursor_ = 0;
  int16_t capacity_ = 0;
  int16_t count_ = 0;
  int16_t step_ = 10;
  void** items_ = nullptr;

 private:
  bool Grow();
};

static_assert(sizeof(PtrArray) == 2 * sizeof(void*) + 4 * sizeof(int16_t));

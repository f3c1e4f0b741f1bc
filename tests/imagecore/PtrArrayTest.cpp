#include "imagecore/base/PtrArray.h"

#include <memory>
#include <gtest/gtest.h>

namespace {

// Items are distinct addresses; their contents never matter.
char pool[40000];
void* Item(int i) { return &pool[i]; }

// A list whose members tests may inspect.
struct InspectableArray : PtrArray {
  using PtrArray::PtrArray;
  int16_t Capacity() const { return capacity_; }
  int16_t Step() const { return step_; }
  bool HasBlock() const { return items_ != nullptr; }
};

// Refuses every block allocation while it is installed.
class RefusingAllocator {
 public:
  RefusingAllocator() { PtrArray::SetBlockAllocator([](size_t) -> void* { return nullptr; }); }
  ~RefusingAllocator() { PtrArray::SetBlockAllocator(nullptr); }
};

void AppendItems(PtrArray& list, int first, int end) {
  for (int i = first; i < end; ++i)
    ASSERT_EQ(list.Append(Item(i)), Item(i)) << "item " << i;
}

TEST(PtrArray, GrowsByItsStep) {
  struct Case {
    int items;
    int capacity;
  };
  const Case cases[] = {{0, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 30}};
  for (const Case& c : cases) {
    InspectableArray list;
    AppendItems(list, 0, c.items);
    EXPECT_EQ(list.Capacity(), c.capacity) << c.items << " items";
    EXPECT_EQ(list.GetCount(), c.items);
    for (int i = 0; i < c.items; ++i)
      EXPECT_EQ(list.GetAt(static_cast<int16_t>(i)), Item(i)) << "order kept across growth";
  }
}

TEST(PtrArray, StepBelowOneBecomesTen) {
  for (int16_t step : {int16_t{0}, int16_t{-5}}) {
    InspectableArray list(2, step);
    EXPECT_EQ(list.Step(), 10);
    AppendItems(list, 0, 3);
    EXPECT_EQ(list.Capacity(), 12) << "step " << step;
  }
}

TEST(PtrArray, GetAtOutsideTheItemsIsNull) {
  PtrArray list;
  AppendItems(list, 0, 3);
  for (int16_t index : {int16_t{-1}, int16_t{3}, int16_t{-32768}, int16_t{32767}})
    EXPECT_EQ(list.GetAt(index), nullptr) << index;
  EXPECT_EQ(list.GetAt(2), Item(2));
}

TEST(PtrArray, RemoveTakesOnlyTheFirstOfADoubledPointerAndKeepsOrder) {
  PtrArray list;
  for (int i : {0, 1, 2, 1, 3})
    list.Append(Item(i));
  list.Remove(Item(1));
  ASSERT_EQ(list.GetCount(), 4);
  const int expected[] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(list.GetAt(static_cast<int16_t>(i)), Item(expected[i]));
  EXPECT_EQ(list.IndexOf(Item(1)), 2);
  list.Remove(Item(9));
  EXPECT_EQ(list.GetCount(), 4) << "removing a missing pointer changes nothing";
  EXPECT_EQ(list.IndexOf(Item(9)), -1);
}

TEST(PtrArray, NextStopsAtTheEndUntilRewind) {
  PtrArray list;
  AppendItems(list, 0, 2);
  EXPECT_EQ(list.Next(), Item(0));
  EXPECT_EQ(list.Next(), Item(1));
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  list.Rewind();
  EXPECT_EQ(list.Next(), Item(0));
}

TEST(PtrArray, RemoveAllKeepsTheBlockForReuse) {
  InspectableArray list;
  AppendItems(list, 0, 15);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.Capacity(), 20);
  AppendItems(list, 20, 22);
  EXPECT_EQ(list.GetAt(0), Item(20));
}

TEST(PtrArray, RefusedGrowthLeavesTheListUnchanged) {
  InspectableArray list;
  AppendItems(list, 0, 10);
  {
    RefusingAllocator refuse;
    EXPECT_EQ(list.Append(Item(10)), nullptr);
    EXPECT_EQ(list.Add(Item(10)), nullptr);
  }
  EXPECT_EQ(list.GetCount(), 10);
  EXPECT_EQ(list.Capacity(), 10);
  EXPECT_EQ(list.GetAt(9), Item(9));
  EXPECT_EQ(list.Append(Item(10)), Item(10)) << "the next append tries again";
  EXPECT_EQ(list.GetCount(), 11);
}

TEST(PtrArray, ListWithoutFirstBlockIsUsable) {
  std::unique_ptr<InspectableArray> list;
  {
    RefusingAllocator refuse;
    list = std::make_unique<InspectableArray>();
    EXPECT_FALSE(list->HasBlock());
    EXPECT_EQ(list->Capacity(), 0);
    EXPECT_EQ(list->Append(Item(0)), nullptr);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetAt(0), nullptr);
    EXPECT_EQ(list->Next(), nullptr);
  }
  EXPECT_EQ(list->Append(Item(0)), Item(0));
  EXPECT_EQ(list->Capacity(), 10);
}

TEST(PtrArray, CountStopsAtTheLargest16BitValue) {
  InspectableArray list(32760, 100);
  AppendItems(list, 0, PtrArray::kMaxCount);
  EXPECT_EQ(list.Capacity(), PtrArray::kMaxCount) << "the last growth is cut at the limit";
  EXPECT_EQ(list.Append(Item(PtrArray::kMaxCount)), nullptr);
  EXPECT_EQ(list.GetCount(), PtrArray::kMaxCount);
  EXPECT_EQ(list.GetAt(PtrArray::kMaxCount - 1), Item(PtrArray::kMaxCount - 1));
}

}  // namespace

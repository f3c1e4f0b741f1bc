#include <gtest/gtest.h>

#include <algorithm>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/undo/UndoList.h"

using editortest::NumberedEntry;
using editortest::NumberOf;

namespace {

class UndoListTest : public ::testing::Test {
 protected:
  void SetUp() override { NumberedEntry::Deleted().clear(); }

  void PushNumbers(int from, int to) {
    for (int n = from; n <= to; ++n)
      list_.Push(std::make_unique<NumberedEntry>(n));
  }

  UndoList list_;
};

// A document's list starts with one entry, then twelve snapshots.
TEST_F(UndoListTest, TwelvePushesKeepTenUndoSteps) {
  PushNumbers(0, 12);
  EXPECT_EQ(list_.UndoCount(), 10);
  EXPECT_EQ(list_.RedoCount(), 0);
  EXPECT_EQ(NumberedEntry::Deleted(), (std::vector<int>{0, 1}));
  EXPECT_EQ(NumberOf(list_.Head()), 2);
  EXPECT_EQ(NumberOf(list_.Current()), 12);
}

TEST_F(UndoListTest, PushAfterUndoDropsTheRedoSteps) {
  PushNumbers(1, 4);
  EXPECT_EQ(NumberOf(list_.StepBack()), 3);
  EXPECT_EQ(NumberOf(list_.StepBack()), 2);
  EXPECT_EQ(list_.RedoCount(), 2);
  list_.Push(std::make_unique<NumberedEntry>(5));
  EXPECT_EQ(NumberedEntry::Deleted(), (std::vector<int>{4, 3}));
  EXPECT_EQ(list_.UndoCount(), 2);
  EXPECT_EQ(list_.RedoCount(), 0);
  EXPECT_EQ(NumberOf(list_.Previous()), 2);
  EXPECT_EQ(NumberOf(list_.Current()), 5);
}

TEST_F(UndoListTest, StepsStopAtTheEnds) {
  PushNumbers(1, 2);
  EXPECT_EQ(list_.StepForward(), nullptr);
  EXPECT_EQ(NumberOf(list_.StepBack()), 1);
  EXPECT_EQ(list_.StepBack(), nullptr);
  EXPECT_EQ(NumberOf(list_.Current()), 1);
  EXPECT_FALSE(list_.CanUndo());
  EXPECT_TRUE(list_.CanRedo());
  EXPECT_EQ(NumberOf(list_.StepForward()), 2);
}

TEST_F(UndoListTest, RemoveEntryRefusesTheCurrentOne) {
  PushNumbers(1, 3);
  EXPECT_FALSE(list_.RemoveEntry(list_.Current()));
  NumberedEntry stranger(9);
  EXPECT_FALSE(list_.RemoveEntry(&stranger));
  EXPECT_TRUE(NumberedEntry::Deleted().empty());
  EXPECT_TRUE(list_.RemoveEntry(list_.Previous()));
  EXPECT_EQ(NumberOf(list_.Previous()), 1);
  EXPECT_EQ(NumberOf(list_.Current()), 3);
}

TEST_F(UndoListTest, ClearingKeepsOnlyTheCurrentEntry) {
  PushNumbers(1, 5);
  list_.StepBack();
  list_.StepBack();
  list_.ClearRedo();
  list_.ClearUndo();
  EXPECT_EQ(NumberedEntry::Deleted(), (std::vector<int>{5, 4, 1, 2}));
  EXPECT_EQ(list_.Head(), list_.Current());
  EXPECT_EQ(list_.Tail(), list_.Current());
  EXPECT_EQ(NumberOf(list_.Current()), 3);
}

TEST_F(UndoListTest, SnapshotPushesACopyOfTheCurrentEntry) {
  EXPECT_FALSE(list_.PushSnapshot());
  PushNumbers(1, 1);
  ASSERT_TRUE(list_.PushSnapshot());
  EXPECT_EQ(NumberOf(list_.Previous()), 1);
  EXPECT_EQ(NumberOf(list_.Current()), 101);
}

TEST_F(UndoListTest, ListsLeaveTheRegistryAndTheActiveSlot) {
  auto other = std::make_unique<UndoList>();
  UndoList::SetActive(other.get());
  const auto& lists = UndoList::Registered();
  EXPECT_EQ(std::count(lists.begin(), lists.end(), other.get()), 1);
  other.reset();
  EXPECT_EQ(UndoList::Active(), nullptr);
  EXPECT_EQ(std::count(lists.begin(), lists.end(), &list_), 1);
  EXPECT_EQ(lists.size(), 1u);
}

}  // namespace

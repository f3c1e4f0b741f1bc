#include <gtest/gtest.h>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/undo/TrimUndoLists.h"
#include "editor/core/undo/UndoList.h"

using editortest::NumberedEntry;
using editortest::NumberOf;

namespace {

class TrimUndoListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NumberedEntry::Deleted().clear();
    UndoList::SetActive(&active_);
  }
  void TearDown() override { UndoList::SetActive(nullptr); }

  static void Fill(UndoList& list, int from, int to) {
    for (int n = from; n <= to; ++n)
      list.Push(std::make_unique<NumberedEntry>(n));
  }

  UndoList active_;
  UndoList inactive_;
};

TEST_F(TrimUndoListsTest, InactiveListsGoFirstDownToTheirCurrentEntry) {
  Fill(active_, 1, 3);
  Fill(inactive_, 11, 14);
  inactive_.StepBack();  // 11 12 [13] 14
  for (int expected : {11, 12, 14}) {
    EXPECT_EQ(TrimUndoLists(1), 1);
    EXPECT_EQ(NumberedEntry::Deleted().back(), expected);
  }
  EXPECT_EQ(NumberOf(inactive_.Current()), 13);
  // Then the active list's head while it has more than one undo step.
  EXPECT_EQ(TrimUndoLists(2), 1);
  EXPECT_EQ(NumberedEntry::Deleted().back(), 1);
  EXPECT_EQ(TrimUndoLists(1), 0);
  EXPECT_EQ(active_.UndoCount(), 1);
}

TEST_F(TrimUndoListsTest, TheActiveListKeepsOneUndoAndOneRedoStep) {
  Fill(active_, 1, 2);
  EXPECT_EQ(TrimUndoLists(1), 0);
  Fill(active_, 3, 3);
  active_.StepBack();
  active_.StepBack();  // [1] 2 3
  EXPECT_EQ(TrimUndoLists(1), 1);
  EXPECT_EQ(NumberedEntry::Deleted(), std::vector<int>{3});
  EXPECT_EQ(TrimUndoLists(1), 0);
}

TEST_F(TrimUndoListsTest, NoActiveListTrimsEveryListToItsCurrentEntry) {
  UndoList::SetActive(nullptr);
  Fill(active_, 1, 2);
  EXPECT_EQ(TrimUndoLists(1), 1);
  EXPECT_EQ(TrimUndoLists(1), 0);
  EXPECT_EQ(active_.UndoCount(), 0);
}

// A command running on a document whose page is not the active one (from a
// dialog or a timer) reads its source from the entry before the current one:
// trimming must not delete it under the command.
TEST_F(TrimUndoListsTest, TheRunningCommandsSourceEntryStays) {
  Fill(inactive_, 11, 11);
  UndoListPin pin(inactive_);
  ASSERT_TRUE(inactive_.PushSnapshot());
  EXPECT_EQ(TrimUndoLists(1), 0);
  EXPECT_EQ(NumberOf(inactive_.Previous()), 11);
  ASSERT_TRUE(inactive_.PushSnapshot());
  EXPECT_EQ(TrimUndoLists(1), 1);  // an older step may go
  EXPECT_EQ(NumberOf(inactive_.Previous()), 111);
}

}  // namespace

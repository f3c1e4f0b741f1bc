/*
 * Checks the small memory helpers: copying, filling and moving bytes, resizing global blocks,
 * locking local blocks, and a holder that frees its block when it goes out of scope. The byte
 * helpers return the destination they were given. For handles the lock state matters: a locked
 * block is not resized, so locks are given back before the next step.
 */
#include "imagecore/base/MemoryHelpers.h"

#include "imagecore/base/GlobalBlock.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MemoryHelpers, CopyFillAndMoveAnswerTheDestination) {
  char buffer[16] = "abcdefghijklmno";
  char copy[16] = {};
  EXPECT_EQ(MemCopy(copy, buffer, 11), copy);
  EXPECT_EQ(std::string(copy), "abcdefghijk") << "whole words, then single bytes";
  // The result is the address passed in, not the start of the array.
  EXPECT_EQ(MemFill(copy + 2, 'z', 3), copy + 2);
  EXPECT_EQ(std::string(copy), "abzzzfghijk");
  EXPECT_EQ(MemCopy(nullptr, nullptr, 0), nullptr) << "zero bytes touch nothing";
  EXPECT_EQ(MemFill(nullptr, 0, 0), nullptr);
  EXPECT_EQ(MemMove(nullptr, nullptr, 0), nullptr);
}

TEST(MemoryHelpers, MoveHandlesOverlapBothWays) {
  char up[] = "abcdefgh";
  // The ranges overlap with the destination higher, so the copy must not run upwards byte by byte;
  // that would reread bytes already written and give "abababah".
  EXPECT_EQ(MemMove(up + 2, up, 5), up + 2);
  EXPECT_STREQ(up, "ababcdeh");
  char down[] = "abcdefgh";
  // Here the destination is lower, and a copy running downwards would spoil the source, giving
  // "ghfghfgh".
  MemMove(down, down + 3, 5);
  EXPECT_STREQ(down, "defghfgh");
}

TEST(MemoryHelpers, GlobalReAllocKeepsContentAndRefusalKeepsTheBlock) {
  platform::GlobalHandle h = platform::GlobalAlloc(4);
  std::memcpy(platform::GlobalLock(h), "wxyz", 4);
  // The result is not stored in h: a refusal returns null, and the old handle is still needed.
  EXPECT_EQ(GlobalMemReAlloc(h, 64), nullptr) << "a locked block is refused";
  EXPECT_EQ(GlobalMemSize(h), 4u);
  platform::GlobalUnlock(h);
  // The handle is replaced by the result, since resizing may return a different one.
  h = GlobalMemReAlloc(h, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalMemSize(h), 64u);
  EXPECT_EQ(std::memcmp(platform::GlobalLock(h), "wxyz", 4), 0);
  platform::GlobalUnlock(h);
  platform::GlobalFree(h);
}

TEST(MemoryHelpers, LocalBlocksLockAndFree) {
  LocalHandle h = LocalMemAlloc(32);
  ASSERT_NE(h, nullptr);
  auto* bytes = static_cast<char*>(LocalMemLock(h));
  ASSERT_NE(bytes, nullptr);
  MemFill(bytes, 7, 32);
  // False means that the last lock is gone, not that the call failed.
  EXPECT_FALSE(LocalMemUnlock(h));
  EXPECT_EQ(static_cast<char*>(LocalMemLock(h))[31], 7);
  EXPECT_FALSE(LocalMemUnlock(h));
  // Null is the answer for a block that was freed.
  EXPECT_EQ(LocalMemFree(h), nullptr);
}

TEST(GlobalBlock, StartsEmptyAndReleasesALockedBlock) {
  {
    GlobalBlock block;
    EXPECT_EQ(block.handle, nullptr);
    EXPECT_EQ(block.pointer, nullptr);
    EXPECT_EQ(block.word, 4);
    EXPECT_EQ(block.values[0], 0);
    EXPECT_EQ(block.values[1], 0);
  }
  // The sanitizer build reports the block if the destructor leaks it.
  GlobalBlock block;
  block.handle = platform::GlobalAlloc(128);
  // The block is left locked on purpose, so the destructor has to deal with the lock as well as
  // the memory.
  block.pointer = platform::GlobalLock(block.handle);
  ASSERT_NE(block.pointer, nullptr);
}

}  // namespace

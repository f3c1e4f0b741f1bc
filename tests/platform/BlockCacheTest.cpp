// The cache of large freed blocks: reuse by size, its bounds, memory
// pressure, zero-filled blocks that never show an earlier block's bytes, and
// blocks handed to one owner at a time when threads allocate at once.

#include "platform/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "platform/GlobalMemory.h"

namespace {

using namespace platform;

constexpr size_t kMB = size_t{1} << 20;

bool NeverShort() { return false; }
bool AlwaysShort() { return true; }

void* Block(size_t bytes) { return std::malloc(bytes); }

TEST(BlockCache, TakesTheNewestKeptBlockThatFitsWithinAQuarter) {
  BlockCache cache({.blocks = 4, .bytes = 1000, .smallest = 10}, &NeverShort);
  void* hundred = Block(100);
  void* otherHundred = Block(100);
  void* twoHundred = Block(200);
  ASSERT_TRUE(cache.Keep(hundred, 100));
  ASSERT_TRUE(cache.Keep(twoHundred, 200));
  ASSERT_TRUE(cache.Keep(otherHundred, 100));
  size_t capacity = 0;
  EXPECT_EQ(cache.Take(101, capacity), nullptr) << "too small";
  EXPECT_EQ(cache.Take(70, capacity), nullptr) << "more than a quarter too large";
  EXPECT_EQ(cache.Take(81, capacity), otherHundred) << "the newest first";
  EXPECT_EQ(capacity, 100u);
  EXPECT_EQ(cache.Take(100, capacity), hundred);
  EXPECT_EQ(cache.Take(180, capacity), twoHundred);
  EXPECT_EQ(capacity, 200u);
  EXPECT_EQ(cache.Take(100, capacity), nullptr) << "a block is taken once";
  EXPECT_EQ(cache.Blocks(), 0u);
  for (void* block : {hundred, otherHundred, twoHundred})
    std::free(block);
}

TEST(BlockCache, KeepsWithinItsBoundsByFreeingTheOldest) {
  BlockCache cache({.blocks = 2, .bytes = 300, .smallest = 50}, &NeverShort);
  for (size_t refused : {size_t{49}, size_t{301}}) {  // below the smallest, above the bytes
    void* block = Block(refused);
    EXPECT_FALSE(cache.Keep(block, refused)) << refused;
    std::free(block);  // the caller's still
  }
  void* first = Block(100);
  ASSERT_TRUE(cache.Keep(first, 100));
  ASSERT_TRUE(cache.Keep(Block(100), 100));
  ASSERT_TRUE(cache.Keep(Block(60), 60));  // the third block: the first goes
  EXPECT_EQ(cache.Blocks(), 2u);
  EXPECT_EQ(cache.Bytes(), 160u);
  ASSERT_TRUE(cache.Keep(Block(250), 250));  // over the bytes: both older ones go
  EXPECT_EQ(cache.Blocks(), 1u);
  EXPECT_EQ(cache.Bytes(), 250u);
  EXPECT_EQ(cache.Trim(), 250u);
  EXPECT_EQ(cache.Blocks(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(BlockCache, ShortOfMemoryKeepsNothingAndEmptiesTheCache) {
  static bool shortNow = false;
  BlockCache cache({.blocks = 4, .bytes = 1000, .smallest = 10},
                   [] { return shortNow; });
  ASSERT_TRUE(cache.Keep(Block(100), 100));
  shortNow = true;
  void* refused = Block(100);
  EXPECT_FALSE(cache.Keep(refused, 100));
  std::free(refused);
  EXPECT_EQ(cache.Blocks(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
  shortNow = false;
  BlockCache never({.blocks = 4, .bytes = 1000, .smallest = 10}, &AlwaysShort);
  void* kept = Block(100);
  EXPECT_FALSE(never.Keep(kept, 100));
  std::free(kept);
}

// The process's blocks: a picture-sized block freed comes back to the next
// allocation that may reuse it, and a zero-filled one shows none of its old
// bytes; an allocation that wants fresh memory never gets it.
TEST(BlockCache, GlobalBlocksAreReusedAndClearedWhenZeroIsAsked) {
  constexpr size_t kBytes = 5 * kMB + 3;
  FreedBlocks().Trim();
  for (bool zero : {false, true}) {
    SCOPED_TRACE(zero ? "zero-filled" : "reused");
    GlobalHandle first = GlobalAllocReused(kBytes);
    ASSERT_NE(first, nullptr);
    void* bytes = GlobalLock(first);
    std::memset(bytes, 0xAB, kBytes);
    GlobalUnlock(first);
    GlobalFree(first);
    ASSERT_EQ(FreedBlocks().Blocks(), 1u);

    GlobalHandle fresh = GlobalAlloc(kBytes);
    EXPECT_NE(GlobalLock(fresh), bytes);
    EXPECT_EQ(FreedBlocks().Blocks(), 1u);
    GlobalHandle again = zero ? GlobalAlloc(kBytes, true) : GlobalAllocReused(kBytes);
    ASSERT_NE(again, nullptr);
    auto* reused = static_cast<const uint8_t*>(GlobalLock(again));
    EXPECT_EQ(reused, bytes) << "the freed block again";
    EXPECT_EQ(GlobalSize(again), kBytes);
    size_t old = 0;
    size_t nonZero = 0;
    for (size_t i = 0; i < kBytes; ++i) {
      old += reused[i] == 0xAB;
      nonZero += reused[i] != 0;
    }
    EXPECT_EQ(old, zero ? 0u : kBytes);
    EXPECT_EQ(nonZero, zero ? 0u : kBytes);
    GlobalFree(fresh);
    GlobalFree(again);
    FreedBlocks().Trim();
  }
}

// Threads allocate, fill, check and free picture-sized blocks at once: a block
// given to two owners would show another thread's bytes.
TEST(BlockCache, ThreadsGetBlocksOfTheirOwn) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 12;
  constexpr size_t kBytes = 3 * kMB;
  FreedBlocks().Trim();
  std::latch start(kThreads);
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        GlobalHandle handle = GlobalAllocReused(kBytes + size_t(t) * 4096);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(handle));
        if (!bytes) {
          ++wrong[t];
          continue;
        }
        const auto mark = uint8_t(t * kRounds + round);
        std::memset(bytes, mark, kBytes);
        for (size_t i = 0; i < kBytes; i += 4093)
          wrong[t] += bytes[i] != mark;
        GlobalUnlock(handle);
        GlobalFree(handle);
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  EXPECT_LE(FreedBlocks().Blocks(), 4u);
  FreedBlocks().Trim();
}

}  // namespace

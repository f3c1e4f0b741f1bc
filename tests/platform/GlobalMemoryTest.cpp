#include "platform/GlobalMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(GlobalMemory, AllocZeroFillsOnRequestAndReportsSize) {
  GlobalHandle h = GlobalAlloc(100, true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(p[i], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsHandleAndContentAndRefusesWhileLocked) {
  GlobalHandle h = GlobalAlloc(4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  EXPECT_EQ(GlobalReAlloc(h, 4096), nullptr) << "a locked block must not move";
  EXPECT_EQ(GlobalSize(h), 4u);
  EXPECT_FALSE(GlobalUnlock(h));
  ASSERT_EQ(GlobalReAlloc(h, 4096), h);
  EXPECT_EQ(GlobalSize(h), 4096u);
  EXPECT_EQ(std::memcmp(GlobalLock(h), "abcd", 4), 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

// Blocks on both sides of the huge-page size (2 MB), which large blocks are
// aligned and rounded to: the size is still the one asked for, every byte is
// usable, zeroed blocks are zero, and resizing keeps the bytes across the
// threshold both ways.
TEST(GlobalMemory, LargeBlocksKeepTheirSizeAndContentAcrossResizes) {
  constexpr size_t kMB = size_t{1} << 20;
  struct Case {
    size_t bytes;
    bool zero;
    size_t resized;
  };
  const Case cases[] = {
      {4096, false, 3 * kMB}, {2 * kMB - 1, false, 2 * kMB + 1}, {2 * kMB, true, 100},
      {5 * kMB + 3, false, 12 * kMB + 7}, {5 * kMB + 3, true, 2 * kMB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " zero " << c.zero << " to " << c.resized);
    GlobalHandle h = GlobalAlloc(c.bytes, c.zero);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), c.bytes);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    if (c.zero) {
      size_t nonZero = 0;
      for (size_t i = 0; i < c.bytes; ++i)
        nonZero += p[i] != 0;
      EXPECT_EQ(nonZero, 0u);
    }
    std::memset(p, 0x5A, c.bytes);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, c.resized), h);
    EXPECT_EQ(GlobalSize(h), c.resized);
    p = static_cast<unsigned char*>(GlobalLock(h));
    const size_t kept = std::min(c.bytes, c.resized);
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[kept - 1], 0x5A);
    p[c.resized - 1] = 1;
    GlobalUnlock(h);
    GlobalFree(h);
  }
  // Sizes whose rounding up to whole huge pages would wrap are refused.
  for (const size_t bytes : {SIZE_MAX, SIZE_MAX - kMB, SIZE_MAX - 2 * kMB + 2})
    EXPECT_EQ(GlobalAlloc(bytes), nullptr) << bytes;
}

TEST(GlobalMemory, LocksCountAndNullHandlesAreHarmless) {
  GlobalHandle h = GlobalAlloc(8);
  GlobalLock(h);
  GlobalLock(h);
  EXPECT_EQ(GlobalLockCount(h), 2);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  GlobalFree(h);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  EXPECT_EQ(GlobalReAlloc(nullptr, 10), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

}  // namespace

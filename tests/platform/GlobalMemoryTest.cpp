#include "platform/GlobalMemory.h"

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

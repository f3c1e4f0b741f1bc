#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imagecore/tmm/TmmPageMemory.h"
#include "imagecore/tmm/TmmSpillFile.h"
#include "platform/FaultInjection.h"

namespace {

constexpr size_t kBlockBytes = size_t{2} << 20;
constexpr size_t kPagesPerBlock = kBlockBytes / tmm::kPageBytes;

std::vector<uint8_t*> TakePages(tmm::PageMemory& memory, size_t count) {
  std::vector<uint8_t*> pages;
  for (size_t i = 0; i < count; ++i) {
    pages.push_back(memory.Take());
    EXPECT_NE(pages.back(), nullptr);
  }
  return pages;
}

TEST(TmmPageMemory, PagesAreWholeAndApartInsideHugePageBlocks) {
  tmm::PageMemory memory;
  std::vector<uint8_t*> pages = TakePages(memory, kPagesPerBlock + 1);
  EXPECT_EQ(memory.Blocks(), 2u);
  for (uint8_t* page : pages) {
    const auto offset = reinterpret_cast<uintptr_t>(page) % kBlockBytes;
    EXPECT_EQ(offset % tmm::kPageBytes, 0u);
    EXPECT_LE(offset + tmm::kPageBytes, kBlockBytes);  // a page never crosses its block's end
    std::fill_n(page, tmm::kPageBytes, uint8_t(page - pages[0]));
  }
  std::sort(pages.begin(), pages.end());
  for (size_t i = 1; i < pages.size(); ++i)
    EXPECT_GE(size_t(pages[i] - pages[i - 1]), size_t{tmm::kPageBytes});
  for (uint8_t* page : pages)
    memory.Give(page);
  EXPECT_EQ(memory.Blocks(), 0u);
}

TEST(TmmPageMemory, AGivenPageIsTakenAgainAndOneEmptyBlockIsKeptWhileOthersAreInUse) {
  tmm::PageMemory memory;
  std::vector<uint8_t*> pages = TakePages(memory, 2 * kPagesPerBlock);
  ASSERT_EQ(memory.Blocks(), 2u);
  // With every block full a page given back is the one taken next.
  memory.Give(pages[5]);
  EXPECT_EQ(memory.Take(), pages[5]);
  EXPECT_EQ(memory.Blocks(), 2u);
  // Taking and giving back at the blocks' edge keeps the third block.
  uint8_t* edge = memory.Take();
  ASSERT_EQ(memory.Blocks(), 3u);
  for (int i = 0; i < 3; ++i) {
    memory.Give(edge);
    EXPECT_EQ(memory.Blocks(), 3u);
    EXPECT_EQ(memory.Take(), edge);
  }
  // Of the blocks emptied while one is in use one stays; once nothing is in
  // use none does.
  for (uint8_t* page : pages)
    memory.Give(page);
  EXPECT_EQ(memory.Blocks(), 2u);
  memory.Give(edge);
  EXPECT_EQ(memory.Blocks(), 0u);
  memory.Give(nullptr);
}

TEST(TmmPageMemory, NoPageWhenNoBlockCanBeHad) {
  tmm::PageMemory memory;
  platform::InjectMemoryLimit(kBlockBytes - 1);
  EXPECT_EQ(memory.Take(), nullptr);
  platform::ClearInjectedFaults();
  EXPECT_EQ(memory.Blocks(), 0u);
  uint8_t* page = memory.Take();
  EXPECT_NE(page, nullptr);
  memory.Give(page);
}

}  // namespace

/*
 * Exercises a file stream that keeps its data in one global memory block. The tests write, seek
 * and read through the stream, then look at the size, the capacity and sometimes the raw block
 * behind it. Size is the data written; capacity is the block's length, which grows in steps of
 * 1024. The position stays between 0 and the size, and a file needs a block, created by Open or
 * handed to the constructor, before it can read or write.
 */
#include "imagecore/base/MemoryFile.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::GlobalHandle;

// Repeats the alphabet, so data copied from a wrong offset differs unless it is off by a multiple
// of 26.
std::vector<char> Pattern(size_t bytes) {
  std::vector<char> data(bytes);
  for (size_t i = 0; i < bytes; ++i)
    data[i] = static_cast<char>('a' + i % 26);
  return data;
}

// The whole block, beyond the size too.
std::string BlockBytes(const MemoryFile& file) {
  GlobalHandle block = file.GetBlock();
  // The bytes are copied while the block is locked, and the lock is given back at once: a block
  // left locked could not grow in a later write.
  std::string bytes(static_cast<const char*>(platform::GlobalLock(block)), platform::GlobalSize(block));
  platform::GlobalUnlock(block);
  return bytes;
}

TEST(MemoryFile, GrowsInSteps0f1024AndReadsStopAtTheSize) {
  MemoryFile file;
  ASSERT_TRUE(file.Open(kOpenCreate | kOpenReadWrite));
  EXPECT_EQ(file.GetCapacity(), 1024u);
  std::vector<char> data = Pattern(1500);
  // 1500 bytes do not fit in the first 1024, so the block grows to two steps.
  EXPECT_EQ(file.Write(data.data(), 1500), 1500);
  EXPECT_EQ(file.GetSize(), 1500);
  EXPECT_EQ(file.GetCapacity(), 2048u);
  EXPECT_EQ(file.Rewind(), 0);
  // Longer than the data and filled with a letter that can show an overrun at byte 1500.
  std::vector<char> back(2000, 'X');
  EXPECT_EQ(file.Read(back.data(), 2000), 1500);
  EXPECT_EQ(std::memcmp(back.data(), data.data(), 1500), 0);
  EXPECT_EQ(back[1500], 'X') << "nothing copied past the size";
  EXPECT_EQ(file.Read(back.data(), 10), 0) << "at the end";
}

TEST(MemoryFile, SmallWritesKeepTheCapacityAWholeNumberOfSteps) {
  MemoryFile file;
  ASSERT_TRUE(file.Open(kOpenCreate));
  std::vector<char> piece = Pattern(100);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(file.Write(piece.data(), 100), 100);
    EXPECT_EQ(file.GetCapacity() % 1024, 0u);
    EXPECT_GE(file.GetCapacity(), file.GetSize());
    // The block grows only when it must: 1000 bytes still fit in 1024, and 1100 bytes take 2048,
    // leaving 948 spare.
    EXPECT_LT(file.GetCapacity() - file.GetSize(), 1024);
  }
  EXPECT_EQ(file.GetSize(), 5000);
}

TEST(MemoryFile, SeekStaysWithinTheData) {
  struct Case { int origin; int64_t offset; int64_t position; };
  // Seeks start from position 50 in 100 bytes and are clamped to 0 to 100: 50 + 51 stops at 100,
  // 50 - 60 at 0. An unknown origin such as 7 leaves the position alone. The INT64 limits check
  // that clamping holds where a plain addition to 50 would overflow.
  const Case cases[] = {
      {kSeekStart, 30, 30},        {kSeekStart, -5, 0},
      {kSeekStart, 150, 100},      {kSeekCurrent, 10, 60},
      {kSeekCurrent, -60, 0},      {kSeekCurrent, 51, 100},
      {kSeekEnd, 0, 100},          {kSeekEnd, -30, 70},
      {kSeekEnd, 10, 100},         {kSeekEnd, -500, 0},
      {7, 20, 50},                 {kSeekCurrent, INT64_MAX, 100},
      {kSeekCurrent, INT64_MIN, 0},
  };
  MemoryFile file;
  ASSERT_TRUE(file.Open(kOpenCreate));
  std::vector<char> data = Pattern(100);
  ASSERT_EQ(file.Write(data.data(), 100), 100);
  for (const Case& c : cases) {
    // Puts the position back to 50, because each case moves it.
    file.SeekTo(50);
    EXPECT_EQ(file.Seek(c.origin, c.offset), c.position) << c.origin << " " << c.offset;
    EXPECT_EQ(file.GetPosition(), c.position);
  }
}

TEST(MemoryFile, WriteAfterSeekingPastTheEndLeavesNoGapAndTheSlackIsZero) {
  MemoryFile file;
  ASSERT_TRUE(file.Open(kOpenCreate));
  ASSERT_EQ(file.Write("abc", 3), 3);
  // The seek stops at the size, 3, so the next write follows directly on "abc".
  EXPECT_EQ(file.Seek(kSeekStart, 2000), 3);
  ASSERT_EQ(file.Write("def", 3), 3);
  EXPECT_EQ(file.GetSize(), 6);
  std::string block = BlockBytes(file);
  ASSERT_EQ(block.size(), 1024u);
  EXPECT_EQ(block.substr(0, 6), "abcdef");
  EXPECT_EQ(block.find_first_not_of('\0', 6), std::string::npos);
  // Growth zero-fills the new room as well.
  std::vector<char> more = Pattern(1100);
  // Writing continues at 6, so the data ends at 1106 and the rest of the 2048 bytes must be zero.
  ASSERT_EQ(file.Write(more.data(), 1100), 1100);
  block = BlockBytes(file);
  ASSERT_EQ(block.size(), 2048u);
  EXPECT_EQ(block.find_first_not_of('\0', 1106), std::string::npos);
}

TEST(MemoryFile, WithoutABlockReadsAndWritesAnswerMinusOne) {
  MemoryFile file;
  char byte = 0;
  EXPECT_EQ(file.Read(&byte, 1), -1);
  EXPECT_EQ(file.Write(&byte, 1), -1);
  // Opening for reading does not create a block, so it fails when there is none.
  EXPECT_FALSE(file.Open(kOpenRead));
}

TEST(MemoryFile, FailedGrowthKeepsBlockAndData) {
  MemoryFile file;
  ASSERT_TRUE(file.Open(kOpenCreate));
  std::vector<char> data = Pattern(1000);
  ASSERT_EQ(file.Write(data.data(), 1000), 1000);
  GlobalHandle block = file.GetBlock();
  platform::GlobalLock(block);  // a locked block cannot move, so it cannot grow
  // 1000 + 100 passes the capacity of 1024, so growth is needed. The write fails as a whole: the
  // 24 bytes that would still fit do not count towards the size.
  EXPECT_EQ(file.Write(data.data(), 100), -1);
  platform::GlobalUnlock(block);
  EXPECT_EQ(file.GetBlock(), block);
  EXPECT_EQ(file.GetSize(), 1000);
  EXPECT_EQ(file.GetCapacity(), 1024u);
  EXPECT_EQ(BlockBytes(file).substr(0, 1000), std::string(data.begin(), data.end()));
}

TEST(MemoryFile, AdoptedBlockIsReadAfterOpenAndGrowsOnWrite) {
  // A block from outside keeps its exact length of 10; it is not rounded to a step until it has to
  // grow.
  GlobalHandle block = platform::GlobalAlloc(10);
  std::memcpy(platform::GlobalLock(block), "0123456789", 10);
  platform::GlobalUnlock(block);
  MemoryFile file(block);
  EXPECT_EQ(file.GetSize(), 10);
  EXPECT_EQ(file.GetCapacity(), 10u);
  ASSERT_TRUE(file.Open(kOpenRead));
  // One byte longer than the data and zeroed, which gives the string comparison its terminator.
  char text[11] = {};
  EXPECT_EQ(file.Read(text, 10), 10);
  EXPECT_STREQ(text, "0123456789");
  // The read left the position at 10, so these two bytes are appended and growth brings the
  // capacity to a full step. The write works although the file was opened with kOpenRead.
  EXPECT_EQ(file.Write("ab", 2), 2);
  EXPECT_EQ(file.GetSize(), 12);
  EXPECT_EQ(file.GetCapacity(), 1024u);
}

TEST(MemoryFile, CloneAndCopyHoldTheirOwnDataFromPositionZero) {
  MemoryFile file;
  ASSERT_TRUE(file.Open(kOpenCreate));
  std::vector<char> data = Pattern(1500);
  ASSERT_EQ(file.Write(data.data(), 1500), 1500);
  // Clone hands its caller a new stream to delete, hence the unique_ptr.
  std::unique_ptr<FileStream> clone(file.Clone());
  MemoryFile copy(file);
  for (FileStream* other : {clone.get(), static_cast<FileStream*>(&copy)}) {
    // The block and capacity belong to MemoryFile, not to the stream interface; the cast holds
    // because both objects are memory files.
    auto* memory = static_cast<MemoryFile*>(other);
    EXPECT_NE(memory->GetBlock(), file.GetBlock());
    EXPECT_EQ(memory->GetSize(), 1500);
    EXPECT_EQ(memory->GetCapacity(), 2048u);
    EXPECT_EQ(memory->GetPosition(), 0u);
  }
  // Overwrites the start of the original, which would show in the clone if they shared a block.
  file.Rewind();
  ASSERT_EQ(file.Write("ZZZ", 3), 3);
  std::vector<char> back(1500);
  EXPECT_EQ(clone->Read(back.data(), 1500), 1500);
  EXPECT_EQ(back, data) << "the clone does not share the original's block";
}

TEST(MemoryFile, DescribesItselfAsAnUnnamedStreamInMemory) {
  MemoryFile file;
  // Starts with other text so that the call has to replace it.
  char extension[kExtensionBufferSize] = "x";
  file.GetExtension(extension, sizeof extension);
  EXPECT_STREQ(extension, ".???");
  EXPECT_TRUE(file.IsInMemory());
  EXPECT_EQ(file.GetPath(), nullptr);
  EXPECT_EQ(file.GetHandle(), -1);
  EXPECT_EQ(file.GetModifiedTime(), 0);
  EXPECT_EQ(file.Close(false), 0u);
}

}  // namespace

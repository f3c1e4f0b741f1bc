/*
 * Checks the buffered byte reader and writer behind the TIFF code. Input is fetched from the
 * stream a buffer of 4096 bytes at a time and handed out singly or in blocks; output is gathered
 * in the same way and written when the buffer is full or flushed. The io state in the context
 * carries the running total and an error that stays set once a transfer has failed.
 */
#include "fileformats/tiff/TifByteIo.h"

#include <gtest/gtest.h>

#include "TifTesting.h"

namespace {

using tiftest::Bytes;

// The step of 7 makes neighbouring bytes differ, so a read that is off by one shows. Values wrap
// at 256: index 37 gives 259, stored as 3.
Bytes Counting(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

TEST(TifByteIo, TakesBytesAcrossRefillsAndCountsWhatWasRead) {
  const Bytes data = Counting(10000);
  auto file = tiftest::StreamOf(data);
  TifContext context;
  tiftest::WireInput(context, file.get());
  EXPECT_EQ(TifTakeByte(context.io), data[0]);
  // The total counts what was fetched from the file, not what was handed out: one byte taken, 4096
  // read.
  EXPECT_EQ(context.io.total, 4096u);
  Bytes middle(6000);
  ASSERT_EQ(TifReadBytes(context.io, middle.data(), middle.size()), 0);
  EXPECT_EQ(middle, Bytes(data.begin() + 1, data.begin() + 6001));
  // 6001 bytes have been taken by now, which needs two refills, 2 * 4096 = 8192.
  EXPECT_EQ(context.io.total, 8192u);
  Bytes rest(3999);
  ASSERT_EQ(TifReadBytes(context.io, rest.data(), rest.size()), 0);
  EXPECT_EQ(rest.back(), data.back());
  EXPECT_EQ(context.io.error, 0);
}

TEST(TifByteIo, TheEndOfTheDataIsAnErrorForByteTakesAndBlockReads) {
  auto file = tiftest::StreamOf({1, 2, 3});
  TifContext context;
  tiftest::WireInput(context, file.get());
  Bytes out(5, 0xEE);
  // A short block read fails rather than leaving old bytes in the destination.
  EXPECT_EQ(TifReadBytes(context.io, out.data(), out.size()), -1);
  EXPECT_EQ(context.io.error, -1);
  EXPECT_EQ(TifTakeByte(context.io), -1);
}

TEST(TifByteIo, ReversesTheBitsOfRefilledBytesForFillOrder2) {
  auto file = tiftest::StreamOf({0x01, 0x80, 0xC4, 0x0F});
  TifContext context;
  tiftest::WireInput(context, file.get());
  context.io.reverseBits = true;
  Bytes out(3);
  EXPECT_EQ(TifTakeByte(context.io), 0x80);
  ASSERT_EQ(TifReadBytes(context.io, out.data(), out.size()), 0);
  // For example 0xC4 is 11000100, which reversed is 00100011, or 0x23.
  EXPECT_EQ(out, (Bytes{0x01, 0x23, 0xF0}));
}

TEST(TifByteIo, OutputIsWrittenAtEachFullBufferAndCounted) {
  const Bytes data = Counting(9000);
  MemoryFile file;
  file.Open(kOpenCreate | kOpenReadWrite);
  TifContext context;
  tiftest::WireOutput(context, &file);
  ASSERT_EQ(TifPutByte(context.io, 0x5A), 0);
  ASSERT_EQ(TifWriteBytes(context.io, data.data(), data.size()), 0);
  // 1 + 9000 bytes were put in, so 9001 - 8192 = 809 still wait for the flush.
  EXPECT_EQ(context.io.total, 8192u);  // two full buffers so far
  EXPECT_EQ(TifFlushBuffer(context.io), 1);
  EXPECT_EQ(context.io.total, 9001u);
  // An empty buffer flushes nothing.
  EXPECT_EQ(TifFlushBuffer(context.io), 1);
  Bytes expected = {0x5A};
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(tiftest::ContentOf(file), expected);
}

TEST(TifByteIo, AFailedWriteIsReportedAndKept) {
  MemoryFile noBlock;  // refuses every write
  TifContext context;
  tiftest::WireOutput(context, &noBlock);
  // 5000 bytes exceed one buffer, so the write is forced, and fails, inside this call and not only
  // at a flush.
  const Bytes data = Counting(5000);
  EXPECT_EQ(TifWriteBytes(context.io, data.data(), data.size()), -1);
  EXPECT_EQ(context.io.error, -1);
  EXPECT_EQ(TifPutByte(context.io, 1), -1);
  // A flush reports failure as 0 and success as 1, unlike the put and write calls, which use -1
  // and 0.
  EXPECT_EQ(TifFlushBuffer(context.io), 0);
}

}  // namespace

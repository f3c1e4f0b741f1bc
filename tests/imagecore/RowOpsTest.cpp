/*
 * Checks the row and block routines that work on raw pixel bytes and packed bits, along with the
 * lookup tables they share. A pixel format is a set of bits, and the number of bits set in its low
 * 16 gives the bytes per pixel, which fixes the step of the byte routines. Tests build small
 * buffers, run a routine and compare either with written-out bytes or with a slower reference
 * computed one bit or pixel at a time. Many also check that bytes or bits outside the requested
 * range keep their old values.
 */
#include "imagecore/pixels/RowOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Bit i of a packed row (the first pixel in the most significant bit).
int Bit(const Bytes& row, int i) { return (row[i / 8] >> (7 - i % 8)) & 1; }

TEST(SharedTables, ChannelCountsWeightsAndClamp) {
  EXPECT_EQ(ChannelCount(0x87), 4);
  EXPECT_EQ(ChannelCount(0x80), 1);
  EXPECT_EQ(ChannelCount(0), 0);
  EXPECT_EQ(ChannelCount(0x10007), 3) << "only the low 16 bits count";
  EXPECT_EQ(ByteBitCount(0xA5), 4);
  const int masks[] = {0, 1, 127, 128, 254, 255};
  // Weights run to 256 so that a shift by 8 can divide exactly: masks from 128 up gain one, giving
  // 128 -> 129 and 255 -> 256, while lower masks stay as they are. Without that step a full mask
  // would not reproduce the source.
  const int weights[] = {0, 1, 127, 129, 255, 256};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(AlphaScaleTable()[masks[i]], weights[i]) << masks[i];
  // The clamp table takes negative indexes too. Its range of -256 to 511 covers the sum or
  // difference of two bytes, so a result can be clamped by a lookup without a branch.
  const int indexes[] = {-256, -1, 0, 77, 255, 256, 511};
  const int clamped[] = {0, 0, 0, 77, 255, 255, 255};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(ClampTable()[indexes[i]], clamped[i]) << indexes[i];
}

TEST(BlendRowThroughMask, WeighsTheSourceByTheMaskForEveryPixelSize) {
  struct Case {
    PixelFormat format;
    int bytes;
  };
  for (Case c : {Case{0x01, 1}, Case{0x81, 2}, Case{0x07, 3}, Case{0x87, 4}}) {
    SCOPED_TRACE(c.format);
    // One pixel for each case: full weight, no weight, and the first mask value whose weight is
    // raised.
    const Bytes mask = {255, 0, 128};
    Bytes source(3 * c.bytes), destination(3 * c.bytes);
    for (int i = 0; i < 3 * c.bytes; ++i) {
      source[i] = static_cast<uint8_t>(200 + i);
      destination[i] = static_cast<uint8_t>(10 + i);
    }
    Bytes forward = destination, backward = destination;
    BlendRowThroughMask(forward.data(), source.data(), mask.data(), 3, c.format, 1);
    BlendRowThroughMask(backward.data(), source.data(), mask.data(), 3, c.format, 0);
    for (int k = 0; k < c.bytes; ++k) {
      const int s = source[k], d = destination[k];
      EXPECT_EQ(forward[k], s) << "mask 255 gives the source exactly";
      EXPECT_EQ(forward[c.bytes + k], destination[c.bytes + k]) << "mask 0 keeps the destination";
      const int s2 = source[2 * c.bytes + k], d2 = destination[2 * c.bytes + k];
      // For one-byte pixels the third source byte is 202 and the destination byte 12, so (129 *
      // 202 + 127 * 12) >> 8 = 107. With direction 0 the weights change places and the result is
      // 106, so the two directions can't be confused.
      EXPECT_EQ(forward[2 * c.bytes + k], (129 * s2 + 127 * d2) >> 8);
      EXPECT_EQ(backward[k], d) << "direction 0 weighs the destination";
      EXPECT_EQ(backward[c.bytes + k], source[c.bytes + k]);
      EXPECT_EQ(backward[2 * c.bytes + k], (129 * d2 + 127 * s2) >> 8);
    }
  }
}

TEST(BlendRowThroughMask, LeavesPixelsOfOtherSizesUnchanged) {
  const Bytes source(5, 255), mask(1, 255);
  Bytes destination(5, 7);
  // Format 0x1F has five bits set, so a pixel is five bytes, a size the blend doesn't handle. The
  // mask is 255, which would copy the source if the pixel were processed.
  BlendRowThroughMask(destination.data(), source.data(), mask.data(), 1, 0x1F, 1);
  EXPECT_EQ(destination, Bytes(5, 7));
}

TEST(CopyBitsThroughMask, CopiesWhereTheMaskIsClearAndKeepsBitsPastTheCount) {
  const Bytes source = {0xFF, 0xFF};
  const Bytes mask = {0x0F, 0x00};
  Bytes destination = {0x00, 0x00};
  // Ten bits are processed. The mask's first byte is clear in its upper four bits, giving 0xF0,
  // and the second byte contributes just its first two bits, giving 0xC0.
  CopyBitsThroughMask(destination.data(), source.data(), mask.data(), 10, 1, false);
  EXPECT_EQ(destination, (Bytes{0xF0, 0xC0})) << "low 6 bits of the second byte untouched";

  // The second byte starts as 0x3F so that both effects show: its upper two bits stay clear
  // because the mask is clear there, and its lower six stay set because they lie past the count.
  Bytes inverted = {0x00, 0x3F};
  CopyBitsThroughMask(inverted.data(), source.data(), mask.data(), 10, 1, true);
  EXPECT_EQ(inverted, (Bytes{0x0F, 0x3F})) << "inverted: the source goes where the mask is set";
}

TEST(ReverseRowPixels, ReversesPixelsOfAnySize) {
  for (PixelFormat format : {0x01u, 0x81u, 0x07u, 0x0Fu, 0x1Fu}) {
    const int n = ChannelCount(format);
    // One pixel has nothing to exchange, two form a single pair, and five leave a middle pixel in
    // place.
    for (int count : {1, 2, 5}) {
      Bytes row(count * n);
      for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<uint8_t>(i);
      // Pixels change order but the bytes inside each keep theirs: two three-byte pixels 0 1 2 3 4
      // 5 become 3 4 5 0 1 2.
      Bytes expected;
      for (int p = count - 1; p >= 0; --p)
        expected.insert(expected.end(), row.begin() + p * n, row.begin() + (p + 1) * n);
      ReverseRowPixels(row.data(), count, format);
      EXPECT_EQ(row, expected) << "format " << format << " count " << count;
    }
  }
}

TEST(SwapRedBlue, ExchangesFirstAndThirdByteWithTheFormatsStep) {
  Bytes rgb = {1, 2, 3, 4, 5, 6};
  SwapRedBlue(rgb.data(), 2, 0x07);
  EXPECT_EQ(rgb, (Bytes{3, 2, 1, 6, 5, 4}));
  // The step comes from the format, so the fourth byte, the mask, is skipped and stays 4 and 8. A
  // fixed step of three would swap the wrong bytes from the second pixel on.
  Bytes withMask = {1, 2, 3, 4, 5, 6, 7, 8};
  SwapRedBlue(withMask.data(), 2, 0x87);
  EXPECT_EQ(withMask, (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(BitSpans, ExtractAndInsertBackRestoreTheRow) {
  const Bytes row = {0b10110011, 0b01011100};
  Bytes span(1, 0);
  // Spans are half-open and may cross a byte edge. Bits 3 to 7 are 10011 and bits 8 to 10 are 010,
  // packed from the top bit of the result.
  ExtractBitSpan(span.data(), row.data(), 3, 11);
  EXPECT_EQ(span[0], 0b10011010) << "source bits 3 to 10";
  Bytes target = {0xFF, 0x00};
  InsertBitSpan(target.data(), 3, 11, span.data());
  EXPECT_EQ(target, (Bytes{0b11110011, 0b01000000})) << "bits 0-2 and 11-15 as they were";
}

// Every span of a 4-byte row against a bit-by-bit reference, with buffers cut
// to exactly the bytes each routine may touch.
TEST(BitSpans, EverySpanMatchesABitwiseReferenceWithinExactBuffers) {
  const Bytes row = {0xA5, 0x3C, 0xF0, 0x96};
  for (int first = 0; first < 32; ++first)
    for (int end = first + 1; end <= 32; ++end) {
      SCOPED_TRACE(testing::Message() << "[" << first << ", " << end << ")");
      // For the span [10, 20) the source is cut to bytes 1 and 2, the start becomes bit 2 of that
      // buffer, and ten bits fill two result bytes.
      const int length = end - first;
      // The source holds only the bytes that hold the span.
      const Bytes source(row.begin() + first / 8, row.begin() + (end - 1) / 8 + 1);
      Bytes extracted((length + 7) / 8, 0x55);
      ExtractBitSpan(extracted.data(), source.data(), first % 8, first % 8 + length);
      for (int i = 0; i < static_cast<int>(extracted.size()) * 8; ++i) {
        // Bits after the span must keep the 0x55 fill, so a routine that writes whole bytes at the
        // end fails here.
        const int expected = i < length ? Bit(row, first + i) : (0x55 >> (7 - i % 8)) & 1;
        ASSERT_EQ(Bit(extracted, i), expected) << "bit " << i;
      }

      Bytes destination(4, 0x00);
      const Bytes bits(extracted.begin(), extracted.end());
      InsertBitSpan(destination.data(), first, end, bits.data());
      for (int i = 0; i < 32; ++i)
        ASSERT_EQ(Bit(destination, i), i >= first && i < end ? Bit(row, i) : 0) << "bit " << i;
    }
}

// A 3 x 2 block whose pixels hold (column, row) in their first two bytes.
Bytes NumberedBlock(int w, int h, int n) {
  Bytes block(w * h * n, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      uint8_t* p = &block[(r * w + c) * n];
      // Bytes from the third on hold 0xE0 plus their position, so a pixel that lands in the right
      // place with its bytes out of order is noticed as well.
      for (int k = 0; k < n; ++k)
        p[k] = static_cast<uint8_t>(k == 0 ? c : k == 1 ? r : 0xE0 + k);
    }
  return block;
}

// Sizes below, at and across the turn's 16 x 16 tiles, and a strided
// destination, so every tile edge is crossed.
TEST(RotateBlock, QuarterTurnsPlaceEveryPixel) {
  const int sizes[][2] = {{3, 2}, {16, 16}, {37, 21}, {1, 40}, {130, 17}};
  for (const auto& [w, h] : sizes) {
    const ShortRect block(10, 20, int16_t(10 + w), int16_t(20 + h));  // only the size counts
    for (PixelFormat format : {0x81u, 0x07u, 0x0Fu, 0x1Fu}) {
      const int n = ChannelCount(format);
      SCOPED_TRACE(testing::Message() << w << "x" << h << " bytes " << n);
      const Bytes source = NumberedBlock(w, h, n);
      // A turned row holds h pixels, because the block's height becomes its width. The five extra
      // bytes are padding.
      const int stride = h * n + 5;
      Bytes right(size_t(w) * stride, 0x55), left(size_t(w) * stride, 0x55);
      RotateBlockRight(right.data(), stride, source.data(), w * n, block, format);
      RotateBlockLeft(left.data(), stride, source.data(), w * n, block, format);
      // Mismatches are counted rather than asserted one by one, so a broken turn gives one failure
      // for each size and format.
      int misplaced = 0;
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          const uint8_t* s = &source[(r * w + c) * n];
          // Turning right sends source row r to column h - 1 - r, turning left sends column c to
          // row w - 1 - c. In a 3 x 2 block the top left pixel goes to the top right corner, or to
          // the bottom left one.
          misplaced += !std::equal(s, s + n, &right[c * stride + (h - 1 - r) * n]);
          misplaced += !std::equal(s, s + n, &left[(w - 1 - c) * stride + r * n]);
        }
      EXPECT_EQ(misplaced, 0);
      for (int row = 0; row < w; ++row) {  // the stride's padding is not written
        EXPECT_EQ(right[row * stride + h * n], 0x55);
        EXPECT_EQ(left[row * stride + h * n + 4], 0x55);
      }
    }
  }
}

TEST(FlipRowsInPlace, ExchangesRowsAroundTheMiddleOne) {
  Bytes rows = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  // The rectangle is one pixel wide but the stride is two bytes, and both bytes of a row move: the
  // exchange covers the full stride, padding included. With five rows the third stays where it is.
  FlipRowsInPlace(rows.data(), 2, ShortRect(0, 0, 1, 5), 0x01);
  EXPECT_EQ(rows, (Bytes{4, 4, 3, 3, 2, 2, 1, 1, 0, 0}));
}

TEST(RotateBlock180InPlace, MirrorsAndFlips) {
  Bytes rows = {1, 2, 3, 9, 4, 5, 6, 9};  // stride 4, the fourth byte of a row is padding
  MirrorRowsInPlace(rows.data(), 4, ShortRect(0, 0, 3, 2), 0x01);
  EXPECT_EQ(rows, (Bytes{3, 2, 1, 9, 6, 5, 4, 9}));
  // This starts from the mirrored rows left by the call above. Turning by 180 reverses the pixels
  // again and exchanges the rows, so the original rows return in the opposite order.
  RotateBlock180InPlace(rows.data(), 4, ShortRect(0, 0, 3, 2), 0x01);
  EXPECT_EQ(rows, (Bytes{4, 5, 6, 9, 1, 2, 3, 9}));
}

}  // namespace

/*
 * Checks PackBits packing and unpacking against hand-made byte sequences, then by round trips and
 * with a stream that refuses writes. A header byte n from 0 to 127 announces n + 1 literal bytes,
 * a negative one repeats the next byte 1 - n times, and -128 does nothing. Packing treats each row
 * by itself, whereas unpacking fills the requested rows as one block and lets runs cross row ends.
 * The helpers return the data together with the count or result the coder reported, so the tests
 * can compare both.
 */
#include "fileformats/tiff/TifPackBits.h"

#include <gtest/gtest.h>

#include <random>

#include "TifTesting.h"

namespace {

using tiftest::Bytes;

Bytes Repeated(size_t count, uint8_t byte) { return Bytes(count, byte); }

// Neighbours differ even where the value wraps from 255 to 0, so there is no run to find.
// Distinct(300) ends with the values 0 to 43.
Bytes Distinct(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

// The bytes from `from` on.
Bytes Slice(const Bytes& bytes, size_t from) { return Bytes(bytes.begin() + from, bytes.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The packed bytes and the count TifPackBits reported.
struct Packed {
  Bytes bytes;
  uint32_t reported = 0;
};

// rows must be a whole number of rows, because the division drops a partial one.
Packed PackRows(const Bytes& rows, size_t rowBytes) {
  Packed packed;
  packed.bytes = tiftest::Encoded([&](TifContext& context) {
    packed.reported = TifPackBits(context.io, rows.data(), rowBytes, rows.size() / rowBytes);
  });
  return packed;
}

// Decodes `input` into rowBytes x rows bytes; the result and the output.
std::pair<int32_t, Bytes> Unpack(const Bytes& input, size_t rowBytes, size_t rows) {
  auto file = tiftest::StreamOf(input);
  TifContext context;
  tiftest::WireInput(context, file.get());
  // The filler makes bytes that were never written stand out when the output is compared.
  Bytes out(rowBytes * rows, 0xEE);
  const int32_t result = TifUnpackBits(context.io, out.data(), rowBytes, rows);
  return {result, out};
}

struct EncodeCase {
  const char* name;
  Bytes row;
  Bytes packed;
};

// As signed bytes 0x82 is -126 and 0xB8 is -72, which gives 127 and 73 copies, 200 in all. AABCC
// takes 6 bytes as one literal and also 6 as repeat, literal, repeat, so the case pins down which
// of two equally short forms is chosen.
TEST(TifPackBits, EncodesRunsAndLiteralsOfTheDocumentedLengths) {
  const EncodeCase cases[] = {
      {"300 distinct bytes: 128, 128, 44",
       Distinct(300),
       Concat({{127}, Distinct(128), {127}, Slice(Distinct(256), 128), {43}, Slice(Distinct(300), 256)})},
      {"200 equal bytes: 127 then 73", Repeated(200, 7), {0x82, 7, 0xB8, 7}},
      {"AABCC is one literal", {'A', 'A', 'B', 'C', 'C'}, {4, 'A', 'A', 'B', 'C', 'C'}},
      {"AAAB is a repeat and a literal", {'A', 'A', 'A', 'B'}, {0xFE, 'A', 0, 'B'}},
      {"a lone pair is a repeat of 2", {'A', 'A'}, {0xFF, 'A'}},
      {"two pairs are two repeats", {'A', 'A', 'B', 'B'}, {0xFF, 'A', 0xFF, 'B'}},
      {"a single byte", {9}, {0, 9}},
      {"literal then pair at the end", {1, 2, 3, 3}, {3, 1, 2, 3, 3}},
      {"exactly 128 distinct", Distinct(128), Concat({{127}, Distinct(128)})},
  };
  for (const EncodeCase& c : cases) {
    const Packed packed = PackRows(c.row, c.row.size());
    EXPECT_EQ(packed.bytes, c.packed) << c.name;
    // The reported count must agree with the bytes that reached the stream, header bytes included.
    EXPECT_EQ(packed.reported, c.packed.size()) << c.name;
  }
}

TEST(TifPackBits, RunsNeverCrossRowEnds) {
  // 0xFD is -3, so each row becomes its own repeat of 4. One run over all 8 bytes would be 0xF9,
  // 5.
  const Packed packed = PackRows(Repeated(8, 5), 4);
  EXPECT_EQ(packed.bytes, (Bytes{0xFD, 5, 0xFD, 5}));
}

struct DecodeCase {
  const char* name;
  Bytes input;
  size_t rowBytes;
  size_t rows;
  // The number of bytes unpacked, or -1 on an error.
  int32_t result;
  Bytes output;  // checked on success
};

// The refused runs exceed the room by one byte: 0xFC asks for 5 copies and the header 4 for 5
// literals, where 4 bytes are wanted.
TEST(TifUnpackBits, DecodesAndRefusesOverrunsAndShortInput) {
  const DecodeCase cases[] = {
      {"-128 is no operation", {0x80, 1, 'x', 'y'}, 2, 1, 2, {'x', 'y'}},
      {"-127 repeats 128 times", {0x81, 'z'}, 64, 2, 128, Repeated(128, 'z')},
      {"long literal through the block copy", Concat({{11}, Distinct(12)}), 12, 1, 12, Distinct(12)},
      {"runs may cross rows", {0xFD, 3, 1, 4, 4}, 3, 2, 6, {3, 3, 3, 3, 4, 4}},
      {"zero rows give zero", {}, 5, 0, 0, {}},
      {"a repeat past the count", {0xFC, 1}, 4, 1, -1, {}},
      {"a literal past the count", {4, 1, 2, 3, 4, 5}, 4, 1, -1, {}},
      {"input ends inside a short literal", {3, 1, 2}, 4, 1, -1, {}},
      {"input ends inside a long literal", Concat({{11}, Distinct(5)}), 12, 1, -1, {}},
      {"input ends before the repeated byte", {0xFE}, 3, 1, -1, {}},
      {"input ends before the count is reached", {0xFE, 1}, 6, 1, -1, {}},
  };
  for (const DecodeCase& c : cases) {
    const auto [result, output] = Unpack(c.input, c.rowBytes, c.rows);
    EXPECT_EQ(result, c.result) << c.name;
    if (c.result > 0) {
      EXPECT_EQ(output, c.output) << c.name;
    }
  }
}

TEST(TifUnpackBits, TakesItsInputFromAMemoryBlockWhenAsked) {
  // The first five bytes decode to the five wanted. The closing 0x7F announces 128 literals with
  // nothing behind it, and the second call starts there because the position is kept in the
  // context.
  const Bytes input = {0xFE, 'a', 1, 'b', 'c', 0x7F};
  TifContext context;
  context.io.fromMemory = true;
  context.io.memory = input.data();
  context.io.memoryLeft = input.size();
  Bytes out(5);
  EXPECT_EQ(TifUnpackBits(context.io, out.data(), 5, 1), 5);
  EXPECT_EQ(out, (Bytes{'a', 'a', 'a', 'b', 'c'}));
  EXPECT_EQ(context.io.memoryTaken, 5u);
  // A run that asks for more than the block holds ends with an error.
  EXPECT_EQ(TifUnpackBits(context.io, out.data(), 5, 1), -1);
}

TEST(TifPackBits, RoundTripsRowsOfMixedContent) {
  std::mt19937 random(7);
  // The sizes around 128 test the longest run a header can express, and the sizes 1 to 3 test rows
  // with hardly any room for a run.
  for (size_t rowBytes : {1u, 2u, 3u, 127u, 128u, 129u, 300u, 1000u}) {
    Bytes rows(rowBytes * 5);
    // Stretches of 37 bytes alternate between noise and values from 0 to 2, which often form short
    // repeats. Stretches do not line up with the row ends.
    for (size_t i = 0; i < rows.size(); ++i) {
      // Stretches of repeats and of noise.
      rows[i] = (i / 37) % 2 ? static_cast<uint8_t>(random() % 3) : static_cast<uint8_t>(random());
    }
    const Packed packed = PackRows(rows, rowBytes);
    const auto [result, output] = Unpack(packed.bytes, rowBytes, 5);
    ASSERT_EQ(result, static_cast<int32_t>(rows.size())) << rowBytes;
    EXPECT_EQ(output, rows) << rowBytes;
  }
}

TEST(TifPackBits, AFailedWriteGivesZero) {
  MemoryFile noBlock;  // a stream without a block refuses every write
  TifContext context;
  tiftest::WireOutput(context, &noBlock);
  // A successful call on this row would report a count above zero, so 0 is unmistakably the
  // failure.
  const Bytes rows = Distinct(5000);
  EXPECT_EQ(TifPackBits(context.io, rows.data(), rows.size(), 1), 0u);
}

}  // namespace

#include "fileformats/tiff/TifLzw.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "TifTesting.h"
#include "fileformats/tiff/TifContext.h"

namespace {

using tiftest::Bytes;

constexpr int kClear = 256;
constexpr int kEnd = 257;

// Packs codes of the given widths, most significant bit first, zero-filled.
class CodePacker {
 public:
  void Put(int code, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      if (used_ % 8 == 0)
        bytes_.push_back(0);
      if ((code >> bit) & 1)
        bytes_.back() = static_cast<uint8_t>(bytes_.back() | (0x80 >> (used_ % 8)));
      ++used_;
    }
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

// The width of the code with index `index` after a Clear: one code early,
// the table's next free code (258 + index) reaching 512, 1024 and 2048.
int WidthOf(int index) {
  const int next = 258 + index;
  return next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12;
}

// Bytes in which no two neighbours repeat an earlier neighbour pair, so LZW
// codes every byte as a single-byte string: from 0, always the largest byte
// that makes a new pair (this walk takes every pair once).
Bytes DistinctPairs(size_t count) {
  Bytes bytes = {0};
  std::set<std::pair<int, int>> seen;
  while (bytes.size() < count) {
    const int previous = bytes.back();
    int next = 255;
    while (next >= 0 && seen.count({previous, next}))
      --next;
    if (next < 0)
      break;
    seen.insert({previous, next});
    bytes.push_back(static_cast<uint8_t>(next));
  }
  return bytes;
}

// The stream of such bytes written down by the width rule: Clear, one code a
// byte, Clear again (12 bits wide) after the code that fills entry 4093, and
// EndOfInformation as wide as the decoder then reads it.
Bytes LiteralStream(const Bytes& bytes) {
  CodePacker packer;
  packer.Put(kClear, 9);
  int index = 0;
  for (size_t k = 0; k < bytes.size(); ++k) {
    packer.Put(bytes[k], WidthOf(index));
    if (k + 1 < bytes.size() && 258 + index == 4093) {
      packer.Put(kClear, 12);
      index = 0;
    } else {
      ++index;
    }
  }
  packer.Put(kEnd, WidthOf(index));
  return packer.bytes();
}

Bytes Encode(const Bytes& data) {
  return tiftest::Encoded([&](TifContext& context) {
    ASSERT_EQ(TifLzwEncodeBegin(context), 1);
    ASSERT_NE(TifLzwEncode(context, data.data(), data.size()), 0);
    EXPECT_GT(TifLzwEncodeEnd(context), 0);
  });
}

// Decodes up to `count` bytes in calls of at most `piece` until a call
// delivers less than asked; that call's result and the bytes delivered.
std::pair<int32_t, Bytes> Decode(const Bytes& input, size_t count, size_t piece = 0) {
  auto file = tiftest::StreamOf(input);
  TifContext context;
  tiftest::WireInput(context, file.get());
  EXPECT_EQ(TifLzwDecodeBegin(context), 0);
  Bytes out(count);
  size_t done = 0;
  int32_t result = 0;
  while (done < count) {
    const size_t ask = piece ? std::min(piece, count - done) : count - done;
    result = TifLzwDecode(context, out.data() + done, ask);
    if (result > 0)
      done += static_cast<size_t>(result);
    if (result < static_cast<int32_t>(ask))
      break;
  }
  TifLzwDecodeEnd(context);
  out.resize(done);
  return {result, out};
}

TEST(TifLzw, CodesABABABAWithTheKwKwKCase) {
  const Bytes data = {'A', 'B', 'A', 'B', 'A', 'B', 'A'};
  CodePacker expected;
  for (int code : {kClear, int{'A'}, int{'B'}, 258, 260, kEnd})
    expected.Put(code, 9);
  EXPECT_EQ(Encode(data), expected.bytes());
  // 260 is the next free code when the decoder meets it.
  EXPECT_EQ(Decode(expected.bytes(), data.size()).second, data);
}

TEST(TifLzw, EncoderAndDecoderWidenAtTheSameCodeAndClearAFullTable) {
  for (size_t count : {253u, 254u, 255u, 765u, 766u, 1789u, 1790u, 3000u, 3837u, 4000u}) {
    const Bytes data = DistinctPairs(count);
    ASSERT_EQ(data.size(), count);
    const Bytes stream = LiteralStream(data);
    EXPECT_EQ(Encode(data), stream) << count;
    const auto [result, decoded] = Decode(stream, count);
    EXPECT_EQ(decoded, data) << count;
  }
}

TEST(TifLzw, AClearInsideAStripRestartsNineBitCodes) {
  CodePacker packer;
  packer.Put(kClear, 9);
  packer.Put('A', 9);
  for (int index = 1; index <= 300; ++index)  // widens to 10 bits
    packer.Put('A', WidthOf(index));
  packer.Put(kClear, WidthOf(301));
  packer.Put('B', 9);
  packer.Put('C', 9);
  packer.Put(258, 9);  // "BC" again
  packer.Put(kEnd, 9);
  Bytes expected(301, 'A');
  for (uint8_t byte : {'B', 'C', 'B', 'C'})
    expected.push_back(byte);
  EXPECT_EQ(Decode(packer.bytes(), 1000).second, expected);
}

TEST(TifLzw, RoundTripsEveryShortLengthAndLongStripsInPieces) {
  std::mt19937 random(11);
  Bytes data(1200);
  for (uint8_t& byte : data)
    byte = static_cast<uint8_t>(random() % 40);
  for (size_t length = 1; length <= data.size(); ++length) {
    const Bytes part(data.begin(), data.begin() + static_cast<long>(length));
    ASSERT_EQ(Decode(Encode(part), length).second, part) << length;
  }
  // Long, repetitive data with many table resets, decoded in odd pieces.
  Bytes big(300000);
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<uint8_t>((i % 700) < 350 ? i / 3 : random() % 4);
  const Bytes coded = Encode(big);
  EXPECT_LT(coded.size(), big.size());
  for (size_t piece : {0u, 1u, 7u, 4096u})
    EXPECT_EQ(Decode(coded, big.size(), piece).second, big) << piece;
}

struct HostileCase {
  const char* name;
  std::vector<int> codes;  // 9 bits each
};

TEST(TifLzw, HostileCodesEndTheStripWithAnError) {
  const HostileCase cases[] = {
      {"a code above the next free code", {kClear, 'A', 300}},
      {"the code after the next free one", {kClear, 'A', 'B', 260}},
      {"a string code first", {258}},
      {"a string code right after Clear", {kClear, 259}},
      {"the input ends", {kClear, 'A', 'B'}},
  };
  for (const HostileCase& c : cases) {
    CodePacker packer;
    for (int code : c.codes)
      packer.Put(code, 9);
    EXPECT_EQ(Decode(packer.bytes(), 100).first, -1) << c.name;
  }
}

TEST(TifLzw, AStreamThatOverfillsTheTableFails) {
  CodePacker packer;
  packer.Put(kClear, 9);
  packer.Put('A', 9);
  // Every further code adds an entry; the 3839th finds the table full.
  for (int index = 1; index <= 3839; ++index)
    packer.Put('A', WidthOf(index));
  packer.Put(kEnd, 12);
  EXPECT_EQ(Decode(packer.bytes(), 10000).first, -1);
}

TEST(TifLzw, ATruncatedStripDeliversLessThanAsked) {
  Bytes data(5000);
  std::mt19937 random(5);
  for (uint8_t& byte : data)
    byte = static_cast<uint8_t>(random());
  Bytes coded = Encode(data);
  coded.resize(coded.size() - 20);
  const auto [result, decoded] = Decode(coded, data.size());
  EXPECT_EQ(result, -1);
  EXPECT_LT(decoded.size(), data.size());
}

TEST(TifLzw, EndOfInformationStopsTheDelivery) {
  const Bytes data = {1, 2, 3};
  const auto [result, decoded] = Decode(Encode(data), 10);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(decoded, data);
}

}  // namespace

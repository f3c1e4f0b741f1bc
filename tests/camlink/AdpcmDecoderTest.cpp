// The sound decoder against values worked out by hand from its step table.

#include "camlink/AdpcmDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using camlink::AdpcmState;
using camlink::adpcm_decode_buffer;
using camlink::adpcm_decode_nibble;
using Bytes = std::vector<uint8_t>;

// A buffer of the decoded size for these coded bytes: the header (all 0xAA),
// the coded bytes, and room for the samples.
Bytes Coded(const Bytes& coded) {
  Bytes b(44 + 2 * coded.size(), 0xEE);
  std::fill(b.begin(), b.begin() + 44, 0xAA);
  std::copy(coded.begin(), coded.end(), b.begin() + 44);
  return b;
}

Bytes Samples(const Bytes& decoded) { return Bytes(decoded.begin() + 44, decoded.end()); }

TEST(AdpcmDecoder, FirstBytesFromTheStepTable) {
  struct Case { Bytes coded; Bytes samples; };
  const Case cases[] = {
      {{0x00}, {128, 128}},   // step 2 -> 1, and stays at 1
      {{0x77}, {133, 146}},   // sums 21 and 73; step 2 -> 5 -> 12
      {{0x99}, {123, 111}},   // nibble 9 takes 9.5 steps: -19, then -19 - 47 = -66
      {{0x88}, {121, 90}},    // nibble 8: -25 (step 2 -> 10), then -25 - 125 = -150
      {{0x12, 0xF0}, {128, 129, 128, 128}},  // sums 2, 4, 3, 3; the step stays at 1
  };
  for (const Case& c : cases) {
    Bytes buffer = Coded(c.coded);
    adpcm_decode_buffer(buffer.data(), buffer.size());
    EXPECT_EQ(Samples(buffer), c.samples) << int(c.coded[0]);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 44), Bytes(44, 0xAA));  // the header stays
  }
}

TEST(AdpcmDecoder, NibbleSevenAddsMoreThanNineTakes) {
  AdpcmState up, down;
  EXPECT_EQ(adpcm_decode_nibble(up, 7, true), 21);     // 10.5 steps of 2
  EXPECT_EQ(adpcm_decode_nibble(down, 9, true), -19);  // 9.5 steps of 2
  EXPECT_EQ(up.step, 5);
  EXPECT_EQ(down.step, 5);
}

TEST(AdpcmDecoder, LongRunsSaturate) {
  struct Case { uint8_t byte; int sum; uint8_t sample; int step; };
  for (const Case& c : {Case{0x77, 511, 255, 48}, Case{0x88, -512, 0, 48}}) {
    AdpcmState state;
    for (int i = 0; i < 40; ++i)
      adpcm_decode_nibble(state, c.byte & 0x0F, i == 0);
    EXPECT_EQ(state.sum, c.sum);
    EXPECT_EQ(state.step, c.step);
    Bytes buffer = Coded(Bytes(20, c.byte));
    adpcm_decode_buffer(buffer.data(), buffer.size());
    EXPECT_EQ(buffer.back(), c.sample);
  }
}

TEST(AdpcmDecoder, BuffersWithoutACodedByteStayUntouched) {
  for (size_t size : {0, 1, 20, 43, 44, 45}) {
    Bytes buffer(size, 0x5C);
    adpcm_decode_buffer(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, Bytes(size, 0x5C)) << size;
  }
  // 47 bytes: one coded byte, two samples, the last byte left as it was.
  Bytes odd = Coded({0x77});
  odd.push_back(0x5C);
  adpcm_decode_buffer(odd.data(), odd.size());
  EXPECT_EQ(Samples(odd), (Bytes{133, 146, 0x5C}));
}

TEST(AdpcmDecoder, InPlaceEqualsNibbleByNibbleIntoAnotherBuffer) {
  Bytes coded(301);
  for (size_t i = 0; i < coded.size(); ++i)
    coded[i] = static_cast<uint8_t>(i * 97 + 13);
  Bytes expected;
  AdpcmState state;
  for (size_t i = 0; i < coded.size(); ++i) {
    expected.push_back(static_cast<uint8_t>((adpcm_decode_nibble(state, coded[i] >> 4, i == 0) >> 2) + 128));
    expected.push_back(static_cast<uint8_t>((adpcm_decode_nibble(state, coded[i] & 15, false) >> 2) + 128));
  }
  Bytes buffer = Coded(coded);
  adpcm_decode_buffer(buffer.data(), buffer.size());
  EXPECT_EQ(Samples(buffer), expected);
  // The state starts afresh with every buffer.
  Bytes again = Coded(coded);
  adpcm_decode_buffer(again.data(), again.size());
  EXPECT_EQ(again, buffer);
}

}  // namespace

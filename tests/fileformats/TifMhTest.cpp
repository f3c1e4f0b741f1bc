/*
 * Checks one-dimensional T.4 run coding in both directions against hand-written bit strings, then
 * by round trips. The helpers run the coder on a context wired to an in-memory stream, so a test
 * passes rows in and gets coded bytes out, or the reverse with a result code. Rows hold a 0 bit
 * for white and a 1 bit for black, and a coded row opens with a white run, even one of length 0.
 * In EOL mode the encoder ends a row with an EOL, while the decoder looks for one in front of a
 * row, so a strip needs one extra EOL at its start.
 */
#include "fileformats/tiff/TifMh.h"

#include <gtest/gtest.h>

#include <random>

#include "TifTesting.h"

namespace {

using tiftest::BitsOf;
using tiftest::Bytes;

// The size passed to the coder is a byte count over whole rows, not a row count. A rowPixels of 0
// takes the width from the bytes, so 2 bytes give 16 pixels.
Bytes Encode(const Bytes& rows, size_t rowBytes, uint32_t rowPixels, bool eol) {
  return tiftest::Encoded([&](TifContext& context) {
    EXPECT_EQ(TifMhEncode(context.io, rows.data(), rowBytes, rowPixels, rows.size(), eol), 0);
  });
}

// A strip as the TIFF writer lays it out: in EOL mode an EOL opens it.
Bytes EncodeStrip(const Bytes& rows, size_t rowBytes, uint32_t rowPixels, bool eol) {
  return tiftest::Encoded([&](TifContext& context) {
    if (eol) {
      EXPECT_EQ(TifPutEol(context.io), 0);
    }
    EXPECT_EQ(TifMhEncode(context.io, rows.data(), rowBytes, rowPixels, rows.size(), eol), 0);
  });
}

// Decodes into `bytes` bytes; the result and the output.
std::pair<int16_t, Bytes> Decode(const Bytes& input, size_t rowBytes, uint32_t rowPixels,
                                 size_t bytes, bool eol) {
  auto file = tiftest::StreamOf(input);
  TifContext context;
  tiftest::WireInput(context, file.get());
  // 0xEE is neither all white nor all black, so a byte the decoder leaves unwritten shows up in
  // the comparison.
  Bytes out(bytes, 0xEE);
  const int16_t result = TifMhDecode(context.io, out.data(), rowBytes, rowPixels, bytes, eol);
  return {result, out};
}

struct EncodeCase {
  const char* name;
  Bytes row;
  uint32_t rowPixels;
  bool eol;
  Bytes coded;
};

TEST(TifMhEncode, WritesTheT4CodesOfEachRun) {
  // The last two cases show where the EOL goes. White 7 is 1111, which leaves 4 bits for the EOL's
  // first zeros, hence F0 01. White 16 is 101010, which leaves only 2 bits, so the byte is filled
  // and the EOL needs two more: A8 00 01.
  const EncodeCase cases[] = {
      {"16 white: terminating 16, zero fill", {0x00, 0x00}, 0, false, BitsOf("101010")},
      {"black first: white 0, black 1, white 15",
       {0x80, 0x00}, 0, false, BitsOf("00110101 010 110101")},
      {"10 pixels in 2 bytes are coded as 16: white 10, black 6", {0x00, 0x3F}, 0, false,
       BitsOf("00111 0010")},
      {"with a width of 10 only 10 pixels are coded", {0x00, 0x3F}, 10, false,
       BitsOf("00111")},
      {"all black 8: white 0, black 8", {0xFF}, 0, false, BitsOf("00110101 000101")},
      {"EOL with a last byte of exactly 4 bits", {0x00}, 7, true, {0xF0, 0x01}},
      {"EOL after 6 bits takes a fresh zero byte", {0x00, 0x00}, 0, true, {0xA8, 0x00, 0x01}},
  };
  for (const EncodeCase& c : cases)
    EXPECT_EQ(Encode(c.row, c.row.size(), c.rowPixels, c.eol), c.coded) << c.name;
}

TEST(TifMhEncode, LongRunsTakeMakeUpCodes) {
  // 2660 white pixels: make-up 2560, make-up 64, terminating 36.
  const Bytes row(333, 0x00);
  // 333 bytes hold 2664 pixels, so the width of 2660 must keep the last 4 out of the run.
  EXPECT_EQ(Encode(row, row.size(), 2660, false),
            BitsOf("000000011111 11011 00010101"));
  // A black run of 5200: 2560 twice, then 64 and black 16.
  Bytes black(651, 0xFF);
  // 5200 is 2 x 2560 + 64 + 16, and the row still opens with the code for white 0. The 651 bytes
  // hold 5208 pixels, of which the last 8 are not coded.
  EXPECT_EQ(Encode(black, black.size(), 5200, false),
            BitsOf("00110101 000000011111 000000011111 0000001111 0000010111"));
}

TEST(TifMhDecode, DecodesLongRunsBackToOneRun) {
  const auto [result, out] = Decode(BitsOf("000000011111 11011 00010101"), 333, 2660, 333, false);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, Bytes(333, 0x00));
}

TEST(TifMh, RoundTripsRowsOfEveryWidthWithAndWithoutEol) {
  std::mt19937 random(3);
  for (uint32_t width : {1u, 7u, 8u, 10u, 63u, 64u, 65u, 200u, 1728u, 2561u, 3000u}) {
    const size_t rowBytes = (width + 7) / 8;
    Bytes rows(rowBytes * 6);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int kind = static_cast<int>(i / rowBytes) % 3;  // white, black, noise rows
      // The AND of two random values sets a bit one time in four, so noise rows have longer white
      // runs than black ones.
      rows[i] = kind == 0 ? 0x00 : kind == 1 ? 0xFF : static_cast<uint8_t>(random() & random());
    }
    // Pixels past the width decode as white.
    Bytes expected = rows;
    // For a width of 10 the mask is 0xFF << 6, cut to 0xC0, which keeps the two pixels in the last
    // byte. A width divisible by 8 has to be skipped, because a shift by 8 would clear a whole
    // byte of real pixels.
    if (width % 8)
      for (size_t row = 0; row < 6; ++row)
        expected[row * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
    for (bool eol : {false, true}) {
      const Bytes coded = EncodeStrip(rows, rowBytes, width, eol);
      const auto [result, out] = Decode(coded, rowBytes, width, rows.size(), eol);
      ASSERT_EQ(result, 0) << width << " eol " << eol;
      EXPECT_EQ(out, expected) << width << " eol " << eol;
    }
  }
}

struct BadCase {
  const char* name;
  Bytes input;
  bool eol;
  // Rows are one byte wide here, so this is also the number of bytes asked for.
  size_t rows = 1;
};

// A missing EOL must not be made up for by searching on. Without the opening EOL, the first one
// found stands before the black row, which would then come out as row 0.
TEST(TifMhDecode, RefusesBadDataInsteadOfShiftingRows) {
  // Rows of 8 pixels; in EOL mode two rows: white 8, and black 8 (white 0 first).
  const BadCase cases[] = {
      {"a run longer than the row", BitsOf("10100"), false},  // white 9
      {"an EOL inside a row", BitsOf("0111 11 000000000001"), false},
      {"an invalid white code", BitsOf("0111 011 000000001"), false},
      {"an invalid black code", BitsOf("0111 00000000 1"), false},
      {"the input ends inside a row", BitsOf("0111"), false},
      {"no EOL opens the strip", BitsOf("10011 000000000001 00110101 000101"), true, 2},
      {"no EOL between the rows", BitsOf("000000000001 10011 00110101 000101"), true, 2},
      {"ones after the row where the EOL should be", {0x00, 0x01, 0x98, 0xFF, 0x98}, true, 2},
      {"too few zeros before the EOL's 1", BitsOf("000000000001 10011 0000000001 00110101 000101"), true,
       2},
      {"the input ends before the last row", BitsOf("000000000001 10011 000000000001"), true, 2},
  };
  for (const BadCase& c : cases) {
    const auto [result, out] = Decode(c.input, 1, 8, c.rows, c.eol);
    EXPECT_EQ(result, -1) << c.name;
  }
}

struct StripCase {
  const char* name;
  Bytes input;
};

// Strips of two rows of 8 pixels, white 8 and black 8, as coders lay them out.
TEST(TifMhDecode, EolModeRowsFollowTheirEolAndTheLastNeedsNone) {
  // An EOL is at least eleven zeros and a 1. The filled forms use fifteen zeros, so that the 1
  // ends a byte and the row after it starts on a byte boundary.
  const StripCase cases[] = {
      {"without fill, no EOL after the last row (libtiff)",
       BitsOf("000000000001 10011 000000000001 00110101 000101")},
      {"with fill, no EOL after the last row (libtiff)",
       BitsOf("0000000000000001 10011 000 0000000000000001 00110101 000101")},
      {"an EOL after every row, as we write it",
       BitsOf("0000000000000001 10011 000 0000000000000001 00110101 000101 00 0000000000000001")},
      {"a false start (ten zeros and a 1) before the first EOL",
       BitsOf("0000000000 1 000000000001 10011 000000000001 00110101 000101")},
  };
  for (const StripCase& c : cases) {
    const auto [result, out] = Decode(c.input, 1, 8, 2, true);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(out, (Bytes{0x00, 0xFF})) << c.name;
  }
}

}  // namespace

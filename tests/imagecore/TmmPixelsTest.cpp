// Tmm pixel transfers: formats, strides, bounds, fills and bilevel bit rows.

#include <functional>

#include "TmmTesting.h"
#include "imagecore/tmm/TmmPixels.h"

namespace tmmtest {
namespace {

using tmm::TheStore;

// Checks what pixel transfers and fills do to the bytes of an object, by writing known patterns
// and reading them back in the same or another format. The format bits choose the channels: 0x80
// is the mask, which comes first in the buffer, and the low four bits are the colour channels in
// ascending order. Many rectangles are placed across tile edges, so that one call has to work on
// several pages. Page statistics show when a fill manages without a page. The second half repeats
// the checks for bilevel objects, whose rows are packed bits and whose width is given in bytes.
class TmmPixelsTest : public TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(64 * 1024);
  }
};

// Mask, red, green and blue of the test picture at (x, y).
std::array<uint8_t, 4> Sample(int x, int y) {
  // The casts keep the low eight bits. At (120, 100) the mask is 940 mod 256 = 172, red is 120,
  // green 100 and blue 120 ^ 100 = 28, so a swapped channel or a shifted pixel shows up in the
  // comparison.
  return {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x), static_cast<uint8_t>(y),
          static_cast<uint8_t>(x ^ y)};
}

// The mask's tiles are 256 x 192, so the same picture has only two mask tiles side by side. The
// edge at x = 128 belongs to the colour layer alone, while the one at x = 256 belongs to both.
constexpr int kWidth = 300;  // three tiles across, two down for three channels
constexpr int kHeight = 150;

// Writes the test picture into an RGB object with mask.
TmmHandle MakePicture(TmmHandle handle) {
  // Sample lists the mask first and then the colours, which is the byte order of format 0x87, so
  // the values can be appended as they come.
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (uint8_t b : Sample(x, y))
        pixels.push_back(b);
  EXPECT_EQ(WriteRect(handle, 0, 0, kWidth, kHeight, 0x87, pixels), 0);
  return handle;
}

TEST_F(TmmPixelsTest, ReadsGiveTheBytesOfTheFormatAskedFor) {
  const TmmHandle picture = MakePicture(Create(kWidth, kHeight, 0x87));
  struct Case {
    uint32_t format;
    std::vector<int> channels;  // indexes into Sample, in buffer order
  } cases[] = {
      {0x87, {0, 1, 2, 3}}, {0x07, {1, 2, 3}}, {0x01, {1}}, {0x02, {2}}, {0x04, {3}}, {0x80, {0}},
  };
  // Columns 120 to 259 pass the tile edges at 128 and 256, and rows 100 to 139 pass the one at
  // 128, so a colour read is put together from six tiles.
  const int left = 120, top = 100, right = 260, bottom = 140;  // crosses tile edges both ways
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<uint8_t> expected;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        for (int channel : c.channels)
          expected.push_back(Sample(x, y)[channel]);
    EXPECT_EQ(ReadRect(picture, left, top, right, bottom, c.format), expected);
  }
}

// Two kinds of refusal are kept apart. Asking for several colour channels that aren't exactly the
// object's is a format mismatch. Unknown bits, no channel at all, a single channel the object
// lacks or a mask it doesn't have count as a bad handle. Reads and writes must agree on the code.
TEST_F(TmmPixelsTest, FormatsThatDoNotFitTheObjectAreRefused) {
  const TmmHandle picture = Create(20, 20, 0x87);
  const TmmHandle plain = Create(20, 20, 0x07);
  const TmmHandle bilevel = Create(20, 20, 0x81, 1);
  struct Case {
    TmmHandle handle;
    uint32_t format;
    int code;
  } cases[] = {
      {picture, 0x05, tmm::kFormatMismatch}, {picture, 0x03, tmm::kFormatMismatch},
      {picture, 0x0F, tmm::kFormatMismatch}, {picture, 0x17, tmm::kBadHandle},
      {picture, 0x08, tmm::kBadHandle},      {picture, 0x10, tmm::kBadHandle},
      {picture, 0x00, tmm::kBadHandle},      {picture, 0x100, tmm::kBadHandle},
      {plain, 0x80, tmm::kBadHandle},        {plain, 0x87, tmm::kBadHandle},
      {bilevel, 0x81, tmm::kFormatMismatch},  // bit rows and mask bytes move apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    uint8_t buffer[8] = {};
    EXPECT_EQ(TmmReadRect(buffer, 8, Corner(0, 0), Corner(1, 1), c.format, c.handle), 9);
    EXPECT_EQ(tmm::LastStatus(), c.code);
    EXPECT_EQ(TmmWriteRect(buffer, 8, Corner(0, 0), Corner(1, 1), c.format, c.handle), 9);
    EXPECT_EQ(tmm::LastStatus(), c.code);
  }
  // The refused writes carried zeros, so a white pixel shows that none of them got through.
  EXPECT_EQ(ReadRect(picture, 0, 0, 1, 1, 0x87), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(TmmPixelsTest, OneChannelWritesChangeOnlyThatChannel) {
  const TmmHandle picture = MakePicture(Create(kWidth, kHeight, 0x87));
  // Columns 100 to 229 cross the tile edge at 128. A write of one channel has one byte a pixel,
  // which has to be spread into every third byte of the colour tiles.
  const std::vector<uint8_t> greens(130 * 3, 9);
  ASSERT_EQ(WriteRect(picture, 100, 20, 230, 23, 0x02, greens), 0);
  const std::vector<uint8_t> masks(130 * 3, 4);
  ASSERT_EQ(WriteRect(picture, 100, 20, 230, 23, 0x80, masks), 0);
  std::vector<uint8_t> expected;
  for (int y = 20; y < 23; ++y)
    for (int x = 100; x < 230; ++x) {
      const auto s = Sample(x, y);
      // Mask and green come from the two writes; red and blue must still be those of the test
      // picture.
      expected.insert(expected.end(), {4, s[1], 9, s[3]});
    }
  EXPECT_EQ(ReadRect(picture, 100, 20, 230, 23, 0x87), expected);
}

TEST_F(TmmPixelsTest, RowsFollowTheCallersStride) {
  const TmmHandle picture = Create(200, 200, 0x07);
  // 150 pixels take 450 bytes and the other 11 are padding. A transfer that stepped by the row's
  // own length would drift by 11 bytes a row.
  constexpr int kStride = 3 * 150 + 11;
  std::vector<uint8_t> rows(kStride * 140, 0);
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<uint8_t>(i * 13 + 1);
  ASSERT_EQ(TmmWriteRect(rows.data(), kStride, Corner(30, 40), Corner(180, 180), 0x07, picture), 0);
  std::vector<uint8_t> back(kStride * 140, 0);
  ASSERT_EQ(TmmReadRect(back.data(), kStride, Corner(30, 40), Corner(180, 180), 0x07, picture), 0);
  for (int y = 0; y < 140; ++y) {
    ASSERT_TRUE(std::equal(rows.begin() + y * kStride, rows.begin() + y * kStride + 450, back.begin() + y * kStride))
        << "row " << y;
    // The buffer was zeroed before the read, so a value here would mean that the read ran past the
    // 450 bytes of its row.
    EXPECT_EQ(back[y * kStride + 450], 0) << "padding of row " << y;
  }
}

// The cases pass the bottom, the right, the left and the top edge, then have right before left and
// bottom before top. Each call must refuse the whole rectangle and not clip it to the part that
// lies inside.
TEST_F(TmmPixelsTest, RectanglesOutsideTheObjectAnswerMinus8AndChangeNothing) {
  const TmmHandle picture = MakePicture(Create(kWidth, kHeight, 0x87));
  struct Case {
    int left, top, right, bottom;
  } cases[] = {
      {0, kHeight - 1, 1, kHeight + 1}, {kWidth - 1, 0, kWidth + 1, 1}, {-1, 0, 1, 1},
      {0, -1, 1, 1},                    {5, 0, 4, 1},                   {0, 5, 1, 4},
  };
  const std::vector<uint8_t> before = ReadRect(picture, 0, 0, kWidth, kHeight, 0x87);
  std::vector<uint8_t> zeros(8 * 8 * 4, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "-" << c.right << "," << c.bottom);
    const uint32_t topLeft = Corner(c.left, c.top), bottomRight = Corner(c.right, c.bottom);
    EXPECT_EQ(TmmWriteRect(zeros.data(), 8, topLeft, bottomRight, 0x87, picture), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kOutOfBounds);
    EXPECT_EQ(TmmWriteRect(zeros.data(), 8, topLeft, bottomRight, 0x80, picture), 9);
    EXPECT_EQ(TmmFillRect(0, topLeft, bottomRight, 0x07, picture), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kOutOfBounds);
    EXPECT_EQ(TmmReadRect(zeros.data(), 8, topLeft, bottomRight, 0x07, picture), 9);
  }
  EXPECT_EQ(ReadRect(picture, 0, 0, kWidth, kHeight, 0x87), before);
  // Equal left and right edges are valid and transfer nothing. Only reversed edges are an error.
  EXPECT_EQ(TmmReadRect(zeros.data(), 8, Corner(3, 3), Corner(3, 9), 0x87, picture), 0) << "empty rectangle";
}

TEST_F(TmmPixelsTest, FillsSetTheFormatsChannels) {
  struct Case {
    uint32_t objectFormat;
    uint32_t fillFormat;
    // The three colour bytes are matched to the object's channels in order. With fewer channels
    // the rest are unused, and a fourth channel gets 0, as the 0x8F case shows.
    bool color;  // TmmFillRectColor with {1, 2, 3}, else TmmFillRect with 77
    uint32_t readFormat;
    std::vector<uint8_t> pixel;
  } cases[] = {
      {0x87, 0x07, false, 0x87, {255, 77, 77, 77}}, {0x87, 0x07, true, 0x87, {255, 1, 2, 3}},
      {0x87, 0x80, false, 0x87, {77, 255, 255, 255}}, {0x8F, 0x0F, true, 0x0F, {1, 2, 3, 0}},
      {0x81, 0x01, true, 0x81, {255, 1}},            {0x83, 0x03, true, 0x83, {255, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.objectFormat << " " << c.fillFormat << " " << c.color);
    const TmmHandle object = Create(700, 500, c.objectFormat);
    const uint8_t color[3] = {1, 2, 3};
    const uint32_t topLeft = Corner(50, 60), bottomRight = Corner(690, 480);
    ASSERT_EQ(c.color ? TmmFillRectColor(color, topLeft, bottomRight, c.fillFormat, object)
                      : TmmFillRect(77, topLeft, bottomRight, c.fillFormat, object),
              0);
    std::vector<uint8_t> expected, white(c.pixel.size(), 255);
    // The window of 4 x 4 pixels lies on the fill's top right corner. Columns 688 and 689 in rows
    // 60 and 61 are inside, and the other twelve pixels must still be white.
    for (int y = 58; y < 62; ++y)
      for (int x = 688; x < 692; ++x) {
        const bool inside = x >= 50 && x < 690 && y >= 60 && y < 480;
        expected.insert(expected.end(), inside ? c.pixel.begin() : white.begin(), inside ? c.pixel.end() : white.end());
      }
    EXPECT_EQ(ReadRect(object, 688, 58, 692, 62, c.readFormat), expected);
    ASSERT_EQ(TmmFreeImage(object), 0);
  }
}

// Fills are stricter than transfers: they take either all colour channels or the mask alone. 0x02
// and 0x87 are fine for reading this object, and 0x03 is refused with another code there.
TEST_F(TmmPixelsTest, FillsOfOneChannelOfSeveralOrWithTheMaskAreRefused) {
  const TmmHandle picture = Create(10, 10, 0x87);
  for (uint32_t format : {0x02u, 0x87u, 0x03u}) {
    EXPECT_EQ(TmmFillRect(0, Corner(0, 0), Corner(5, 5), format, picture), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
  }
}

TEST_F(TmmPixelsTest, UniformFillsMakeNoPageForTilesTheyCoverOrThatAlreadyHoldTheValue) {
  const TmmHandle picture = Create(300, 300, 0x87);
  // Every tile covered to the object's edges.
  ASSERT_EQ(TmmFillRect(10, Corner(0, 0), Corner(300, 300), 0x07, picture), 0);
  // White into tiles that read white already.
  ASSERT_EQ(TmmFillRect(255, Corner(3, 3), Corner(200, 9), 0x80, picture), 0);
  // The object ends at 300, inside its last tiles. Covering such a tile up to the object's edge is
  // enough to record a value for it without a page.
  EXPECT_EQ(Stats().pageRecords, 0u);
  EXPECT_EQ(ReadRect(picture, 298, 298, 300, 300, 0x87), std::vector<uint8_t>({255, 10, 10, 10, 255, 10, 10, 10,
                                                                                255, 10, 10, 10, 255, 10, 10, 10}));
  // A part of a tile needs a page; covering that tile again gives it back.
  ASSERT_EQ(TmmFillRect(20, Corner(1, 1), Corner(2, 2), 0x07, picture), 0);
  // One pixel differs from the rest of its tile, so a single value can't describe the tile any
  // more and a page is made.
  EXPECT_EQ(Stats().residentPages, 1u);
  EXPECT_EQ(ReadRect(picture, 0, 1, 3, 2, 0x07), std::vector<uint8_t>({10, 10, 10, 20, 20, 20, 10, 10, 10}));
  // The rectangle is exactly the first tile of 128 x 128, so its page, with the odd pixel in it,
  // can be replaced by the value 30.
  ASSERT_EQ(TmmFillRect(30, Corner(0, 0), Corner(128, 128), 0x07, picture), 0);
  EXPECT_EQ(Stats().residentPages, 0u);
  EXPECT_EQ(ReadRect(picture, 1, 1, 2, 2, 0x07), std::vector<uint8_t>({30, 30, 30}));
}

struct WholeTileWriteCase {
  const char* name;
  uint32_t format;                  // written over the whole object
  std::array<uint8_t, 4> expected;  // mask, red, green, blue of every pixel after
};

// Writes that cover a tile whole, over a tile that reads as its fill and over
// a page a duplicate shares: what the write leaves out keeps its value.
TEST_F(TmmPixelsTest, WritesOverWholeTilesKeepTheChannelsTheyLeaveOut) {
  const WholeTileWriteCase cases[] = {
      {"all three channels", 0x07, {255, 6, 6, 6}},
      {"with the mask", 0x87, {6, 6, 6, 6}},
      {"green alone", 0x02, {255, 255, 6, 255}},
      {"mask alone", 0x80, {6, 255, 255, 255}},
  };
  for (const WholeTileWriteCase& c : cases) {
    // Without the first write the tiles have no pages and read as their fill value. With it the
    // first tiles have pages that still read 255, and the duplicate shares them. The expected
    // result is the same for both.
    for (const bool shared : {false, true}) {
      const TmmHandle picture = Create(kWidth, kHeight, 0x87);
      if (shared) {  // pages of 255 in the first tiles
        // A single white pixel is enough: it makes a page in the first colour tile and in the
        // first mask tile without changing what they read.
        ASSERT_EQ(WriteRect(picture, 0, 0, 1, 1, 0x87, std::vector<uint8_t>(4, 255)), 0);
      }
      TmmHandle copy = 0;
      ASSERT_EQ(TmmDuplicateImage(&copy, picture), 0);
      // Each format bit stands for one byte a pixel, so the bit count gives the pixel size: 3 for
      // 0x07, 4 for 0x87 and 1 for 0x02 or 0x80.
      const std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * __builtin_popcount(c.format), 6);
      ASSERT_EQ(WriteRect(picture, 0, 0, kWidth, kHeight, c.format, bytes), 0) << c.name;
      std::vector<uint8_t> expected;
      for (int i = 0; i < kWidth * kHeight; ++i)
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
      EXPECT_EQ(ReadRect(picture, 0, 0, kWidth, kHeight, 0x87), expected) << c.name << (shared ? ", shared" : "");
      // The duplicate was made before the write, so it must stay white whether the tiles had pages
      // or not.
      EXPECT_EQ(ReadRect(copy, 0, 0, kWidth, kHeight, 0x87), std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 255))
          << c.name;
      EXPECT_EQ(TmmFreeImage(copy), 0);
      EXPECT_EQ(TmmFreeImage(picture), 0);
    }
  }
}

// ---- bilevel objects -------------------------------------------------------

bool BitAt(const std::vector<uint8_t>& row, int bit) { return row[bit / 8] & (0x80 >> (bit % 8)); }

TEST_F(TmmPixelsTest, BilevelReadOfColumns3To13GivesTheTenPixelsInTheTopBitsOfTwoBytes) {
  const TmmHandle bilevel = Create(4, 2, 0x01, 1);  // four bytes a row: 32 pixels
  const std::vector<uint8_t> rows = {0xB3, 0x5C, 0xF0, 0x0F, 0x12, 0x34, 0x56, 0x78};
  ASSERT_EQ(TmmWriteRect(rows.data(), 4, Corner(0, 0), Corner(32, 2), 0x01, bilevel), 0);
  // Row 0 begins 10110011 01011100. Its bits 3 to 12 are 1001101011, which moved to the top give
  // 0x9A 0xC0.
  const std::vector<uint8_t> got = ReadBits(bilevel, 3, 0, 13, 2);
  ASSERT_EQ(got.size(), 4u);
  for (int y = 0; y < 2; ++y) {
    const std::vector<uint8_t> source(rows.begin() + 4 * y, rows.begin() + 4 * y + 4);
    const std::vector<uint8_t> row(got.begin() + 2 * y, got.begin() + 2 * y + 2);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(BitAt(row, i), BitAt(source, 3 + i)) << "row " << y << " pixel " << i;
    // Ten pixels leave six bits of the second byte unused, and a read sets those to 0.
    EXPECT_EQ(row[1] & 0x3F, 0) << "bits past the rectangle";
  }
}

TEST_F(TmmPixelsTest, BilevelWritesKeepTheBitsAroundTheRectangle) {
  const TmmHandle bilevel = Create(3, 1, 0x01, 1);
  const std::vector<uint8_t> zeros = {0x00, 0x00};
  // Bits 5 to 14 are cleared. That leaves the top five bits of the first byte, 0xF8, and the last
  // bit of the second, 0x01.
  ASSERT_EQ(TmmWriteRect(zeros.data(), 2, Corner(5, 0), Corner(15, 1), 0x01, bilevel), 0);
  EXPECT_EQ(ReadBits(bilevel, 0, 0, 24, 1), (std::vector<uint8_t>{0xF8, 0x01, 0xFF}));
  const std::vector<uint8_t> ones = {0xFF};
  // Pixels 7 and 8 lie on either side of a byte boundary in the object but come from the top two
  // bits of one source byte. They turn 0xF8 0x01 into 0xF9 0x81.
  ASSERT_EQ(TmmWriteRect(ones.data(), 1, Corner(7, 0), Corner(9, 1), 0x01, bilevel), 0);
  EXPECT_EQ(ReadBits(bilevel, 0, 0, 24, 1), (std::vector<uint8_t>{0xF9, 0x81, 0xFF}));
}

TEST_F(TmmPixelsTest, BilevelFillsSetAndClearBitRuns) {
  const TmmHandle bilevel = Create(4, 3, 0x01, 1);
  ASSERT_EQ(TmmFillRect(0, Corner(0, 0), Corner(32, 3), 0x01, bilevel), 0);
  // The run from 3 to 20 starts and ends inside a byte: five bits of the first (0x1F), the whole
  // second and five bits of the third (0xF8). The next fill sets bits 26 and 27, which are 0x30 in
  // the fourth byte of row 0.
  ASSERT_EQ(TmmFillRect(0x80, Corner(3, 1), Corner(21, 2), 0x01, bilevel), 0);
  ASSERT_EQ(TmmFillRect(0x80, Corner(26, 0), Corner(28, 1), 0x01, bilevel), 0);
  EXPECT_EQ(ReadBits(bilevel, 0, 0, 32, 3),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x30, 0x1F, 0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(TmmPixelsTest, BilevelFillOverAWholeTileFreesItsPage) {
  const TmmHandle bilevel = Create(256, 400, 0x01, 1);  // 2048 pixels across, tiles of 192 rows
  const std::vector<uint8_t> one = {0x00};
  // Clears one pixel of a white tile, which forces a page for it.
  ASSERT_EQ(TmmWriteRect(one.data(), 1, Corner(9, 9), Corner(10, 10), 0x01, bilevel), 0);
  ASSERT_EQ(Stats().residentPages, 1u);
  ASSERT_EQ(TmmFillRect(0, Corner(0, 0), Corner(2048, 192), 0x01, bilevel), 0);
  EXPECT_EQ(Stats().residentPages, 0u);
  // Two rows of 256 bytes at the end of the filled tile. The read after it takes the first row of
  // the next tile, which the fill must not reach.
  EXPECT_EQ(ReadBits(bilevel, 0, 190, 2048, 192), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(ReadBits(bilevel, 0, 192, 16, 193), std::vector<uint8_t>(2, 0xFF));
}

TEST_F(TmmPixelsTest, BilevelByteColumnsEndAtTheObjectsWidth) {
  const TmmHandle bilevel = Create(100, 10, 0x81, 1);
  int status = 0;
  // The width of 100 is in bytes, so pixel columns end at 800. A right edge of 801 is refused
  // although the rectangle starts inside.
  ReadBits(bilevel, 792, 0, 801, 1, &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kOutOfBounds);
  ReadBits(bilevel, 792, 0, 800, 1, &status);
  EXPECT_EQ(status, 0);

  // The one-channel calls take no handle and work on the selected object, so this has to come
  // first.
  ASSERT_EQ(TmmSelectImage(bilevel), 0);
  uint8_t bytes[2];
  // These calls count byte columns and answer the status itself instead of 9. Two columns from 99
  // would end at 101, past the width of 100, while two from 98 end exactly at it.
  EXPECT_EQ(TmmReadOneChannel(bytes, 2, 0, 99, 1, 2, 1), tmm::kOutOfBounds);
  EXPECT_EQ(TmmWriteOneChannel(bytes, 2, 0, 99, 1, 2, 1), tmm::kOutOfBounds);
  EXPECT_EQ(TmmReadOneChannel(bytes, 2, 0, 98, 1, 2, 1), 0);
  // The mask layer of a bilevel object holds a byte a pixel.
  EXPECT_EQ(ReadRect(bilevel, 0, 0, 3, 1, 0x80), std::vector<uint8_t>(3, 255));
}

}  // namespace
}  // namespace tmmtest

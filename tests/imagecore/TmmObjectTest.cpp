// Tmm objects: geometry, handles, records, duplicates and sharing.

#include <algorithm>
#include <numeric>

#include "TmmTesting.h"

namespace tmmtest {
namespace {

using tmm::TheStore;

// Exercises object lifetime through the public calls and then looks into the store's records to
// see what those calls did there. Each test starts a store with a large memory budget, creates
// objects, and compares tile counts, tile entries, share counts and page statistics with the
// pixels read back. A handle is the base of a group of eight: colour tiles are recorded under the
// handle itself and mask tiles under handle + 7. The calls checked here answer 0 or 9, and the
// reason for a 9 has to be fetched with LastStatus before another call.
class TmmObjectTest : public TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(64 * 1024);
  }

  static int TileCount(TmmHandle entry) {
    const tmm::ObjectRecord* record = TheStore().Record(entry);
    // The -1 for an entry without a record is the same value GeometryCase uses for "no mask
    // layer", so one comparison covers both.
    return record ? record->TileCount() : -1;
  }
  // Does no checking: the entry must have a record and the index must lie below TileCount. Equal
  // values for two objects mean that they share one page.
  static int16_t Tile(TmmHandle entry, int index) { return TheStore().Record(entry)->Tiles()[index]; }
};

struct GeometryCase {
  uint32_t format;
  int bits;
  int width;
  int height;
  int groupTiles;
  int maskTiles;  // -1: no mask layer
};

// A page holds 49,152 bytes, so the tile shape follows from the channel count: 128 x 128 x 3, 256
// x 192 x 1, 128 x 192 x 2 or 128 x 96 x 4. Counts round up in both directions. Four channels at
// 1000 x 1000 need 8 columns and 11 rows, because ten rows of 96 reach only 960.
TEST_F(TmmObjectTest, NewObjectsHaveOneTileEntryPerPageSizedTileAndNoPages) {
  const GeometryCase cases[] = {
      {0x87, 8, 1000, 1000, 8 * 8, 4 * 6},   // 128 x 128 tiles
      {0x81, 8, 1000, 1000, 4 * 6, 4 * 6},   // 256 x 192
      {0x83, 8, 1000, 1000, 8 * 6, 4 * 6},   // 128 x 192
      {0x8F, 8, 1000, 1000, 8 * 11, 4 * 6},  // 128 x 96
      {0x81, 1, 1000, 1000, 4 * 6, 4 * 6},   // bilevel: 256-byte tiles sized from the width given
      {0x07, 8, 1, 1, 1, -1},
      {0x07, 8, 128, 128, 1, -1},
      {0x07, 8, 129, 129, 4, -1},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " bits " << c.bits << " " << c.width << "x" << c.height);
    const TmmHandle handle = Create(c.width, c.height, c.format, c.bits);
    EXPECT_EQ(TileCount(handle), c.groupTiles);
    // The mask is a layer of one-byte pixels with tiles of 256 x 192 whatever the colour format,
    // hence 4 x 6 in each masked case.
    EXPECT_EQ(TileCount(handle + 7), c.maskTiles);
    EXPECT_EQ(Stats().pageRecords, 0u);
    EXPECT_EQ(TmmFreeImage(handle), 0);
  }
}

TEST_F(TmmObjectTest, NewObjectReadsWhiteInEveryChannelAndTheMaskWithoutMakingPages) {
  const TmmHandle rgb = Create(1000, 1000, 0x87);
  const std::vector<uint8_t> pixels = ReadRect(rgb, 0, 0, 1000, 1000, 0x87);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 255; }));
  const TmmHandle bilevel = Create(40, 3, 0x01, 1);
  // Forty one-bit pixels pack into 5 bytes a row, and three rows make 15. White is a set bit here.
  EXPECT_EQ(ReadBits(bilevel, 0, 0, 40, 3), std::vector<uint8_t>(15, 0xFF));
  EXPECT_EQ(Stats().pageRecords, 0u);
  EXPECT_EQ(Stats().residentPages, 0u);
}

TEST_F(TmmObjectTest, HandlesAreGroupBasesUpTo2048AndThe257thObjectIsRefused) {
  std::vector<TmmHandle> handles;
  for (int i = 0; i < 256; ++i)
    handles.push_back(Create(1, 1, 0x01));
  EXPECT_EQ(handles.front(), 8);
  // 256 groups of eight entries, the first based at 8, put the last base at 256 * 8 = 2048. The
  // next multiple, 2056, is therefore the first handle that can never be valid.
  EXPECT_EQ(handles.back(), 2048);
  EXPECT_EQ(TmmSelectImage(2048), 0);

  TmmHandle extra = 0;
  EXPECT_EQ(TmmCreateImage(&extra, 1, 1, 0x01, 8), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kNoFreeHandle);
  EXPECT_EQ(TmmSelectImage(2056), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);

  // The lowest free group is taken again.
  ASSERT_EQ(TmmFreeImage(handles[9]), 0);
  EXPECT_EQ(Create(1, 1, 0x01), handles[9]);
}

TEST_F(TmmObjectTest, CallsWithHandlesThatNameNoObjectAnswerMinus6) {
  const TmmHandle object = Create(10, 10, 0x87);
  const TmmHandle freed = Create(10, 10, 0x87);
  ASSERT_EQ(TmmFreeImage(freed), 0);
  // Covers negative values, zero, numbers inside a group, a freed base and bases past the last
  // group. object + 7 is refused although the object has a mask recorded there: callers may pass
  // only the group's base.
  const TmmHandle bad[] = {-8, -1, 0, 3, static_cast<TmmHandle>(object + 1), static_cast<TmmHandle>(object + 7),
                           freed, 2056, 2064};
  uint8_t pixel[4];
  for (TmmHandle handle : bad) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(TmmSelectImage(handle), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
    EXPECT_EQ(TmmFreeImage(handle), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
    TmmHandle copy = 0;
    EXPECT_EQ(TmmDuplicateImage(&copy, handle), 9);
    // A failed duplicate stores the error code itself in the out handle. Being negative, it can't
    // be mistaken for an object by a caller that ignores the result.
    EXPECT_EQ(copy, tmm::kBadHandle);
    EXPECT_EQ(TmmReadRect(pixel, 4, Corner(0, 0), Corner(1, 1), 0x87, handle), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
    EXPECT_EQ(TmmFillRect(0, Corner(0, 0), Corner(1, 1), 0x80, handle), 9);
  }
  // The failed duplicate's out handle keeps failing.
  TmmHandle copy = 0;
  TmmDuplicateImage(&copy, freed);
  EXPECT_EQ(TmmSelectImage(copy), 9);
  EXPECT_EQ(TmmSelectImage(object), 0);
}

TEST_F(TmmObjectTest, CreateRefusesBadArgumentsWithMinus12) {
  struct Case {
    int width, height;
    uint32_t format;
    int bits;
  } cases[] = {
      {10, 10, 0x07, 4},     {10, 10, 0x07, 16},   {10, 10, 0x00, 8},  {10, 10, 0x70, 8},
      {10, 10, 0x107, 8},    {-1, 10, 0x07, 8},    {10, -5, 0x07, 8},  {40000, 10, 0x07, 8},
      {10, 10, 0x07, 1},  // a bilevel object has one interleaved channel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format << " bits " << c.bits);
    // Starts at a value other than 0 so that the check below proves the refused call cleared it.
    TmmHandle handle = 5;
    EXPECT_EQ(TmmCreateImage(&handle, c.width, c.height, c.format, c.bits), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kBadArguments);
    EXPECT_EQ(handle, 0);
  }
}

TEST_F(TmmObjectTest, ControlBlockWithoutRoomAnswersMinus4) {
  // 256 x 256 tiles would need a record larger than its 16-bit size field.
  TmmHandle handle = 0;
  // Each tile entry is an int16_t, so 256 x 256 entries alone take 131,072 bytes, twice what a
  // 16-bit size can express.
  EXPECT_EQ(TmmCreateImage(&handle, 32767, 32767, 0x07, 8), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kBlockFull);
  // A grey object with mask of full size takes two thirds of the block.
  const TmmHandle big = Create(32767, 32767, 0x81);
  // Tiles of 256 x 192 give 128 x 171 = 21,888 entries, or 43,776 bytes, for the grey layer and as
  // much again for the mask. A second object of this size fits only after the first is freed.
  EXPECT_EQ(TmmCreateImage(&handle, 32767, 32767, 0x81, 8), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kBlockFull);
  ASSERT_EQ(TmmFreeImage(big), 0);
  EXPECT_EQ(TmmCreateImage(&handle, 32767, 32767, 0x81, 8), 0);
}

TEST_F(TmmObjectTest, FreeingAnObjectMovesTheOthersRecordsAndKeepsTheirPixels) {
  const TmmHandle a = Create(300, 200, 0x87);
  const TmmHandle b = Create(500, 400, 0x81);
  const TmmHandle c = Create(260, 130, 0x07);
  std::vector<uint8_t> pa(300 * 200 * 4), pb(500 * 400 * 2), pc(260 * 130 * 3);
  // The bytes wrap at 256, and each object starts from another value, so pixels fetched through
  // another object's record would not match.
  std::iota(pa.begin(), pa.end(), 0);
  std::iota(pb.begin(), pb.end(), 7);
  std::iota(pc.begin(), pc.end(), 13);
  ASSERT_EQ(WriteRect(a, 0, 0, 300, 200, 0x87, pa), 0);
  ASSERT_EQ(WriteRect(b, 0, 0, 500, 400, 0x81, pb), 0);
  ASSERT_EQ(WriteRect(c, 0, 0, 260, 130, 0x07, pc), 0);

  // The middle object goes first, so there is a survivor created before the gap and one created
  // after it. Freeing a next moves the remaining record once more.
  ASSERT_EQ(TmmFreeImage(b), 0);
  EXPECT_TRUE(TheStore().SelfCheck());
  EXPECT_EQ(ReadRect(a, 0, 0, 300, 200, 0x87), pa);
  EXPECT_EQ(ReadRect(c, 0, 0, 260, 130, 0x07), pc);
  ASSERT_EQ(TmmFreeImage(a), 0);
  EXPECT_EQ(ReadRect(c, 0, 0, 260, 130, 0x07), pc);
}

TEST_F(TmmObjectTest, WritingADuplicateCopiesOnlyTheTileWritten) {
  const TmmHandle source = Create(256, 128, 0x07);  // two tiles
  std::vector<uint8_t> pixels(256 * 128 * 3);
  std::iota(pixels.begin(), pixels.end(), 1);
  ASSERT_EQ(WriteRect(source, 0, 0, 256, 128, 0x07, pixels), 0);
  TmmHandle copy = 0;
  ASSERT_EQ(TmmDuplicateImage(&copy, source), 0);
  // Still the source's two pages: duplicating raised their share counts and copied no pixels.
  EXPECT_EQ(Stats().pageRecords, 2u);
  EXPECT_EQ(Tile(copy, 0), Tile(source, 0));
  EXPECT_EQ(TheStore().ShareCount(Tile(source, 0)), 2);

  const std::vector<uint8_t> red = {200, 0, 0};
  // One pixel inside the first tile. Only that tile may be separated; the second must stay shared,
  // with its count still at 2.
  ASSERT_EQ(WriteRect(copy, 5, 6, 6, 7, 0x07, red), 0);
  EXPECT_NE(Tile(copy, 0), Tile(source, 0));
  EXPECT_EQ(Tile(copy, 1), Tile(source, 1));
  EXPECT_EQ(TheStore().ShareCount(Tile(source, 0)), 1);
  EXPECT_EQ(TheStore().ShareCount(Tile(source, 1)), 2);
  EXPECT_EQ(ReadRect(source, 0, 0, 256, 128, 0x07), pixels);
  std::vector<uint8_t> expected = pixels;
  // Three bytes a pixel, 256 pixels a row: pixel (5, 6) starts at byte (6 * 256 + 5) * 3 = 4623.
  std::copy(red.begin(), red.end(), expected.begin() + (6 * 256 + 5) * 3);
  EXPECT_EQ(ReadRect(copy, 0, 0, 256, 128, 0x07), expected);
}

TEST_F(TmmObjectTest, DuplicatesShareTheMaskLayerToo) {
  const TmmHandle source = Create(20, 20, 0x81);
  ASSERT_EQ(TmmFillRect(0, Corner(0, 0), Corner(10, 10), 0x80, source), 0);
  TmmHandle copy = 0;
  ASSERT_EQ(TmmDuplicateImage(&copy, source), 0);
  // The fill covered only part of the mask tile, so there is a real page to share here.
  EXPECT_EQ(Tile(copy + 7, 0), Tile(source + 7, 0));
  ASSERT_EQ(TmmFillRect(7, Corner(0, 0), Corner(1, 1), 0x80, copy), 0);
  EXPECT_EQ(ReadRect(source, 0, 0, 1, 1, 0x80), std::vector<uint8_t>{0});
  EXPECT_EQ(ReadRect(copy, 0, 0, 1, 1, 0x80), std::vector<uint8_t>{7});
}

TEST_F(TmmObjectTest, The256thSharerOfAPageGetsACopyInsteadOfWrappingTheCount) {
  const TmmHandle source = Create(100, 100, 0x01);
  std::vector<uint8_t> pixels(100 * 100);
  std::iota(pixels.begin(), pixels.end(), 3);
  ASSERT_EQ(WriteRect(source, 0, 0, 100, 100, 0x01, pixels), 0);
  std::vector<TmmHandle> copies;
  // The source and 254 duplicates make 255 sharers, the highest count a page takes. With the one
  // made below there are 256 objects, which is also the limit on handles.
  for (int i = 0; i < 254; ++i) {
    TmmHandle copy = 0;
    ASSERT_EQ(TmmDuplicateImage(&copy, source), 0);
    copies.push_back(copy);
  }
  const int16_t page = Tile(source, 0);
  EXPECT_EQ(TheStore().ShareCount(page), 255);
  TmmHandle last = 0;
  ASSERT_EQ(TmmDuplicateImage(&last, source), 0);
  // The last duplicate owns a page of its own, so the old page's count stays at 255 and the pixels
  // are equal by copy.
  EXPECT_NE(Tile(last, 0), page);
  EXPECT_EQ(TheStore().ShareCount(page), 255);
  EXPECT_EQ(ReadRect(last, 0, 0, 100, 100, 0x01), pixels);

  // Freeing every sharer gives the page back.
  for (TmmHandle copy : copies)
    ASSERT_EQ(TmmFreeImage(copy), 0);
  // 255 less the 254 freed duplicates leaves the source alone. The last duplicate never counted
  // towards this page.
  EXPECT_EQ(TheStore().ShareCount(page), 1);
  EXPECT_TRUE(TheStore().SelfCheck());
  EXPECT_EQ(ReadRect(source, 0, 0, 100, 100, 0x01), pixels);
}

}  // namespace
}  // namespace tmmtest

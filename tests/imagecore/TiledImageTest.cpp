/*
 * Checks an image whose pixels are held by Tmm: creation, fills, mask bounds, copies and what
 * happens when Tmm fails. The fixture starts Tmm before each test; the tests then compare whole
 * pixel buffers, handles and page statistics. Much of it concerns the cached mask state. Writes
 * and fills of the mask made through the image update that state or mark it stale, while direct
 * Tmm calls change pixels without the image noticing, which lets a test tell a cached answer from
 * a new scan. Rectangles exclude their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imagecore/ImageTestImages.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/TmmTesting.h"

using imagetest::Distinct;
using imagetest::ReadAll;

namespace {

constexpr uint32_t kBudgetKB = 48 * 64;

class TiledImageTest : public tmmtest::TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(kBudgetKB);
  }

  // A 100 x 100 image of the type with distinct pixels and a clear mask.
  std::unique_ptr<TiledImage> MakeImage(ImageType type = kImageRgb, int width = 100,
                                        int height = 100) {
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. The last fill is needed since a new mask is 255; it leaves the
    // cached mask bounds stale, and HasMask stays off.
    auto image = std::make_unique<TiledImage>();
    EXPECT_EQ(image->Create(type, int16_t(width), int16_t(height), nullptr), kStatusOk);
    EXPECT_EQ(imagetest::Fill(*image, Distinct(width)), kStatusOk);
    EXPECT_EQ(image->FillRectValue(0, image->Bounds(), kFormatMask, false), kStatusOk);
    return image;
  }

  // Goes through the image, so the cached mask bounds become stale. A failed ASSERT leaves just
  // this helper, and the calling test runs on.
  static void SetMaskByte(TiledImage& image, int x, int y, uint8_t value) {
    ASSERT_EQ(image.WriteRect(&value, 1, ShortRect(int16_t(x), int16_t(y), int16_t(x + 1),
                                                   int16_t(y + 1)),
                              kFormatMask, 1, false),
              kStatusOk);
  }
};

// Channels are bits of the format, and a pixel takes one byte for each bit set: 0x87 has four bits
// and 4 bytes, 0x8F five of both.
struct NewImageCase {
  ImageType type;
  PixelFormat format;
  int pixelBytes;  // with the mask byte
};

TEST_F(TiledImageTest, NewPixelsAreWhiteWithMask255AndNoPage) {
  const NewImageCase cases[] = {
      {kImageRgb, 0x87, 4},  {kImageGrey, 0x81, 2}, {kImageFourChannel, 0x8F, 5},
      {kImageBgr, 0x87, 4},  {kImageYcbcr, 0x87, 4},
  };
  for (const NewImageCase& c : cases) {
    TiledImage image;
    ASSERT_EQ(image.Create(c.type, 100, 100, nullptr), kStatusOk) << c.type;
    EXPECT_EQ(image.Format(), c.format);
    EXPECT_GT(image.TmmHandle(), 0);
    EXPECT_FALSE(image.HasMask());
    EXPECT_EQ(ReadAll(image), std::vector<uint8_t>(100 * 100 * c.pixelBytes, 0xFF)) << c.type;
    // Reading all the pixels of an unwritten image has not made a page resident.
    EXPECT_EQ(Stats().residentPages, 0u);
  }
  TiledImage bits;
  ASSERT_EQ(bits.Create(kImageBilevel, 21, 3, nullptr), kStatusOk);
  EXPECT_EQ(bits.Format(), 0x81u);
  // A row of 21 pixels takes three bytes. The last holds 5 pixels in its high bits, 11111000 or
  // 0xF8, and its unused bits read as 0.
  EXPECT_EQ(ReadAll(bits, kFormatOneChannel), (std::vector<uint8_t>{0xFF, 0xFF, 0xF8, 0xFF, 0xFF,
                                                                     0xF8, 0xFF, 0xFF, 0xF8}));
}

TEST_F(TiledImageTest, CreateRefusesBadArgumentsAndTakesAPaletteCopy) {
  TiledImage image;
  EXPECT_EQ(image.Create(kImageRgb, 0, 10, nullptr), kStatusBadArgument);
  EXPECT_EQ(image.Create(kImagePalette, 10, 10, nullptr), kStatusBadArgument);
  // A refused Create leaves no handle behind, and the same object can still be created properly
  // afterwards.
  EXPECT_EQ(image.TmmHandle(), 0);
  Palette palette(4);
  palette.SetEntry(2, {10, 200, 30});
  ASSERT_EQ(image.Create(kImagePalette, 10, 10, &palette), kStatusOk);
  ASSERT_NE(image.GetPalette(), nullptr);
  // A different address with equal contents shows that the image does not depend on the caller's
  // palette.
  EXPECT_NE(image.GetPalette(), &palette);
  EXPECT_EQ(*image.GetPalette(), palette);
  // A colour fill in the index channel takes the nearest entry, not the red byte.
  const uint8_t green[3] = {12, 198, 33};
  ASSERT_EQ(image.FillRectColor(green, ShortRect(0, 0, 10, 10), kFormatOneChannel, false),
            kStatusOk);
  // The fill colour is off from entry 2 by 2, 2 and 3, while the other entries were not set by the
  // test, so all 100 indices become 2.
  EXPECT_EQ(ReadAll(image, kFormatOneChannel), std::vector<uint8_t>(100, 2));
}

TEST_F(TiledImageTest, CreateReleasesTheObjectItHolds) {
  TiledImage image;
  ASSERT_EQ(image.Create(kImageRgb, 300, 300, nullptr), kStatusOk);
  const ::TmmHandle first = image.TmmHandle();
  ASSERT_EQ(imagetest::Fill(image, Distinct(300)), kStatusOk);
  const uint32_t pages = Stats().residentPages;
  // Without a resident page here, the later check for 0 would prove nothing about the release.
  ASSERT_GT(pages, 0u);
  ASSERT_EQ(image.Create(kImageGrey, 50, 50, nullptr), kStatusOk);
  EXPECT_EQ(image.TmmHandle(), first);  // the freed group is the lowest free one
  EXPECT_EQ(Stats().residentPages, 0u);
  EXPECT_EQ(ReadAll(image, kFormatOneChannel), std::vector<uint8_t>(50 * 50, 0xFF));
  TiledImage other;
  ASSERT_EQ(other.Create(kImageGrey, 5, 5, nullptr), kStatusOk);
  // The first group is in use again, so this image gets the next one, whose handle is 8 higher.
  EXPECT_EQ(other.TmmHandle(), first + 8);
}

TEST_F(TiledImageTest, CreateWithoutTmmReportsTmmError) {
  // The arguments of the Create below are valid, so its failure comes from Tmm being down.
  TmmShutdown();
  TiledImage image;
  EXPECT_EQ(image.Create(kImageRgb, 10, 10, nullptr), kStatusTmmError);
  EXPECT_EQ(image.TmmHandle(), 0);
  // Without pixels the mask bounds are the image's, and nothing is cached.
  ShortRect bounds(1, 2, 3, 4);
  // The rectangle starts with other values to show that it is overwritten with the empty bounds of
  // an image without a size.
  image.GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect());
  EXPECT_FALSE(image.IsMaskBoundsValid());
}

TEST_F(TiledImageTest, FullMaskFillSetsBoundsAndFullWithoutAScan) {
  auto image = MakeImage();
  EXPECT_FALSE(image->IsMaskBoundsValid());
  ASSERT_EQ(image->FillRectValue(0xFF, image->Bounds(), kFormatMask, false), kStatusOk);
  EXPECT_TRUE(image->IsMaskBoundsValid());
  EXPECT_TRUE(image->IsMaskFull());
  // A byte cleared behind the image's back shows the answer is the cache's.
  const uint8_t zero = 0;
  // A scan would now find a zero at 5, 5 and report a mask that is not full.
  ASSERT_EQ(TmmWriteRect(&zero, 1, tmm::Corner(5, 5), tmm::Corner(6, 6), kFormatMask,
                         image->TmmHandle()),
            kStatusOk);
  ShortRect bounds;
  image->GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect(0, 0, 100, 100));
  EXPECT_TRUE(image->IsMaskFull());

  // Any other mask fill makes the state stale and not full.
  ASSERT_EQ(image->FillRectValue(0xFF, image->Bounds(), kFormatMask, false), kStatusOk);
  // The image does not work out which bounds remain after a partial clear; it just drops what it
  // knew.
  ASSERT_EQ(image->FillRectValue(0, ShortRect(10, 10, 20, 20), kFormatMask, false), kStatusOk);
  EXPECT_FALSE(image->IsMaskBoundsValid());
  EXPECT_FALSE(image->IsMaskFull());
  ASSERT_EQ(image->FillRectValue(0xFF, image->Bounds(), kFormatMask, false), kStatusOk);
  // This covers the whole mask too, but 254 is not 255, so the shortcut for a full mask must not
  // apply.
  ASSERT_EQ(image->FillRectValue(0xFE, image->Bounds(), kFormatMask, false), kStatusOk);
  EXPECT_FALSE(image->IsMaskBoundsValid());
  EXPECT_FALSE(image->IsMaskFull());
  // So does a write of the mask; colour fills and writes leave it alone.
  ASSERT_EQ(image->FillRectValue(0xFF, image->Bounds(), kFormatMask, false), kStatusOk);
  const uint8_t red[3] = {255, 0, 0};
  ASSERT_EQ(image->FillRectColor(red, ShortRect(0, 0, 50, 50), 0x07, false), kStatusOk);
  EXPECT_TRUE(image->IsMaskBoundsValid());
  // The byte already is 255, yet the state goes stale, because a write does not look at the values
  // it brings.
  SetMaskByte(*image, 3, 3, 0xFF);
  EXPECT_FALSE(image->IsMaskBoundsValid());
}

// A list with entries makes the test clear the mask first. A pair with a negative x then sets
// nothing, which is how the all-zero mask is expressed; an empty list keeps the 255 of a new
// image.
struct MaskBoundsCase {
  const char* name;
  ImageType type;
  std::vector<std::pair<int, int>> setBytes;  // on a clear mask; none: all 255
  ShortRect bounds;
  bool full;
};

TEST_F(TiledImageTest, MaskBoundsAreThoseOfTheSetBytes) {
  // In the second case 70, 5 and 3, 90 give left 3, top 5, right 70 + 1 and bottom 90 + 1. A mask
  // with nothing set has the same bounds as a full one, so a caller needs IsMaskFull to tell them
  // apart.
  const MaskBoundsCase cases[] = {
      {"one byte", kImageRgb, {{10, 20}}, ShortRect(10, 20, 11, 21), false},
      {"two corners", kImageRgb, {{70, 5}, {3, 90}}, ShortRect(3, 5, 71, 91), false},
      {"edges", kImageGrey, {{0, 50}, {99, 0}, {40, 99}}, ShortRect(0, 0, 100, 100), false},
      {"bilevel", kImageBilevel, {{8, 9}, {30, 31}}, ShortRect(8, 9, 31, 32), false},
      {"none set", kImageRgb, {{-1, -1}}, ShortRect(0, 0, 100, 100), false},
      {"all 255", kImageGrey, {}, ShortRect(0, 0, 100, 100), true},
  };
  for (const MaskBoundsCase& c : cases) {
    TiledImage image;
    ASSERT_EQ(image.Create(c.type, 100, 100, nullptr), kStatusOk);
    if (!c.setBytes.empty()) {
      ASSERT_EQ(image.FillRectValue(0, image.Bounds(), kFormatMask, false), kStatusOk);
    }
    for (auto [x, y] : c.setBytes) {
      if (x >= 0) {
        // The value 0x40 shows that a mask byte need not be 255 to count for the bounds.
        ASSERT_EQ(TmmFillRect(0x40, tmm::Corner(x, y), tmm::Corner(x + 1, y + 1), kFormatMask,
                              image.TmmHandle()),
                  kStatusOk);
      }
    }
    // The fills above bypassed the image, so without this call bounds cached before them could be
    // returned instead of a scan's result.
    image.SetMaskBoundsValid(false);
    ShortRect bounds;
    image.GetMaskBounds(bounds);
    EXPECT_EQ(bounds, c.bounds) << c.name;
    EXPECT_TRUE(image.IsMaskBoundsValid()) << c.name;
    EXPECT_EQ(image.IsMaskFull(), c.full) << c.name;
  }
}

TEST_F(TiledImageTest, PointInMaskReadsTheMaskByte) {
  auto image = MakeImage();
  // A mask value of 1 is already enough for a point to be inside.
  SetMaskByte(*image, 7, 8, 1);
  EXPECT_FALSE(image->IsPointInMask(7, 8));  // no mask in use
  image->SetHasMask(true);
  EXPECT_TRUE(image->IsPointInMask(7, 8));
  EXPECT_FALSE(image->IsPointInMask(8, 8));
  EXPECT_FALSE(image->IsPointInMask(-1, 8));
  // Row 100 is the first one below the image; points outside answer false and are not read as
  // errors.
  EXPECT_FALSE(image->IsPointInMask(7, 100));
}

// The mask of a bilevel image reads and writes as packed bits.
TEST_F(TiledImageTest, BilevelImageMovesBitsForColourAndMask) {
  TiledImage image;
  ASSERT_EQ(image.Create(kImageBilevel, 20, 2, nullptr), kStatusOk);
  // A row is 20 bits in 3 bytes. The low four bits of the third and sixth byte are unused and kept
  // at 0, so whole bytes can be compared after reading back.
  std::vector<uint8_t> bits = {0x25, 0x0F, 0x00, 0x1A, 0xF0, 0x40};
  ASSERT_EQ(image.WriteRect(bits.data(), 3, image.Bounds(), kFormatOneChannel, 1, false),
            kStatusOk);
  ASSERT_EQ(image.WriteRect(bits.data(), 3, image.Bounds(), kFormatMask, 1, false), kStatusOk);
  const std::vector<uint8_t> expected = {0x25, 0x0F, 0x00, 0x1A, 0xF0, 0x40};
  EXPECT_EQ(ReadAll(image, kFormatOneChannel), expected);
  EXPECT_EQ(ReadAll(image, kFormatMask), expected);
  image.SetHasMask(true);
  // The leftmost pixel is the highest bit: 0x25 is 00100101, so x = 2 is the first one set.
  EXPECT_TRUE(image.IsPointInMask(2, 0));
  EXPECT_FALSE(image.IsPointInMask(1, 0));
  ShortRect bounds;
  image.GetMaskBounds(bounds);
  // Left comes from x = 2 in the first row. Right comes from the 0x40 in the second: the second
  // pixel of the third byte is x = 17, which makes the exclusive edge 18.
  EXPECT_EQ(bounds, ShortRect(2, 0, 18, 2));
}

TEST_F(TiledImageTest, CloneSharesPagesUntilEitherWrites) {
  auto source = MakeImage(kImageRgb, 300, 200);
  source->SetHasMask(true);
  // Also leaves the source's mask bounds stale, which the checks after the first clone depend on.
  SetMaskByte(*source, 150, 60, 0xFF);
  const uint32_t pages = Stats().pageRecords;
  const std::vector<uint8_t> before = ReadAll(*source);

  std::unique_ptr<Image> clone(source->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(static_cast<TiledImage&>(*clone).TmmHandle(), source->TmmHandle());
  EXPECT_EQ(Stats().pageRecords, pages);  // no page copied
  EXPECT_EQ(ReadAll(*clone), before);
  EXPECT_TRUE(clone->HasMask());
  // The source's stale bounds stay stale in both (no scan for the copy); the
  // clone finds them when asked.
  EXPECT_FALSE(clone->IsMaskBoundsValid());
  EXPECT_FALSE(source->IsMaskBoundsValid());
  ShortRect bounds;
  clone->GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect(150, 60, 151, 61));
  EXPECT_TRUE(clone->IsMaskBoundsValid());
  EXPECT_FALSE(source->IsMaskBoundsValid());
  // Bounds the source knows travel with the copy.
  std::unique_ptr<Image> second(source->Clone());
  // The order matters: this clone exists before the source is asked for its bounds and the third
  // is made after, so the two differ in what they know.
  ASSERT_NE(second, nullptr);
  source->GetMaskBounds(bounds);
  std::unique_ptr<Image> third(source->Clone());
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(second->IsMaskBoundsValid());
  EXPECT_TRUE(third->IsMaskBoundsValid());
  third->GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect(150, 60, 151, 61));

  const uint8_t blue[3] = {0, 0, 255};
  ASSERT_EQ(clone->FillRectColor(blue, ShortRect(10, 10, 12, 11), 0x07, false), kStatusOk);
  EXPECT_EQ(ReadAll(*source), before);
  const std::vector<uint8_t> after = ReadAll(*clone, kFormatThreeChannels);
  // Column 11 of row 10 starts at byte (10 * 300 + 11) * 3 = 9033, where offset 0 is red and
  // offset 2 is blue.
  EXPECT_EQ(after[(10 * 300 + 11) * 3 + 2], 255);
  EXPECT_EQ(after[(10 * 300 + 11) * 3 + 0], 0);
  // The source writes too: the clone keeps what it had.
  ASSERT_EQ(source->FillRectValue(0, source->Bounds(), kFormatThreeChannels, false), kStatusOk);
  // Compared with the state after the clone's own fill, since its blue pixels have to survive as
  // well.
  EXPECT_EQ(ReadAll(*clone, kFormatThreeChannels), after);
}

TEST_F(TiledImageTest, CloneAnswersNullWhenTheDuplicateFails) {
  auto source = MakeImage(kImageGrey, 10, 10);
  // The images are kept alive here because destroying one would free its group, and the loop below
  // would not run out.
  std::vector<std::unique_ptr<TiledImage>> others;
  for (;;) {  // use up every object group
    auto other = std::make_unique<TiledImage>();
    if (other->Create(kImageGrey, 1, 1, nullptr) != kStatusOk)
      break;
    others.push_back(std::move(other));
  }
  // Confirms that the loop ended for lack of handles and not through another failure.
  EXPECT_EQ(tmm::LastStatus(), tmm::kNoFreeHandle);
  EXPECT_EQ(source->Clone(), nullptr);
  // The copy made anyway reports a Tmm error on every access.
  TiledImage copy(*source);
  // A constructor cannot return a status, so the failed copy is marked by a negative handle,
  // unlike the 0 of an image that was not created.
  EXPECT_LT(copy.TmmHandle(), 0);
  uint8_t byte = 0;
  EXPECT_EQ(copy.ReadRect(&byte, 1, ShortRect(0, 0, 1, 1), kFormatOneChannel, 1),
            kStatusTmmError);
  EXPECT_EQ(copy.WriteRect(&byte, 1, ShortRect(0, 0, 1, 1), kFormatOneChannel, 1, false),
            kStatusTmmError);
}

TEST_F(TiledImageTest, CopyFromTakesPixelsAndMaskState) {
  auto source = imagetest::MakeImage(kImageRgb, 40, 30, Distinct(40));
  ASSERT_TRUE(source);
  TiledImage image;
  ASSERT_EQ(image.CopyFrom(*source, nullptr), kStatusOk);
  // The source reads as three channels; the copy adds a mask channel filled with 255 and leaves it
  // out of use.
  EXPECT_EQ(image.Format(), 0x87u);
  EXPECT_EQ(ReadAll(image, kFormatThreeChannels), ReadAll(*source));
  EXPECT_EQ(ReadAll(image, kFormatMask), std::vector<uint8_t>(40 * 30, 0xFF));
  EXPECT_FALSE(image.HasMask());

  auto masked = MakeImage(kImageGrey, 50, 40);
  SetMaskByte(*masked, 12, 13, 0xFF);
  masked->SetHasMask(true);
  TiledImage copy;
  ASSERT_EQ(copy.CopyFrom(*masked, nullptr), kStatusOk);
  // Both images are read with their mask channel, so this compares the mask bytes as well as the
  // grey values.
  EXPECT_EQ(ReadAll(copy), ReadAll(*masked));
  EXPECT_TRUE(copy.HasMask());
  ShortRect bounds;
  copy.GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect(12, 13, 13, 14));
}

// The second rectangle is the part of the first that lies in the 100 x 100 image. When it is empty
// no pixel may change, yet the fill still answers kStatusOk.
struct ClippedFillCase {
  ShortRect rect;
  ShortRect inside;
};

// Fills reaching past an edge go the clipped way and change only the inside.
TEST_F(TiledImageTest, FillsAreClippedAtTheEdges) {
  const ClippedFillCase cases[] = {
      {ShortRect(90, 10, 101, 20), ShortRect(90, 10, 100, 20)},
      {ShortRect(-5, -3, 4, 2), ShortRect(0, 0, 4, 2)},
      {ShortRect(20, 95, 30, 140), ShortRect(20, 95, 30, 100)},
      {ShortRect(200, 0, 210, 10), ShortRect()},
  };
  for (const ClippedFillCase& c : cases) {
    for (const bool colour : {false, true}) {
      auto image = MakeImage(kImageRgb, 100, 100);
      // Starts from the pixels before the fill and replaces the inside part, with 7, 8, 9 for a
      // colour or 9 in all three channels. A fill that ran over the right edge into the next row
      // would therefore show.
      std::vector<uint8_t> expected = ReadAll(*image, kFormatThreeChannels);
      for (int y = c.inside.top; y < c.inside.bottom; ++y)
        for (int x = c.inside.left; x < c.inside.right; ++x)
          for (int ch = 0; ch < 3; ++ch)
            expected[(size_t(y) * 100 + x) * 3 + ch] = colour ? uint8_t(7 + ch) : 9;
      const uint8_t rgb[3] = {7, 8, 9};
      ASSERT_EQ(colour ? image->FillRectColor(rgb, c.rect, kFormatThreeChannels, false)
                       : image->FillRectValue(9, c.rect, kFormatThreeChannels, false),
                kStatusOk);
      EXPECT_EQ(ReadAll(*image, kFormatThreeChannels), expected)
          << c.rect.left << "," << c.rect.top << " colour " << colour;
    }
  }
}

// A blended fill mixes through the mask; a fill of one colour channel leaves
// the others.
TEST_F(TiledImageTest, BlendedAndSingleChannelFillsTakeTheImagePath) {
  auto image = MakeImage(kImageRgb, 20, 10);
  image->SetHasMask(true);
  // The mask is now 255 in columns 0 to 9 and still 0 in columns 10 to 19, where MakeImage cleared
  // it.
  ASSERT_EQ(image->FillRectValue(0xFF, ShortRect(0, 0, 10, 10), kFormatMask, false), kStatusOk);
  const std::vector<uint8_t> before = ReadAll(*image, kFormatThreeChannels);
  // With blending on, a mask of 255 takes the fill value in full and a mask of 0 keeps the old
  // pixel.
  ASSERT_EQ(image->FillRectValue(0, image->Bounds(), kFormatThreeChannels, true), kStatusOk);
  const std::vector<uint8_t> blended = ReadAll(*image, kFormatThreeChannels);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c) {
        const size_t i = (size_t(y) * 20 + x) * 3 + c;
        ASSERT_EQ(blended[i], x < 10 ? 0 : before[i]) << x << "," << y;
      }
  // Selects the middle channel alone. Blending is off, so the columns with a mask of 0 change too.
  ASSERT_EQ(image->FillRectValue(0x33, image->Bounds(), 0x02, false), kStatusOk);
  const std::vector<uint8_t> green = ReadAll(*image, kFormatThreeChannels);
  for (size_t i = 0; i < green.size(); ++i)
    ASSERT_EQ(green[i], i % 3 == 1 ? 0x33 : blended[i]) << i;
}

}  // namespace

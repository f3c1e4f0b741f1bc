/*
 * Builds palettes and colour histograms from small generated images and compares them with values
 * worked out by hand. Colours are counted in cells of 8 levels per channel, and the palette is
 * then cut from the occupied cells, so the expected entries are cell colours rather than the exact
 * input colours. The palette tests go through one helper that takes ownership of the result and
 * checks the status.
 */
#include "imagecore/pixels/MedianCut.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "imagecore/ImageTestImages.h"

using imagetest::MakeImage;

namespace {

std::vector<PaletteEntry> Entries(const Palette& palette) {
  return std::vector<PaletteEntry>(palette.Entries(), palette.Entries() + palette.Count());
}

std::unique_ptr<Palette> MedianCut(Image& image, int count, ImageStatus expected = kStatusOk) {
  // Starts as a non-null address so that a failing call has to set it to null. Left as it was, the
  // unique_ptr would hold, and later delete, an address that was never allocated.
  Palette* palette = reinterpret_cast<Palette*>(1);
  EXPECT_EQ(BuildMedianCutPalette(&palette, image, count), expected);
  return std::unique_ptr<Palette>(palette);
}

TEST(MedianCut, FewColoursGiveOneEntryPerCell) {
  // A channel value v falls in cell v / 8, and cell n comes back as n x 8 + n / 4. So 10, 20, 30
  // become 8, 16, 24; 200 is cell 25 and gives 200 + 6 = 206; 255 is cell 31 and gives 248 + 7 =
  // 255.
  const PaletteEntry colours[] = {{255, 255, 255}, {10, 20, 30}, {200, 0, 0}};
  auto image = MakeImage(kImageRgb, 9, 4, [&](int x, int y, int c) {
    const PaletteEntry& e = colours[(x + y) % 3];
    return c == 0 ? e.red : c == 1 ? e.green : e.blue;
  });
  auto palette = MedianCut(*image, 256);
  ASSERT_NE(palette, nullptr);
  // In cell order, every entry set.
  EXPECT_EQ(Entries(*palette),
            (std::vector<PaletteEntry>{{8, 16, 24}, {206, 0, 0}, {255, 255, 255}}));
}

TEST(MedianCut, AllGreysFillTheDiagonal) {
  // The 256 pixels hold each grey from 0 to 255 once.
  auto image = MakeImage(kImageGrey, 16, 16, [](int x, int y, int) { return uint8_t(16 * y + x); });
  auto palette = MedianCut(*image, 256);
  ASSERT_NE(palette, nullptr);
  // Eight neighbouring greys share a cell, so 256 greys occupy 32 cells and asking for 256 entries
  // cannot yield more.
  ASSERT_EQ(palette->Count(), 32);
  for (int v = 0; v < 32; ++v) {
    // The v / 4 term stretches the range so that cell 31 reaches 255 instead of 248.
    const uint8_t grey = uint8_t(v * 8 + v / 4);
    EXPECT_EQ(palette->Entry(uint8_t(v)), (PaletteEntry{grey, grey, grey})) << v;
  }
}

TEST(MedianCut, ManyColoursAreCutDownToTheCount) {
  auto image = MakeImage(kImageRgb, 64, 64, [](int x, int y, int c) {
    return uint8_t(c == 0 ? 4 * x : c == 1 ? 4 * y : (x * y) % 256);
  });
  for (int count : {1, 2, 16, 255, 256}) {
    auto palette = MedianCut(*image, count);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Count(), count);
    const std::vector<PaletteEntry> entries = Entries(*palette);
    std::set<std::tuple<int, int, int>> distinct;
    for (const PaletteEntry& e : entries)
      distinct.insert({e.red, e.green, e.blue});
    // Some entries may coincide, so more than three quarters must differ: at least 13 of 16, or
    // 193 of 256. For a count of 1 the bound is 0.
    EXPECT_GT(distinct.size(), size_t(count) * 3 / 4) << count;
  }
  // One box is the mean of everything, 8 x the mean cell.
  auto one = MedianCut(*image, 1);
  // Red runs from 0 to 252 in steps of 4, so cells 0 to 31 come equally often; their mean is 15.5,
  // and 8 x 15.5 = 124.
  EXPECT_EQ(one->Entry(0).red, 124);
}

TEST(MedianCut, BadCountsHandOutNothing) {
  auto image = MakeImage(kImageGrey, 2, 2, [](int, int, int) { return 0; });
  // The counts tried are the nearest ones outside 1 to 256.
  EXPECT_EQ(MedianCut(*image, 0, kStatusBadArgument), nullptr);
  EXPECT_EQ(MedianCut(*image, 257, kStatusBadArgument), nullptr);
}

TEST(ColorHistogram, PaletteGreyAndRgbImagesOfOneColourSetCountAlike) {
  Palette palette(256);
  // The palette runs backwards and the indexed image stores 255 - value, so looking up the colour
  // gives the value back. Counting raw indexes would give a mirrored histogram instead.
  for (int i = 0; i < 256; ++i)
    palette.SetEntry(i, {uint8_t(255 - i), uint8_t(255 - i), uint8_t(255 - i)});
  auto value = [](int x, int y) { return uint8_t((x * 37 + y * 11) % 256); };
  auto grey = MakeImage(kImageGrey, 70, 70, [&](int x, int y, int) { return value(x, y); });
  auto rgb = MakeImage(kImageRgb, 70, 70, [&](int x, int y, int) { return value(x, y); });
  auto indexes = MakeImage(
      kImagePalette, 70, 70, [&](int x, int y, int) { return uint8_t(255 - value(x, y)); },
      &palette);
  std::vector<uint32_t> expected(kHistogramCells);
  int32_t distinct = 0;
  ASSERT_EQ(BuildColorHistogram(expected.data(), distinct, *grey), kStatusOk);
  EXPECT_EQ(distinct, 32);
  uint64_t total = 0;
  for (uint32_t n : expected)
    total += n;
  EXPECT_EQ(total, 70u * 70u);
  for (Image* image : {static_cast<Image*>(rgb.get()), static_cast<Image*>(indexes.get())}) {
    // Filled with 99 to show that the function clears the cells before it counts.
    std::vector<uint32_t> histogram(kHistogramCells, 99);
    ASSERT_EQ(BuildColorHistogram(histogram.data(), distinct, *image), kStatusOk);
    EXPECT_EQ(histogram, expected) << image->Type();
  }
}

}  // namespace

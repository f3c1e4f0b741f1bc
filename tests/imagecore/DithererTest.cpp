/*
 * Runs the ditherers on small pictures with known answers and on larger flat areas whose average
 * brightness must survive. Grey ditherers rewrite a row buffer in place with 0 or 255; palette
 * ditherers read RGB and write palette indexes, looked up through the tables handed to Begin.
 * Begin comes before the rows and End after the last one, and a picture may be passed in several
 * blocks between them. The row and column arguments tell a ditherer where a block lies in the
 * image, which keeps patterns and carried error continuous.
 */
#include "imagecore/pixels/Ditherer.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "imagecore/pixels/StandardPalettes.h"

namespace {

using Bytes = std::vector<uint8_t>;

using imagecore::StandardPalette;

// Takes the pixels by value, so dithering in place changes the copy that is returned and the
// caller's picture stays as it was. The row count follows from the size: 16 bytes at 8 columns are
// 2 rows. Null tables are fine here because the output is not a palette index.
Bytes DitherGrey(Ditherer& ditherer, Bytes grey, int columns, int row = 0, int column = 0) {
  const int rows = static_cast<int>(grey.size()) / columns;
  EXPECT_TRUE(ditherer.Begin(columns, nullptr, nullptr));
  ditherer.DitherRow(grey.data(), columns, columns, row, column, rows);
  ditherer.End();
  return grey;
}

// Indexes of `rows` x `columns` RGB pixels.
Bytes DitherRgb(PaletteDitherer& ditherer, const Palette& palette, const Bytes& rgb, int columns,
                int row = 0, int column = 0) {
  // Each pixel has three bytes, so the source advances by 3 per pixel and the indexes by 1.
  const int rows = static_cast<int>(rgb.size()) / (3 * columns);
  Bytes indexes(rows * columns);
  EXPECT_TRUE(ditherer.Begin(columns, palette.InverseTable(), palette.Entries()));
  ditherer.DitherRows(rgb.data(), 3 * columns, 3, indexes.data(), columns, 1, columns, row, column,
                      rows);
  ditherer.End();
  return indexes;
}

TEST(ThresholdDitherer, SplitsAt128) {
  ThresholdDitherer threshold;
  EXPECT_EQ(DitherGrey(threshold, {0, 127, 128, 255}, 4), (Bytes{0, 0, 255, 255}));
}

TEST(BayerDitherer, UniformGreysFollowTheMatrix) {
  BayerDitherer bayer;
  const Bytes half = DitherGrey(bayer, Bytes(16, 128), 8);
  // Grey 128 gives a checkerboard: the first row starts white and the second black. The solid
  // inputs below must stay solid, so no matrix position may turn 0 white or 255 black.
  EXPECT_EQ(Bytes(half.begin(), half.begin() + 8), (Bytes{255, 0, 255, 0, 255, 0, 255, 0}));
  EXPECT_EQ(Bytes(half.begin() + 8, half.end()), (Bytes{0, 255, 0, 255, 0, 255, 0, 255}));
  EXPECT_EQ(DitherGrey(bayer, Bytes(32, 0), 8), Bytes(32, 0));
  EXPECT_EQ(DitherGrey(bayer, Bytes(32, 255), 8), Bytes(32, 255));
}

TEST(BayerDitherer, PatternFollowsTheImagePositionOfTheBlock) {
  BayerDitherer bayer;
  const Bytes whole = DitherGrey(bayer, Bytes(8 * 8, 100), 8);
  // The block of columns 3..7, rows 2..7 dithered on its own.
  Bytes block;
  // The end of the range is exclusive: for row 2 it copies bytes 19 to 23, which are columns 3 to
  // 7.
  for (int r = 2; r < 8; ++r)
    block.insert(block.end(), whole.begin() + r * 8 + 3, whole.begin() + r * 8 + 8);
  // The block is 5 columns by 6 rows starting at row 2, column 3. If the pattern restarted at each
  // block, this output would be shifted and seams would show between blocks.
  EXPECT_EQ(DitherGrey(bayer, Bytes(5 * 6, 100), 5, 2, 3), block);
}

TEST(CubeOrderedDitherer, RedAndMiddleGrey) {
  const auto cube = StandardPalette(kCubePalette);
  CubeOrderedDitherer ordered;
  const Bytes red = DitherRgb(ordered, *cube, [] {
    Bytes rgb;
    for (int i = 0; i < 16; ++i)
      rgb.insert(rgb.end(), {255, 0, 0});
    return rgb;
  }(), 4);
  // Full red must come out the same at all 16 positions, so the ordered thresholds may not disturb
  // a colour at the ends of the channel range.
  EXPECT_EQ(red, Bytes(16, 180));

  const Bytes grey = DitherRgb(ordered, *cube, Bytes(4 * 4 * 3, 128), 4);
  // The matrix holds 1 to 16 once each, so the limit of 8 splits the tile evenly. The first row 1,
  // 9, 3, 11 gives 129, 86, 129, 86.
  const int matrix[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(grey[r * 4 + c], matrix[r][c] <= 8 ? 129 : 86) << r << "," << c;
  EXPECT_EQ(std::count(grey.begin(), grey.end(), 129), 8);
  EXPECT_EQ(std::count(grey.begin(), grey.end(), 86), 8);
}

TEST(NearestColorDitherer, PicksTheNearestVgaColour) {
  const auto vga = StandardPalette(kVgaPalette);
  NearestColorDitherer nearest;
  // Entry 9 is full red, just 55 away from a red of 200.
  EXPECT_EQ(DitherRgb(nearest, *vga, {200, 0, 0, 100, 100, 100}, 2), (Bytes{9, 8}));
}

TEST(NearestColorDitherer, WritesIndexesOverItsOwnRgbRows) {
  const auto vga = StandardPalette(kVgaPalette);
  NearestColorDitherer nearest;
  Bytes rows = {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255};  // two rows of two pixels
  ASSERT_TRUE(nearest.Begin(2, vga->InverseTable(), vga->Entries()));
  // Pixel n is read from bytes 3n to 3n+2 and its index goes to byte n, so writing never overtakes
  // reading. The second row starts at byte 6 but its indexes land at bytes 2 and 3, packed by the
  // column count rather than the source stride.
  nearest.DitherRow(rows.data(), 2, 6, 0, 0, 2);
  EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 4), (Bytes{9, 12, 10, 15}));
}

TEST(PaletteDitherers, DoNothingWithoutAnInverseTable) {
  const auto vga = StandardPalette(kVgaPalette);
  for (int option : {0, 2}) {
    auto ditherer = imagecore::MakePaletteDitherer(option);
    Bytes rgb = {200, 0, 0};
    // A marker value that has to survive, showing that DitherRows wrote nothing.
    Bytes target = {77};
    ditherer->Begin(1, nullptr, vga->Entries());
    ditherer->DitherRows(rgb.data(), 3, 3, target.data(), 1, 1, 1, 0, 0, 1);
    EXPECT_EQ(target[0], 77) << option;
  }
}

TEST(PaletteDiffusionDitherer, PaletteColoursSpreadNoError) {
  const auto cube = StandardPalette(kCubePalette);
  Bytes rgb;
  Bytes expected;
  for (int i = 0; i < 226; ++i) {
    // 37 and 226 share no factor, so i runs through all 226 indexes once, in jumps. Neighbours are
    // therefore different colours, and leaked error would have a chance to push one to another
    // index.
    const int index = (i * 37) % 226;
    const PaletteEntry e = cube->Entry(static_cast<uint8_t>(index));
    rgb.insert(rgb.end(), {e.red, e.green, e.blue});
    expected.push_back(static_cast<uint8_t>(index));
  }
  PaletteDiffusionDitherer diffusion;
  // 113 columns make two rows, so error passed downward would be noticed as well as error passed
  // to the side.
  EXPECT_EQ(DitherRgb(diffusion, *cube, rgb, 226 / 2), expected);
}

// The mean of the dithered picture matches the mean of the input, for dark and
// light greys alike: the error of both signs is carried.
TEST(PaletteDiffusionDitherer, KeepsTheMeanOfDarkAndLightAreas) {
  const auto vga = StandardPalette(kVgaPalette);
  for (int level : {20, 70, 160, 230}) {
    PaletteDiffusionDitherer diffusion;
    const Bytes indexes = DitherRgb(diffusion, *vga, Bytes(64 * 64 * 3, static_cast<uint8_t>(level)), 64);
    double sum = 0;
    for (uint8_t i : indexes)
      sum += vga->Entry(i).red;
    // The input has equal channels, so the mean of red alone stands for the grey level.
    EXPECT_NEAR(sum / indexes.size(), level, 3.0) << level;
  }
}

TEST(BilevelDiffusionDitherer, FirstPixelThresholdAndSolidRows) {
  struct Case {
    uint8_t grey;
    uint8_t first;
  };
  // A single pixel receives no error from neighbours, so this shows the bare limit: 127 turns
  // white here, while ThresholdDitherer turns it black.
  for (Case c : {Case{127, 255}, Case{126, 0}}) {
    BilevelDiffusionDitherer diffusion;
    EXPECT_EQ(DitherGrey(diffusion, {c.grey}, 1)[0], c.first) << int{c.grey};
  }
  BilevelDiffusionDitherer diffusion;
  // Solid white and black leave no error to spread. Both runs use one ditherer, so the white
  // picture must also leave nothing behind that tints the black one.
  EXPECT_EQ(DitherGrey(diffusion, Bytes(40 * 5, 255), 40), Bytes(40 * 5, 255));
  EXPECT_EQ(DitherGrey(diffusion, Bytes(40 * 5, 0), 40), Bytes(40 * 5, 0));
}

double WhiteShare(const Bytes& bits) {
  return static_cast<double>(std::count(bits.begin(), bits.end(), 255)) / bits.size();
}

// Dark greys stay dark and light ones light: negative error is kept as well
// as positive, so nothing drifts toward white.
TEST(BilevelDiffusionDitherer, KeepsTheMeanOfAnyGrey) {
  for (int level : {10, 40, 128, 200, 245}) {
    BilevelDiffusionDitherer diffusion;
    const Bytes bits = DitherGrey(diffusion, Bytes(128 * 128, static_cast<uint8_t>(level)), 128);
    // For level 10 the expected share is 10/255, about 642 of the 16384 pixels; the tolerance
    // allows about 164 either way.
    EXPECT_NEAR(WhiteShare(bits), level / 255.0, 0.01) << level;
  }
}

// Two ditherers made alike give the same output: no state is shared.
TEST(BilevelDiffusionDitherer, FreshDitherersAgree) {
  Bytes ramp(64 * 16);
  for (size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<uint8_t>(i % 64 * 4);
  BilevelDiffusionDitherer first, second;
  const Bytes a = DitherGrey(first, ramp, 64);
  DitherGrey(first, ramp, 64);  // moves the first one's noise on
  // Compared with the first run of the other ditherer; noise shared between objects would already
  // have moved on.
  EXPECT_EQ(DitherGrey(second, ramp, 64), a);
}

// Dithered in small blocks in band order, a dark grey keeps its mean: the
// error leaving a block enters the block to its right and the block below
// instead of being dropped at every block edge.
TEST(BilevelDiffusionDitherer, CarriesErrorAcrossBlocks) {
  // A block's 16 pixels add up to 320, little more than one white pixel, so error lost at block
  // edges would visibly darken the result.
  const int size = 64, block = 4, level = 20;
  Bytes picture(size * size, level);
  BilevelDiffusionDitherer diffusion;
  // Begin is told the block width of 4, yet columns up to 63 follow, so the carried error has to
  // cover positions beyond that width. One Begin and End enclose all blocks, as the error must
  // live from one block to the next.
  ASSERT_TRUE(diffusion.Begin(block, nullptr, nullptr));
  for (int top = 0; top < size; top += block)
    for (int left = 0; left < size; left += block)
      diffusion.DitherRow(&picture[top * size + left], block, size, top, left, block);
  diffusion.End();
  EXPECT_NEAR(WhiteShare(picture), level / 255.0, 0.01);
}

TEST(PaletteDiffusionDitherer, CarriesErrorAcrossBlocks) {
  const auto vga = StandardPalette(kVgaPalette);
  // With just those two greys, about 31 of 100 pixels must be the lighter one to average 40.
  const int size = 64, block = 4, level = 40;  // between black and dark grey 128
  const Bytes rgb(size * size * 3, level);
  Bytes indexes(size * size);
  PaletteDiffusionDitherer diffusion;
  ASSERT_TRUE(diffusion.Begin(block, vga->InverseTable(), vga->Entries()));
  for (int top = 0; top < size; top += block)
    for (int left = 0; left < size; left += block)
      diffusion.DitherRows(&rgb[(top * size + left) * 3], size * 3, 3, &indexes[top * size + left],
                           size, 1, block, top, left, block);
  diffusion.End();
  double sum = 0;
  for (uint8_t i : indexes)
    sum += vga->Entry(i).red;
  EXPECT_NEAR(sum / indexes.size(), level, 3.0);
}

}  // namespace

/*
 * Checks the palette class, the table that maps a colour to its nearest entry, and the standard
 * palettes. The table has 32 steps a channel, and each cell holds the index of the entry nearest
 * to the cell's centre. It is built when InverseTable is first called and dropped when an entry
 * changes. A slow direct search serves as the reference for the fast builder, and the two may
 * differ only where entries are equally near.
 */
#include "imagecore/pixels/Palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "imagecore/pixels/StandardPalettes.h"

namespace {

Palette MakePalette(const std::vector<PaletteEntry>& colors) {
  Palette palette(static_cast<int>(colors.size()));
  palette.SetEntries(0, static_cast<int>(colors.size()), colors.data());
  return palette;
}

// A cell covers eight values of a channel, so cell 16 covers 128 to 135 and its centre is 132.
int CellCentre(int cell) { return cell * 8 + 4; }

TEST(Palette, CountIsClampedAndIndexesPastItReadBlack) {
  // Counts outside 0 to 256 are brought to the nearer limit.
  EXPECT_EQ(Palette(300).Count(), 256);
  EXPECT_EQ(Palette(-1).Count(), 0);
  Palette palette = MakePalette({{1, 2, 3}});
  EXPECT_EQ(palette.Entry(0), (PaletteEntry{1, 2, 3}));
  // Index 255 lies past the single entry, yet reads as black, so any byte can serve as an index
  // without a check by the caller.
  EXPECT_EQ(palette.Entry(255), (PaletteEntry{0, 0, 0}));
  palette.SetEntry(5, {9, 9, 9});  // outside the count: ignored
  EXPECT_EQ(palette.Entry(5), (PaletteEntry{0, 0, 0}));
}

TEST(Palette, EqualityComparesCountAndOrder) {
  const Palette a = MakePalette({{1, 2, 3}, {4, 5, 6}});
  const Palette swapped = MakePalette({{4, 5, 6}, {1, 2, 3}});
  EXPECT_TRUE(a == Palette(a));
  EXPECT_FALSE(a == swapped);
  EXPECT_FALSE(a == MakePalette({{1, 2, 3}}));
  EXPECT_TRUE(Palette(0) == Palette(0));
}

TEST(Palette, BlackAndWhiteSplitTheCubeAtTheMiddle) {
  const Palette palette = MakePalette({{0, 0, 0}, {255, 255, 255}});
  const uint8_t* table = palette.InverseTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[InverseCell(128, 128, 128)], 1) << "centre 132";
  EXPECT_EQ(table[InverseCell(120, 120, 120)], 0) << "centre 124";
  for (int cell = 0; cell < kInverseTableSize; ++cell) {
    // A cell number packs three five-bit steps, red at the top, then green, then blue.
    const int sum = CellCentre(cell >> 10) + CellCentre((cell >> 5) & 31) + CellCentre(cell & 31);
    // A centre is nearer to black when its channel sum is below half of 765. Twice the sum is even
    // and 765 is odd, so no cell is equally near to both.
    ASSERT_EQ(table[cell], sum * 2 < 765 ? 0 : 1) << cell;
  }
}

TEST(Palette, TiesGoToTheLowerIndexAndTheDirectSearchToTheHigher) {
  // Two entries share one colour, so their distances tie in every cell and only the order of the
  // search decides.
  std::vector<PaletteEntry> colors(8, PaletteEntry{0, 0, 0});
  colors[3] = colors[7] = {200, 100, 50};
  const Palette palette = MakePalette(colors);
  const uint8_t* table = palette.InverseTable();
  EXPECT_EQ(table[InverseCell(200, 100, 50)], 3);

  std::vector<uint8_t> direct(kInverseTableSize);
  // Passes the entries as a flat byte array, which needs PaletteEntry to be exactly three bytes in
  // the order red, green, blue.
  BuildInverseColorMapBruteForce(direct.data(), &colors[0].red, 8);
  EXPECT_EQ(direct[InverseCell(200, 100, 50)], 7);
}

TEST(Palette, OneEntryOrNoneFillsEveryCellWithZero) {
  for (int count : {0, 1}) {
    const Palette palette = MakePalette(std::vector<PaletteEntry>(count, PaletteEntry{9, 9, 9}));
    const uint8_t* table = palette.InverseTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::count(table, table + kInverseTableSize, 0), kInverseTableSize);
  }
}

TEST(Palette, TableIsRebuiltWhenEntriesChangeAndNotCopied) {
  Palette palette = MakePalette({{0, 0, 0}, {255, 255, 255}});
  ASSERT_EQ(palette.InverseTable()[InverseCell(250, 250, 0)], 1);
  palette.SetEntry(1, {0, 0, 255});
  EXPECT_FALSE(palette.HasInverseTable());
  // The cell's centre is (252, 252, 4). Its squared distance to black is 127024 and to the new
  // blue 190009, so a stale table would still answer 1.
  EXPECT_EQ(palette.InverseTable()[InverseCell(250, 250, 0)], 0) << "black is nearer now";
  EXPECT_EQ(palette.InverseTable()[InverseCell(0, 0, 250)], 1);

  // A copy starts without a table and builds its own on first use, even through a const object.
  const Palette copy(palette);
  EXPECT_FALSE(copy.HasInverseTable());
  EXPECT_EQ(copy.InverseTable()[InverseCell(0, 0, 250)], 1);
}

// The inverse map holds a nearest entry for every cell: its distance equals
// the direct search's (the two differ only in which of equally near entries wins).
TEST(Palette, InverseMapIsTheNearestEntryForRandomPalettes) {
  // The fixed seed gives the same palettes on each run, so a failing trial and cell can be
  // reproduced.
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 20; ++trial) {
    const int count = 1 + static_cast<int>(random() % 256);
    // Half the palettes crowd into a corner, where regions are thin and slanted.
    const int spread = trial % 2 ? 256 : 48;
    // Keeps base + spread within 256. A spread of 48 allows bases from 0 to 208, and the full
    // spread leaves only 0.
    const int base = static_cast<int>(random() % (257 - spread));
    std::vector<uint8_t> colors(3 * count);
    for (auto& c : colors)
      c = static_cast<uint8_t>(base + random() % spread);
    std::vector<uint8_t> incremental(kInverseTableSize), direct(kInverseTableSize);
    BuildInverseColorMap(incremental.data(), 5, colors.data(), count);
    BuildInverseColorMapBruteForce(direct.data(), colors.data(), count);
    // Squared distance from a cell's centre to entry k. The root is not needed, since only
    // equality is tested.
    auto distance = [&](int cell, int k) {
      const int dr = colors[3 * k] - CellCentre(cell >> 10);
      const int dg = colors[3 * k + 1] - CellCentre((cell >> 5) & 31);
      const int db = colors[3 * k + 2] - CellCentre(cell & 31);
      return dr * dr + dg * dg + db * db;
    };
    for (int cell = 0; cell < kInverseTableSize; ++cell) {
      if (incremental[cell] == direct[cell])
        continue;
      // Must come before the distance check, because an index past the count would read beyond the
      // colours.
      ASSERT_LT(incremental[cell], count);
      ASSERT_EQ(distance(cell, incremental[cell]), distance(cell, direct[cell]))
          << "trial " << trial << " cell " << cell;
      ASSERT_LT(incremental[cell], direct[cell]) << "a tie goes to the lower index";
    }
  }
}

TEST(StandardPalettes, CubePaletteEntries) {
  Palette* made = nullptr;
  ASSERT_EQ(MakeStandardPalette(&made, kCubePalette), kStatusOk);
  const std::unique_ptr<Palette> cube(made);
  // 216 cube colours and 10 greys. Cube entries are numbered 36 * red + 6 * green + blue in levels
  // 0 to 5, so entry 36 is the first with red 51.
  ASSERT_EQ(cube->Count(), 226);
  struct Case {
    int index;
    PaletteEntry color;
  };
  for (Case c : {Case{0, {0, 0, 0}}, Case{1, {0, 0, 51}}, Case{6, {0, 51, 0}}, Case{36, {51, 0, 0}},
                 Case{215, {255, 255, 255}}, Case{216, {17, 17, 17}}, Case{225, {238, 238, 238}}})
    EXPECT_EQ(cube->Entry(static_cast<uint8_t>(c.index)), c.color) << c.index;
  EXPECT_TRUE(IsWebCubePalette(*cube));
  EXPECT_FALSE(IsCustomPalette(*cube));

  Palette notGrey(*cube);
  notGrey.SetEntry(220, {1, 2, 3});
  EXPECT_FALSE(IsWebCubePalette(notGrey));

  // Entries past the cube may be other greys and more of them: here 40, with values from 16 to 55.
  Palette withMoreGreys(256);
  withMoreGreys.SetEntries(0, 216, cube->Entries());
  for (int i = 216; i < 256; ++i)
    withMoreGreys.SetEntry(i, {static_cast<uint8_t>(i - 200), static_cast<uint8_t>(i - 200),
                               static_cast<uint8_t>(i - 200)});
  EXPECT_TRUE(IsWebCubePalette(withMoreGreys));

  Palette missingOne(*cube);
  // Entry 100 is levels 2, 4, 4, that is (102, 204, 204). One wrong cube colour is enough to fail.
  missingOne.SetEntry(100, {0, 0, 0});
  EXPECT_FALSE(IsWebCubePalette(missingOne));
}

TEST(StandardPalettes, VgaPaletteEntriesAndOtherKinds) {
  Palette* made = nullptr;
  ASSERT_EQ(MakeStandardPalette(&made, kVgaPalette), kStatusOk);
  const std::unique_ptr<Palette> vga(made);
  const PaletteEntry expected[16] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
      {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  ASSERT_EQ(vga->Count(), 16);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(vga->Entry(static_cast<uint8_t>(i)), expected[i]) << i;
  EXPECT_TRUE(IsVgaPalette(*vga));
  EXPECT_FALSE(IsCustomPalette(*vga));
  // A change of one step in one channel ends the match, so the comparison is exact. The palette
  // then counts as custom.
  vga->SetEntry(1, {128, 0, 1});
  EXPECT_FALSE(IsVgaPalette(*vga));
  EXPECT_TRUE(IsCustomPalette(*vga));

  // A marker address that is compared but never followed. It shows that a refused call leaves the
  // caller's pointer as it was.
  Palette* untouched = reinterpret_cast<Palette*>(0x1);
  EXPECT_EQ(MakeStandardPalette(&untouched, 5), kStatusBadArgument);
  EXPECT_EQ(untouched, reinterpret_cast<Palette*>(0x1));
}

TEST(StandardPalettes, CubeLevelIndex) {
  // Only exact multiples of 51 from 0 to 255 have a level. 50 is not rounded, and -51 and 306 are
  // multiples outside the range.
  const int values[] = {0, 51, 102, 153, 204, 255, 1, 50, 254, -51, 306};
  const int levels[] = {0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1};
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(CubeLevelIndex(values[i]), levels[i]) << values[i];
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "editor/core/masks/SeedFill.h"

namespace {

constexpr uint8_t kOpen = 1;
constexpr uint8_t kWall = 0;
constexpr uint8_t kFilled = 2;

// A byte grid drawn as text: '.' fillable, '#' wall, 'o' filled.
class Grid : public SeedFillRows {
 public:
  explicit Grid(const std::vector<std::string>& art)
      : width_(static_cast<int32_t>(art[0].size())), height_(static_cast<int32_t>(art.size())) {
    for (const std::string& row : art)
      for (char c : row)
        bytes_.push_back(c == '#' ? kWall : c == 'o' ? kFilled : kOpen);
  }
  Grid(int32_t width, int32_t height, uint8_t value)
      : width_(width), height_(height), bytes_(size_t(width) * height, value) {}

  ImageStatus GetRow(int32_t y, uint8_t*& row) override {
    EXPECT_TRUE(y >= 0 && y < height_) << "row " << y;
    if (y == failingRow_)
      return kStatusTmmError;
    row = &bytes_[size_t(y) * width_];
    return kStatusOk;
  }

  std::vector<std::string> Art() const {
    std::vector<std::string> art;
    for (int32_t y = 0; y < height_; ++y) {
      std::string row;
      for (int32_t x = 0; x < width_; ++x) {
        const uint8_t b = At(x, y);
        row += b == kWall ? '#' : b == kFilled ? 'o' : '.';
      }
      art.push_back(row);
    }
    return art;
  }

  uint8_t& At(int32_t x, int32_t y) { return bytes_[size_t(y) * width_ + x]; }
  uint8_t At(int32_t x, int32_t y) const { return bytes_[size_t(y) * width_ + x]; }
  FillBox Window() const { return {0, 0, width_, height_}; }
  int64_t Count(uint8_t value) const { return std::count(bytes_.begin(), bytes_.end(), value); }
  void FailAt(int32_t y) { failingRow_ = y; }

 private:
  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> bytes_;
  int32_t failingRow_ = -1;
};

ImageStatus Fill(Grid& grid, int32_t x, int32_t y, const FillBox& window, FillBox& filled) {
  return SeedFill(grid, x, y, {.window = window, .fillable = kOpen, .newValue = kFilled}, filled);
}

struct ShapeCase {
  const char* name;
  std::vector<std::string> art;
  int32_t seedX;
  int32_t seedY;
  std::vector<std::string> expected;
  FillBox bounds;
};

TEST(SeedFillTest, FillsTheFourConnectedAreaAroundTheSeed) {
  const ShapeCase cases[] = {
      {"a diagonal wall stops the fill",
       {"...#...",
        "..#....",
        ".#.....",
        "#......"},
       0, 0,
       {"ooo#...",
        "oo#....",
        "o#.....",
        "#......"},
       {0, 0, 3, 3}},
      {"teeth are reached from below",
       {".#.#.#.",
        ".#.#.#.",
        ".......",
        "#######"},
       6, 2,
       {"o#o#o#o",
        "o#o#o#o",
        "ooooooo",
        "#######"},
       {0, 0, 7, 3}},
      {"a zigzag turns back at both ends",
       {".......",
        "######.",
        ".......",
        ".######",
        "......."},
       0, 0,
       {"ooooooo",
        "######o",
        "ooooooo",
        "o######",
        "ooooooo"},
       {0, 0, 7, 5}},
      {"a pocket above a turn is reached back",
       {"#.#....",
        "#.#.##.",
        "#...#..",
        "#####.#"},
       6, 0,
       {"#o#oooo",
        "#o#o##o",
        "#ooo#oo",
        "#####o#"},
       {1, 0, 7, 4}},
      {"a walled-in seed fills only itself",
       {".#.",
        "#.#",
        ".#."},
       1, 1,
       {".#.",
        "#o#",
        ".#."},
       {1, 1, 2, 2}},
  };
  for (const ShapeCase& c : cases) {
    Grid grid(c.art);
    FillBox filled;
    ASSERT_EQ(Fill(grid, c.seedX, c.seedY, grid.Window(), filled), kStatusOk) << c.name;
    EXPECT_EQ(grid.Art(), c.expected) << c.name;
    EXPECT_EQ(filled, c.bounds) << c.name;
  }
}

TEST(SeedFillTest, NeverWritesOutsideItsWindow) {
  Grid grid(6, 6, kOpen);
  FillBox filled;
  ASSERT_EQ(Fill(grid, 2, 2, {1, 1, 4, 4}, filled), kStatusOk);
  EXPECT_EQ(grid.Art(), (std::vector<std::string>{"......", ".ooo..", ".ooo..", ".ooo..",
                                                  "......", "......"}));
  EXPECT_EQ(filled, (FillBox{1, 1, 4, 4}));
}

TEST(SeedFillTest, SeedOutsideTheWindowFillsNothing) {
  Grid grid(4, 4, kOpen);
  FillBox filled{1, 1, 2, 2};
  EXPECT_EQ(Fill(grid, 3, 3, {0, 0, 3, 3}, filled), kStatusOk);
  EXPECT_EQ(grid.Count(kFilled), 0);
  EXPECT_TRUE(filled.IsEmpty());
}

TEST(SeedFillTest, RefusesANewValueThatIsFillable) {
  Grid grid(4, 4, kOpen);
  FillBox filled;
  EXPECT_EQ(SeedFill(grid, 0, 0, {.window = grid.Window(), .fillable = 1, .newValue = 3}, filled),
            kStatusBadArgument);
  EXPECT_EQ(grid.Count(kOpen), 16);
}

TEST(SeedFillTest, StopsWithTheRowSourcesFailure) {
  Grid grid(4, 8, kOpen);
  grid.FailAt(5);
  FillBox filled;
  EXPECT_EQ(Fill(grid, 0, 0, grid.Window(), filled), kStatusTmmError);
  for (int32_t x = 0; x < 4; ++x)
    EXPECT_EQ(grid.At(x, 5), kOpen);
}

// The 4-connected area around the seed, found pixel by pixel.
std::vector<std::string> ReferenceFill(std::vector<std::string> art, int32_t x, int32_t y) {
  std::queue<std::pair<int32_t, int32_t>> pending;
  pending.push({x, y});
  while (!pending.empty()) {
    const auto [px, py] = pending.front();
    pending.pop();
    if (py < 0 || py >= int32_t(art.size()) || px < 0 || px >= int32_t(art[0].size()) ||
        art[py][px] != '.')
      continue;
    art[py][px] = 'o';
    pending.push({px - 1, py});
    pending.push({px + 1, py});
    pending.push({px, py - 1});
    pending.push({px, py + 1});
  }
  return art;
}

// Noise at several densities and widths, so runs end at every place within
// the eight bytes the fill takes at once and at the window's sides.
TEST(SeedFillTest, FillsExactlyTheConnectedAreaOfNoise) {
  std::mt19937 random(5);
  for (const int width : {1, 7, 8, 9, 23, 64, 131}) {
    for (const int open : {55, 65, 80, 95}) {
      std::vector<std::string> art(40, std::string(size_t(width), '#'));
      for (std::string& row : art)
        for (char& c : row)
          c = int(random() % 100) < open ? '.' : '#';
      const int32_t x = int32_t(random() % width);
      const int32_t y = int32_t(random() % art.size());
      art[y][x] = '.';
      Grid grid(art);
      FillBox filled;
      ASSERT_EQ(Fill(grid, x, y, grid.Window(), filled), kStatusOk);
      EXPECT_EQ(grid.Art(), ReferenceFill(art, x, y)) << width << " wide, " << open << "% open";
    }
  }
}

// A square spiral of walls one pixel thick and a corridor one pixel wide,
// entered at its outer corner: every ring the fill winds through leaves a
// segment pending, so a spiral of more than 2000 pixels needs more than a
// thousand of them at once.
Grid Spiral(int32_t side) {
  Grid grid(side, side, kOpen);
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = side - 1;
  int32_t bottom = side - 1;
  constexpr int32_t kStep = 2;
  while (right - left > 2 * kStep && bottom - top > 2 * kStep) {
    for (int32_t x = left; x <= right; ++x) {
      grid.At(x, top) = kWall;
      grid.At(x, bottom) = kWall;
    }
    for (int32_t y = top; y <= bottom; ++y)
      grid.At(right, y) = kWall;
    for (int32_t y = top + kStep; y <= bottom; ++y)
      grid.At(left, y) = kWall;
    left += kStep;
    top += kStep;
    right -= kStep;
    bottom -= kStep;
  }
  return grid;
}

TEST(SeedFillTest, FillsASpiralThatNeedsThousandsOfPendingSegments) {
  Grid grid = Spiral(2400);
  const int64_t open = grid.Count(kOpen);
  FillBox filled;
  ASSERT_EQ(Fill(grid, 1, 1, grid.Window(), filled), kStatusOk);
  EXPECT_EQ(grid.Count(kFilled), open);
  EXPECT_EQ(grid.Count(kOpen), 0);
}

}  // namespace

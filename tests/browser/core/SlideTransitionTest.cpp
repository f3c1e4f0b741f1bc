// Slide transitions: every kind reveals the whole area, whatever its size;
// the wipes' bands, the dissolve's cells, the blinds' passes and the
// checkerboard's cells; the random sequence's kinds and its wrap.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "browser/core/RandomTransitionSequence.h"
#include "browser/core/SDXTransition.h"

namespace {

// Every rectangle of a run over a W x H area; stops after `limit` steps.
std::vector<ShortRect> RunTransition(int32_t type, int16_t width, int16_t height,
                                     size_t limit = 2'000'000) {
  std::unique_ptr<SDXTransition> transition(SDXTransition::CreateSDXTransition(type));
  std::vector<ShortRect> steps;
  ShortRect r{0, 0, width, height};
  transition->Begin(&r);
  steps.push_back(r);
  while (steps.size() < limit && transition->Step(&r)) steps.push_back(r);
  return steps;
}

TEST(SlideTransition, EveryKindRevealsTheWholeArea) {
  const std::pair<int16_t, int16_t> sizes[] = {{1, 1},   {7, 5},     {16, 16},  {100, 40},
                                               {64, 32}, {257, 131}, {33, 200}, {640, 480}};
  for (int32_t type = kTransitionWipeDown; type <= kTransitionDissolve16; ++type) {
    for (const auto& [width, height] : sizes) {
      std::vector<bool> covered(static_cast<size_t>(width) * height);
      const std::vector<ShortRect> steps = RunTransition(type, width, height);
      ASSERT_LT(steps.size(), 2'000'000u) << "type " << type << " never ends";
      for (const ShortRect& r : steps)
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
          for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x)
            covered[static_cast<size_t>(y) * width + x] = true;
      size_t missing = 0;
      for (bool pixel : covered) missing += !pixel;
      EXPECT_EQ(missing, 0u) << "type " << type << " over " << width << "x" << height;
    }
  }
}

TEST(SlideTransition, UnknownTypesWipeDown) {
  for (const int32_t type : {0, 20, int32_t{kTransitionShowType}})
    EXPECT_EQ(RunTransition(type, 50, 30), RunTransition(kTransitionWipeDown, 50, 30)) << type;
}

TEST(SlideTransition, AWipeDownOverAHundredPixelsTakesThirteenBands) {
  const std::vector<ShortRect> steps = RunTransition(kTransitionWipeDown, 40, 100);
  ASSERT_EQ(steps.size(), 13u);
  EXPECT_EQ(steps.front(), (ShortRect{0, 0, 40, 8}));
  EXPECT_EQ(steps.back(), (ShortRect{0, 96, 40, 100}));
  EXPECT_EQ(RunTransition(kTransitionWipeUp, 40, 100).back(), (ShortRect{0, 0, 40, 4}));
  EXPECT_EQ(RunTransition(kTransitionWipeRight, 100, 40).size(), 13u);
  EXPECT_EQ(RunTransition(kTransitionWipeLeft, 100, 40).back(), (ShortRect{0, 0, 4, 40}));
}

TEST(SlideTransition, TheDissolveVisitsEveryCellOnce) {
  EXPECT_EQ(RunTransition(kTransitionDissolve16, 16, 16), (std::vector<ShortRect>{{0, 0, 16, 16}}));

  const std::vector<ShortRect> steps = RunTransition(kTransitionDissolve16, 64, 32);
  ASSERT_EQ(steps.size(), 8u);
  std::set<std::pair<int, int>> cells;
  for (const ShortRect& r : steps) {
    EXPECT_EQ(r.right - r.left, 16);
    EXPECT_EQ(r.bottom - r.top, 16);
    cells.insert({r.left / 16, r.top / 16});
  }
  EXPECT_EQ(cells.size(), 8u);
  // The register's scattered order: (column, row) 0,0 then 1,0, 2,1, 3,1, 3,0.
  const std::vector<ShortRect> first(steps.begin(), steps.begin() + 5);
  EXPECT_EQ(
      first,
      (std::vector<ShortRect>{
          {0, 0, 16, 16}, {16, 0, 32, 16}, {32, 16, 48, 32}, {48, 16, 64, 32}, {48, 0, 64, 16}}));
}

TEST(SlideTransition, AnEmptyAreaEndsEveryKind) {
  for (int32_t type = kTransitionWipeDown; type <= kTransitionDissolve16; ++type)
    EXPECT_LT(RunTransition(type, 0, 0, 10'000).size(), 10'000u) << type;
}

TEST(SlideTransition, BlindsMoveOneLineAPassForSixteenPasses) {
  const std::vector<ShortRect> steps = RunTransition(kTransitionBlindsHorizontal, 50, 10);
  ASSERT_EQ(steps.size(), 16u);
  for (int pass = 0; pass < 5; ++pass)
    EXPECT_EQ(steps[pass], (ShortRect{0, static_cast<int16_t>(pass * 2), 50,
                                      static_cast<int16_t>(pass * 2 + 2)}))
        << pass;
  for (int pass = 5; pass < 16; ++pass) EXPECT_TRUE(steps[pass].IsEmpty()) << pass;
  EXPECT_EQ(RunTransition(kTransitionBlindsVertical, 10, 50)[1], (ShortRect{2, 0, 4, 50}));
}

TEST(SlideTransition, TheCheckerboardCoversWholeCellsInTwoPasses) {
  const std::vector<ShortRect> steps = RunTransition(kTransitionCheckerboardRows, 100, 40);
  std::vector<std::pair<int, int>> cells;
  for (const ShortRect& r : steps) cells.push_back({r.top / 32, r.left / 32});
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 2}, {1, 1}, {1, 3},
                                                     {0, 1}, {0, 3}, {1, 0}, {1, 2}};
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(steps.back(), (ShortRect{64, 32, 96, 64}));
  EXPECT_EQ(RunTransition(kTransitionCheckerboardColumns, 100, 40).size(), 8u);
}

TEST(SlideTransition, TheRandomSequenceStartsWithItsKindsAndWraps) {
  RandomTransitionSequence sequence;
  std::vector<int32_t> picks;
  for (int i = 0; i < 258; ++i) picks.push_back(sequence.NextType());
  EXPECT_EQ(std::vector<int32_t>(picks.begin(), picks.begin() + 4),
            (std::vector<int32_t>{kTransitionWipeDown, kTransitionWipeRight, kTransitionWipeUp,
                                  kTransitionBlindsVertical}));
  // The 258th pick reads the first byte again, the 257th the last.
  EXPECT_EQ(picks[257], picks[0]);
  RandomTransitionSequence again;
  for (int i = 0; i < 257; ++i) EXPECT_EQ(again.NextType(), picks[i]) << i;
  const std::set<int32_t> offered = {1, 2, 3, 4, 7, 8, 13};
  for (const int32_t pick : picks) EXPECT_TRUE(offered.count(pick)) << pick;
}

}  // namespace

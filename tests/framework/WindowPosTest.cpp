/*
 * Covers the text form of a window placement, the default placement and the clamping to a display,
 * all on plain values with no window opened. FormatWindowPos stores the screen size ahead of the
 * placement, and ParseWindowPos compares that size with the current screen before it gives a
 * placement back. A refused text gives an empty optional, so the tests that read fields assert the
 * result first.
 */
#include <gtest/gtest.h>

#include "framework/app/WindowPos.h"

using framework::ClampToScreen;
using framework::DefaultWindowPlacement;
using framework::FormatWindowPos;
using framework::ParseWindowPos;
using framework::ScreenSize;
using framework::WindowPlacement;

TEST(WindowPos, RoundTripKeepsAllTwelveNumbers) {
  WindowPlacement placement;
  placement.flags = 2;
  placement.showCommand = framework::kShowMaximized;
  placement.minX = -32000;
  placement.minY = -32000;
  placement.maxX = -4;
  placement.maxY = -4;
  placement.left = 10;
  placement.top = 20;
  placement.right = 810;
  placement.bottom = 620;
  const std::string text = FormatWindowPos({1024, 768}, placement);
  // The screen's width and height lead the text, so flags and the show command are its third and
  // fourth numbers, here 2 and 3. Changing this order would break texts already stored.
  EXPECT_EQ(text, "1024 768 2 3 -32000 -32000 -4 -4 10 20 810 620");
  const auto parsed = ParseWindowPos(text, {1024, 768});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, placement);
}

TEST(WindowPos, RefusedTextsGiveNoPlacement) {
  struct Case {
    const char* text;
    ScreenSize screen;
  };
  // Each row breaks one condition. A saved screen larger in just one direction is enough for a
  // refusal, as 1280 against 1024 shows.
  const Case cases[] = {
      {"*", {1024, 768}},
      {"", {1024, 768}},
      {"1024 768 0 1 -1 -1 -1 -1 0 0 100", {1024, 768}},            // eleven numbers
      {"1024 768 0 1 -1 -1 -1 -1 0 0 100 x", {1024, 768}},          // not a number
      {"1280 768 0 1 -1 -1 -1 -1 0 0 100 100", {1024, 768}},        // wider saved screen
      {"1024 1024 0 1 -1 -1 -1 -1 0 0 100 100", {1024, 768}},       // higher saved screen
      {"-5 768 0 1 -1 -1 -1 -1 0 0 100 100", {1024, 768}},          // negative unsigned
      {"1024 768 0 1 -1 -1 -1 -1 0 0 100 99999999999", {1024, 768}},  // out of 32 bits
  };
  for (const Case& c : cases)
    EXPECT_FALSE(ParseWindowPos(c.text, c.screen)) << c.text;
}

TEST(WindowPos, SmallerSavedScreenIsTaken) {
  const auto parsed = ParseWindowPos("800 600 0 1 -1 -1 -1 -1 5 6 705 506", {1024, 768});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->left, 5);
  EXPECT_EQ(parsed->bottom, 506);
}

TEST(WindowPos, DefaultIsNineTenthsFromTheTopLeft) {
  const WindowPlacement p = DefaultWindowPlacement({1024, 768}, framework::kShowNormal);
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.minX, -1);
  EXPECT_EQ(p.maxY, -1);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.top, 0);
  // The fraction is dropped: nine tenths of 1024 is 921.6 and gives 921, nine tenths of 768 is
  // 691.2 and gives 691.
  EXPECT_EQ(p.right, 921);
  EXPECT_EQ(p.bottom, 691);
}

TEST(WindowPos, ClampKeepsTheWindowOnTheDisplay) {
  struct Case {
    int32_t left, top, right, bottom;
    int32_t wantLeft, wantTop, wantRight, wantBottom;
  };
  // A window that fits keeps its size and is shifted: 900 to 1100 is 200 wide, so right becomes
  // 1024 and left 824.
  const Case cases[] = {
      {10, 20, 110, 120, 10, 20, 110, 120},          // already on screen
      {-50, -60, 50, 40, 0, 0, 100, 100},           // moved in from the top-left
      {900, 700, 1100, 900, 824, 568, 1024, 768},   // moved in from the bottom-right
      {-10, -10, 5000, 5000, 0, 0, 1024, 768},      // cut to the screen
      {100, 100, 100, 90, 100, 100, 101, 101},      // empty becomes one pixel
  };
  for (const Case& c : cases) {
    WindowPlacement p;
    p.left = c.left;
    p.top = c.top;
    p.right = c.right;
    p.bottom = c.bottom;
    const WindowPlacement out = ClampToScreen(p, {1024, 768});
    EXPECT_EQ(out.left, c.wantLeft) << c.left;
    EXPECT_EQ(out.top, c.wantTop) << c.top;
    EXPECT_EQ(out.right, c.wantRight) << c.right;
    EXPECT_EQ(out.bottom, c.wantBottom) << c.bottom;
  }
}

#include <gtest/gtest.h>

#include "framework/docview/ScrollRules.h"

using framework::ScrollRequest;

TEST(ScrollRules, PlainVertical) {
  struct Case {
    ScrollRequest request;
    int32_t current, page, total, thumb, want;
  };
  const Case cases[] = {
      {ScrollRequest::kLineBack, 5, 4, 20, 0, 4},
      {ScrollRequest::kLineBack, 0, 4, 20, 0, 0},
      {ScrollRequest::kLineForward, 5, 4, 20, 0, 6},
      {ScrollRequest::kLineForward, 16, 4, 20, 0, 16},   // the last page stays
      {ScrollRequest::kPageBack, 5, 4, 20, 0, 1},
      {ScrollRequest::kPageForward, 5, 4, 20, 0, 9},
      {ScrollRequest::kPageForward, 14, 4, 20, 0, 16},
      {ScrollRequest::kThumbRelease, 5, 4, 20, 11, 11},  // releasing the thumb scrolls
      {ScrollRequest::kThumbTrack, 5, 4, 20, 11, 5},     // tracking does not
      {ScrollRequest::kEndScroll, 5, 4, 20, 11, 5},
      {ScrollRequest::kStart, 5, 4, 20, 0, 0},
      {ScrollRequest::kEnd, 5, 4, 20, 0, 16},            // bottom shows the last page
      {ScrollRequest::kPageForward, 0, 10, 6, 0, 0},     // content shorter than the page
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::PlainVerticalScroll(c.request, c.current, c.page, c.total, c.thumb), c.want)
        << static_cast<int>(c.request) << " from " << c.current;
}

TEST(ScrollRules, PlainHorizontal) {
  struct Case {
    ScrollRequest request;
    int32_t current, page, left, right, thumb, want;
  };
  const Case cases[] = {
      {ScrollRequest::kLineBack, 40, 100, 0, 300, 0, 24},
      {ScrollRequest::kLineBack, 10, 100, 0, 300, 0, 0},
      {ScrollRequest::kLineForward, 40, 100, 0, 300, 0, 56},
      {ScrollRequest::kPageForward, 150, 100, 0, 300, 0, 200},
      {ScrollRequest::kPageBack, 150, 100, 0, 300, 0, 50},
      {ScrollRequest::kThumbRelease, 0, 100, 0, 300, 120, 120},
      {ScrollRequest::kThumbTrack, 0, 100, 0, 300, 120, 0},
      {ScrollRequest::kStart, 150, 100, 0, 300, 0, 0},    // the extent's left
      {ScrollRequest::kEnd, 0, 100, 0, 300, 0, 200},      // the last page
      {ScrollRequest::kEnd, 0, 100, 0, 60, 0, 0},         // narrower than the page
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::PlainHorizontalScroll(c.request, c.current, c.page, 16, c.left, c.right, c.thumb), c.want)
        << static_cast<int>(c.request) << " from " << c.current;
}

TEST(ScrollRules, ScrollView) {
  struct Case {
    ScrollRequest request;
    int32_t current, page, total, thumb, want;
  };
  const Case cases[] = {
      {ScrollRequest::kLineForward, 0, 100, 500, 0, 8},
      {ScrollRequest::kLineBack, 4, 100, 500, 0, 0},
      {ScrollRequest::kPageForward, 0, 100, 500, 0, 100},
      {ScrollRequest::kPageForward, 350, 100, 500, 0, 400},
      {ScrollRequest::kThumbTrack, 0, 100, 500, 250, 250},  // follows the thumb
      {ScrollRequest::kThumbRelease, 0, 100, 500, 450, 400},
      {ScrollRequest::kEnd, 0, 100, 500, 0, 400},
      {ScrollRequest::kStart, 300, 100, 500, 0, 0},
      {ScrollRequest::kLineForward, 0, 100, 80, 0, 0},      // content fits
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::ScrollViewScroll(c.request, c.current, c.page, c.total, c.thumb), c.want)
        << static_cast<int>(c.request) << " from " << c.current;
}

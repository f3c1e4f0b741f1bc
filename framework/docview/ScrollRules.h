#pragma once
// Where a scroll request takes a view: the plain base counts its vertical
// scroll in the derived view's own unit (rows of thumbnails), the scroll
// view base in pixels with a line of 8.

#include <cstdint>

namespace framework {

enum class ScrollRequest : uint8_t {
  kLineBack,     // up or left
  kLineForward,  // down or right
  kPageBack,
  kPageForward,
  kThumbRelease,  // the thumb let go at a position
  kThumbTrack,    // the thumb being dragged
  kStart,         // top or left end
  kEnd,           // bottom or right end
  kEndScroll,
};

// Plain base, vertical: current = visible top, page = visible height,
// total = extent height. Thumb tracking and the end of a scroll keep the
// position; the result lies in 0..total - page.
int32_t PlainVerticalScroll(ScrollRequest request, int32_t current, int32_t page, int32_t total,
                            int32_t thumb);

// Plain base, horizontal: current = visible left, page = visible width, a line
// is `lineStep` pixels; the ends are the extent's left and right. The result
// lies in 0..extentRight - page.
int32_t PlainHorizontalScroll(ScrollRequest request, int32_t current, int32_t page, int32_t lineStep,
                              int32_t extentLeft, int32_t extentRight, int32_t thumb);

// Scroll view base, either direction: a line is 8 pixels, a page the client
// size, the thumb scrolls while dragged; the result lies in 0..total - page
// (0 when the content fits).
int32_t ScrollViewScroll(ScrollRequest request, int32_t current, int32_t page, int32_t total,
                         int32_t thumb);

inline constexpr int32_t kScrollViewLine = 8;

}  // namespace framework

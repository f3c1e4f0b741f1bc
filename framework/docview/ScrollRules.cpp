#include "framework/docview/ScrollRules.h"

#include <algorithm>

namespace framework {

int32_t PlainVerticalScroll(ScrollRequest request, int32_t current, int32_t page, int32_t total,
                            int32_t thumb) {
  int32_t result = current;
  switch (request) {
    case ScrollRequest::kLineBack: result = current - 1; break;
    case ScrollRequest::kLineForward: result = current + 1; break;
    case ScrollRequest::kPageBack: result = current - page; break;
    case ScrollRequest::kPageForward: result = current + page; break;
    case ScrollRequest::kThumbRelease: result = thumb; break;
    case ScrollRequest::kStart: result = 0; break;
    case ScrollRequest::kEnd: result = total - 1; break;
    case ScrollRequest::kThumbTrack:
    case ScrollRequest::kEndScroll: break;
  }
  if (result < 0)
    result = 0;
  if (result + page - 1 >= total)
    result = std::max(total - page, 0);
  return result;
}

int32_t PlainHorizontalScroll(ScrollRequest request, int32_t current, int32_t page, int32_t lineStep,
                              int32_t extentLeft, int32_t extentRight, int32_t thumb) {
  int32_t result = current;
  switch (request) {
    case ScrollRequest::kLineBack: result = current - lineStep; break;
    case ScrollRequest::kLineForward: result = current + lineStep; break;
    case ScrollRequest::kPageBack: result = current - page; break;
    case ScrollRequest::kPageForward: result = current + page; break;
    case ScrollRequest::kThumbRelease: result = thumb; break;
    case ScrollRequest::kStart: result = extentLeft; break;
    case ScrollRequest::kEnd: result = extentRight; break;
    case ScrollRequest::kThumbTrack:
    case ScrollRequest::kEndScroll: break;
  }
  if (result < 0)
    result = 0;
  if (result > extentRight - page)
    result = std::max(extentRight - page, 0);
  return result;
}

int32_t ScrollViewScroll(ScrollRequest request, int32_t current, int32_t page, int32_t total,
                         int32_t thumb) {
  int32_t result = current;
  switch (request) {
    case ScrollRequest::kLineBack: result = current - kScrollViewLine; break;
    case ScrollRequest::kLineForward: result = current + kScrollViewLine; break;
    case ScrollRequest::kPageBack: result = current - page; break;
    case ScrollRequest::kPageForward: result = current + page; break;
    case ScrollRequest::kThumbRelease:
    case ScrollRequest::kThumbTrack: result = thumb; break;
    case ScrollRequest::kStart: result = 0; break;
    case ScrollRequest::kEnd: result = total; break;
    case ScrollRequest::kEndScroll: break;
  }
  return std::clamp(result, 0, std::max(total - page, 0));
}

}  // namespace framework

#include "framework/docview/ScrollViewBase.h"

#include <algorithm>

#include "framework/docview/ViewCanvas.h"

void ScrollViewBase::UpdateScrollBars() {
  const int extentWidth = extent_.right - extent_.left;
  const int extentHeight = extent_.bottom - extent_.top;
  const int pageWidth = client_.right - client_.left;
  const int pageHeight = client_.bottom - client_.top;
  const int left = std::clamp<int>(visible_.left, 0, std::max(extentWidth - pageWidth, 0));
  const int top = std::clamp<int>(visible_.top, 0, std::max(extentHeight - pageHeight, 0));
  visible_.Offset(static_cast<int16_t>(left - visible_.left), static_cast<int16_t>(top - visible_.top));
  if (ViewCanvas* canvas = Canvas()) {
    canvas->SetScrollbar(wxHORIZONTAL, left, pageWidth, extentWidth > pageWidth ? extentWidth : 0);
    canvas->SetScrollbar(wxVERTICAL, top, pageHeight, extentHeight > pageHeight ? extentHeight : 0);
  }
}

void ScrollViewBase::OnScrollRequest(int orientation, framework::ScrollRequest request, int32_t thumb) {
  const bool vertical = orientation == wxVERTICAL;
  const int32_t current = vertical ? visible_.top : visible_.left;
  const int32_t page = vertical ? client_.bottom - client_.top : client_.right - client_.left;
  const int32_t total = vertical ? extent_.bottom - extent_.top : extent_.right - extent_.left;
  const int32_t result = framework::ScrollViewScroll(request, current, page, total, thumb);
  if (result == current)
    return;
  if (vertical)
    ScrollBy(0, result - current);
  else
    ScrollBy(result - current, 0);
}

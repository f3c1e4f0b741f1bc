#include "browser/PrinterIndexSurface.h"

#include <string>

#include "framework/app/SinglePicturePrint.h"
#include "framework/drawing/PrinterDevice.h"
#include "imagecore/base/TextString.h"

namespace browser {

namespace {

TextString TextOf(std::string_view text) { return TextString(std::string(text).c_str()); }

}  // namespace

bool PrinterIndexSurface::DrawPicture(const PageRect& rect) {
  return picture_ && device_.DrawImage(framework::ShortRectOf(rect), *picture_, nullptr) == kStatusOk;
}

void PrinterIndexSurface::DrawText(std::string_view text, const PageRect& rect, int32_t pointSize,
                                   int32_t alignment) {
  device_.DrawText(TextOf(text), framework::ShortRectOf(rect), pointSize, alignment);
}

void PrinterIndexSurface::DrawTextBlock(std::string_view text, const PageRect& rect, int32_t pointSize,
                                        int32_t horizontal, int32_t vertical) {
  device_.DrawTextBlock(TextOf(text), framework::ShortRectOf(rect), pointSize, horizontal, vertical);
}

std::string PrinterIndexSurface::FitText(std::string_view text, int32_t width, int32_t pointSize) {
  TextString fitted;
  device_.FitText(fitted, TextOf(text), width, pointSize);
  return fitted.Text();
}

}  // namespace browser

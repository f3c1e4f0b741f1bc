#include "framework/drawing/FitText.h"

#include <string_view>
#include <vector>

#include "imagecore/base/TextString.h"

namespace framework {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// Where the last `count` characters of the text start (whole UTF-8
// sequences); 0 when it has no more.
size_t StartOfLast(const std::string& text, int count) {
  std::vector<size_t> starts;
  for (const char* p = text.c_str(); *p; p = TextString::NextChar(p))
    starts.push_back(static_cast<size_t>(p - text.c_str()));
  return starts.size() > static_cast<size_t>(count) ? starts[starts.size() - count] : 0;
}

}  // namespace

bool FitTextToWidth(DeviceContext& dc, const FontSpec& font, std::string& text, int32_t width) {
  TextSize size;
  if (!dc.TextExtent(font, text, size))
    return false;
  while (size.width > width && text != kEllipsis) {
    text.resize(StartOfLast(text, 2));
    text += kEllipsis;
    dc.TextExtent(font, text, size);
  }
  return true;
}

}  // namespace framework

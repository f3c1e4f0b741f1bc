#include "editor/text/ScreenText.h"

#include "editor/core/text/TextRenderer.h"
#include "editor/text/WxTextRasterizer.h"

int32_t ZoomedTextHeight(int32_t height, ZoomRatio zoom) {
  const int64_t twice = int64_t{2} * height * zoom.numerator;
  const int64_t rounded = (twice + (twice < 0 ? -zoom.denominator : zoom.denominator)) / (2 * zoom.denominator);
  return static_cast<int32_t>(rounded);
}

Image* ScreenText::Render(const TextObject& text, ZoomRatio zoom, ShortPoint size) {
  if (image_ && text_ == text.text.Text() && style_ == text.style && colour_ == text.colour &&
      zoom_ == zoom && size_ == size)
    return image_.get();
  image_.reset();
  if (size.x <= 0 || size.y <= 0 || zoom.numerator <= 0 || zoom.denominator <= 0)
    return nullptr;
  text_ = text.text.Text();
  style_ = text.style;
  colour_ = text.colour;
  zoom_ = zoom;
  size_ = size;
  TextStyle zoomed = text.style;
  zoomed.height = ZoomedTextHeight(zoomed.height, zoom);
  if (zoomed.height <= 0)
    return nullptr;
  WxTextRasterizer rasterizer;
  image_ = MakeTextImage(rasterizer, zoomed, text_, colour_, kImageRgb, nullptr, size, OversamplingFor(kImageRgb));
  return image_.get();
}

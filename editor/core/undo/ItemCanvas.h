#pragma once
// Where floating items draw: the image view, seen through what the items
// need of it. The view maps between its own coordinates and the image's and
// puts pixels and text on its surface.

#include <cstdint>

#include "imagecore/base/ShortRect.h"
#include "imagecore/image/ImageTypes.h"

class Image;
struct TextObject;

class ItemCanvas {
 public:
  virtual ~ItemCanvas() = default;

  virtual ShortRect ViewToImage(const ShortRect& rect) const = 0;
  virtual ShortRect ImageToView(const ShortRect& rect) const = 0;
  // The source rectangle of the image stretched into the destination (view
  // coordinates).
  virtual ImageStatus DrawImageRect(const ShortRect& destination, Image& image, const ShortRect& source) = 0;
  // The part `area` (image coordinates) of the text, clipped to `clip` (view
  // coordinates).
  virtual ImageStatus DrawText(const TextObject& text, const ShortRect& area, const ShortRect& clip) = 0;
};

#pragma once
// A thumbnail as a sheet cell draws it: fitted to the box by its aspect, and,
// when it is smaller than the box both ways, enlarged to the box and
// sharpened. When the enlarged image cannot be made the small one is drawn.
// The thumbnail is borrowed and must outlive the object.

#include <memory>

#include "editor/core/filters/FilterChain.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/image/FilterView.h"
#include "imagecore/image/ScaledView.h"

class Image;

namespace browser {

class FittedThumbnail {
 public:
  FittedThumbnail(Image& thumbnail, const ShortRect& box);
  FittedThumbnail(const FittedThumbnail&) = delete;
  FittedThumbnail& operator=(const FittedThumbnail&) = delete;

  // The image to draw into Rect().
  Image& Drawn() { return enlarged_ ? static_cast<Image&>(filtered_) : thumbnail_; }
  const ShortRect& Rect() const { return rect_; }
  bool Enlarged() const { return enlarged_; }

 private:
  bool Enlarge(const ShortRect& box);

  Image& thumbnail_;
  ScaledView scaled_;
  FilterChain chain_;
  FilterView filtered_;
  ShortRect rect_;
  bool enlarged_ = false;
};

}  // namespace browser

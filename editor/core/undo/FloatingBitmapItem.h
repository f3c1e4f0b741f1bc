#pragma once
// A floating piece of picture: the document's base image, a lifted
// selection, a pasted picture or a command's floating result. Its image is
// normally a TiledImage, whose clone shares pages until either writes.

#include <memory>

#include "editor/core/masks/SpanRegion.h"
#include "editor/core/undo/FloatingItem.h"
#include "imagecore/image/Image.h"

class FloatingBitmapItem : public FloatingItem {
 public:
  // Takes the image (null allowed).
  explicit FloatingBitmapItem(std::unique_ptr<Image> image);

  // Null when the image cannot be cloned.
  std::unique_ptr<FloatingItem> Clone() const override;
  // The image's pixels at the item's top-left corner, as far as they reach.
  ImageStatus Draw(ItemCanvas& canvas, const ShortRect& updateRect) override;

  // Forgets the outline of the selection, built again when next drawn.
  void ResetShape() override { outline_.Free(); }

  Image* GetImage() const { return image_.get(); }
  // The outline of the image's selection at the zoom it was built for; a
  // copy of the item starts without one.
  SpanRegion& Outline() { return outline_; }

 private:
  // The other's place, flags and id with the given image.
  FloatingBitmapItem(const FloatingBitmapItem& other, std::unique_ptr<Image> image);

  std::unique_ptr<Image> image_;
  SpanRegion outline_;
};

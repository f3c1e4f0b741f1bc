#pragma once
// A photo composed under a template picture: wherever the template is pure
// black inside its window (the bounding rectangle of its pure-black pixels),
// the photo shows through, scaled to cover the window; it can be zoomed and
// moved inside it. Reading the image composes; it cannot be written. A
// template pixel of value 1 in a channel reads as 0 there, so a template can
// draw black that does not let the photo through.
//
// For a preview the template is reduced by an integer factor; the window,
// photo size and placement are then in the reduced picture's coordinates.
// The reduced template is a TiledImage, so previews need Tmm running.

#include <cstdint>
#include <memory>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"

class TemplateImage : public Image {
 public:
  TemplateImage() = default;
  TemplateImage(const TemplateImage&) = delete;
  TemplateImage& operator=(const TemplateImage&) = delete;
  ~TemplateImage() override;

  // Deletes the template, the reduced template and the photo target, and
  // forgets the photo.
  void Release() override;
  // The composition, in the own format (three channels) or 0.
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  // A template image cannot be written: kStatusWrongType.
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // Adopts an RGB picture as the template at full size and finds its window.
  // kStatusWrongType for another type (kStatusBadArgument for none); the refused picture is deleted and
  // nothing else changes.
  ImageStatus SetTemplate(std::unique_ptr<Image> picture);

  // Shows the template reduced by `factor` (1: full size); the window, and
  // with a photo its size and placement, follow, and the photo is rendered
  // again. kStatusNoMemory or kStatusTmmError when the reduced template cannot be
  // made, kStatusBadArgument for a factor
  // below 1 or one that leaves no pixels; nothing changes then.
  ImageStatus SetPreviewReduction(int16_t factor);

  // Places a photo (borrowed; it must outlive this image or the next
  // SetPhoto) under the template; `target` (owned from now on) receives the
  // scaled photo. Mode 1 keeps the photo's own size when that is larger than
  // the window both ways; otherwise the photo is scaled to just cover the
  // window. The placement is centred. 1 when the photo was rendered, else 0.
  int SetPhoto(Image& photo, std::unique_ptr<Image> target, int mode);

  // Scales the photo by `factor` about the point (x, y), keeping it between
  // just covering the window and twice the photo's own width, and brings the
  // zoomed point to the window's centre. 1 when the placement changed and the
  // photo was rendered, else 0.
  int ZoomPhoto(int16_t x, int16_t y, double factor);

  // Moves the placement by (dx, dy), stopping at the photo's edges; 1 when it
  // changed.
  int MovePhoto(int16_t dx, int16_t dy);

  const ShortRect& Window() const { return window_; }
  // The part of the scaled photo under the window.
  const ShortRect& Placement() const { return placement_; }
  int16_t PhotoWidth() const { return photoWidth_; }
  int16_t PhotoHeight() const { return photoHeight_; }
  int16_t ReductionFactor() const { return reduction_; }

 private:
  // The bounding rectangle of the template's pure-black pixels, at full size.
  ShortRect FindWindow() const;
  // The photo's size that just covers the window, proportions kept.
  void FitPhoto();
  // A placement of the window's size at (left, top), moved back inside the
  // scaled photo where it leaves it.
  void PlaceAt(int32_t left, int32_t top);
  // Scales the photo into the target; 1 on success, else 0.
  int RenderPhoto();
  // Whether the scaled photo covers the window both ways.
  bool PhotoCoversWindow() const;

  std::unique_ptr<Image> template_;
  std::unique_ptr<Image> reducedTemplate_;  // null at full size
  Image* photo_ = nullptr;                  // borrowed
  std::unique_ptr<Image> photoTarget_;      // the photo at its scaled size
  int16_t photoWidth_ = 0;
  int16_t photoHeight_ = 0;
  ShortRect fullWindow_;  // the window at full size
  ShortRect window_;
  ShortRect placement_;
  ConvertedView photoView_;  // the photo seen as RGB
  int16_t reduction_ = 1;
};

#pragma once
// Writes selections into an image's mask channel (kFormatMask: 0 not
// selected, 255 selected), beside the image's has-mask flag that says whether
// a selection exists at all. Without a selection the mask holds 255
// everywhere, so that work done through the mask covers the whole picture.
//
// A shape is rendered in a work mask first and then replaces the image's
// selection. A polygon's inside is what cannot be reached from outside its
// box without crossing its outline; only the part of the box that lies in
// the picture is rendered, so the work mask is never larger than the picture.

#include <cstdint>

#include "editor/core/masks/SeedFill.h"
#include "editor/core/masks/WorkMask.h"
#include "imagecore/image/Image.h"

class ConvertedView;
class PtrArray;

class MaskRenderer : protected SeedFillRows {
 public:
  MaskRenderer() = default;
  MaskRenderer(const MaskRenderer&) = delete;
  MaskRenderer& operator=(const MaskRenderer&) = delete;
  virtual ~MaskRenderer() = default;

  // Selects the inside of the closed polygon, its outline included. `points`
  // holds ShortPoint pointers (borrowed) in the image's coordinates; points
  // may lie outside the picture, and only the part inside reaches the mask.
  // 11, with the mask unchanged, for fewer than three points or a polygon
  // more than 32767 pixels wide or high; 2 when memory is short; else the
  // image's status. A failure while the mask is written leaves no selection.
  ImageStatus RenderPolygon(Image& image, const PtrArray& points);

  // Every mask byte 255 and the has-mask flag set: the whole picture selected.
  static ImageStatus SelectAll(Image& image);
  // Every mask byte 255 and the has-mask flag cleared: no selection.
  static ImageStatus ClearMask(Image& image);

 protected:
  // Work-mask values: the fill takes bytes with kFillable set and leaves
  // kFilled; bytes of kFilled and above become selected.
  static constexpr uint8_t kFillable = 1;
  static constexpr uint8_t kFilled = 2;

  // The image itself when it is of `type`, else `view` attached to it as
  // `type` (a view passes mask traffic and the mask flags to its source).
  static ImageStatus ViewAs(Image& image, ImageType type, ConvertedView& view, Image*& out);

  // The work mask's row.
  ImageStatus GetRow(int32_t y, uint8_t*& row) override;

  // Replaces the image's selection: the bytes of `part` of the work mask go
  // to the image moved by (dx, dy), those of kFilled and above as 255, others
  // as 0; every mask byte elsewhere becomes 0. The image then recomputes its
  // mask bounds and has its has-mask flag set. On failure the image is left
  // without a selection.
  ImageStatus CombineIntoMask(Image& image, const FillBox& part, int32_t dx, int32_t dy);

  WorkMask work_;

 private:
  ImageStatus WriteMask(Image& image, const FillBox& part, int32_t dx, int32_t dy);
};

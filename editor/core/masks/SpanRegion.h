#pragma once
// The outline of an image's selection at a view's zoom: the edge pixels of
// the mask gathered into a SpanTable. When the view shows the picture smaller
// the table is built at view scale, each table pixel standing for the mask
// bytes it covers (combined by OR, down the rows and then along them; a last
// partial group at the picture's right or bottom edge joins the last whole
// one); otherwise it is built at image scale.

#include <cstdint>

#include "editor/core/masks/SeedFill.h"
#include "editor/core/masks/SpanTable.h"
#include "framework/drawing/ZoomSteps.h"
#include "imagecore/image/Image.h"

class SpanRegion {
 public:
  // Builds the table of the image's mask for the zoom. 11 for a zoom part
  // below 1, 2 when memory is short, else the image's read status; on
  // failure the region holds no table.
  ImageStatus Build(const ZoomRatio& zoom, Image& image);
  void Free();

  // Whether the table was built for this zoom and not freed since.
  bool IsBuiltFor(const ZoomRatio& zoom) const;
  // Every mask byte inside the selection's bounds is selected: the outline
  // is the table area's rectangle.
  bool IsMaskFull() const { return maskFull_; }
  // The table's place in table pixels (view pixels when built smaller, else
  // image pixels): spans count x from its left and rows from its top.
  const FillBox& Area() const { return area_; }
  const SpanTable& Table() const { return table_; }

 private:
  ImageStatus BuildTable(Image& source, int32_t step);

  SpanTable table_;
  FillBox area_;
  ZoomRatio builtZoom_;
  bool valid_ = false;
  bool maskFull_ = false;
};

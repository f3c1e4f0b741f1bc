#pragma once
// The disk sheet's thumbnail view: each cell shows the picture's file name
// above its thumbnail, its capture date below, a badge with the number of a
// panorama or sequence picture, a raised frame, and a thin frame around
// the thumbnail.

#include "browser/SDXContactSheet.h"
#include "framework/drawing/DeviceContext.h"

class CorvaneDiskContactSheet : public SDXContactSheet {
 public:
  // The texts a cell shows: the file name and the capture date.
  std::string NameLine(ImageKey key);
  std::string DateLine(ImageKey key);

 protected:
  browser::CellSizes SetCellSizes(int32_t mode) override;
  void DrawCellExtras(ImageKey key, const ShortRect& cell, framework::DeviceContext& surface) override;

 private:
  void DrawBadge(const std::string& number, int32_t icon, const ShortRect& box, int32_t top,
                 framework::DeviceContext& surface);

  framework::FontSpec captionFont_;
  int32_t lineHeight_ = 20;
  int32_t lineGap_ = 4;
};

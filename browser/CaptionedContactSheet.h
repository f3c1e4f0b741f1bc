#pragma once
// A thumbnail view whose cells show a name above the thumbnail and a date
// below it, a badge with the number of a panorama or sequence picture, a
// raised frame, and a thin frame around the thumbnail. The disk and camera
// sheets say which name and date.

#include <string>

#include "browser/SDXContactSheet.h"
#include "framework/drawing/DeviceContext.h"

class CaptionedContactSheet : public SDXContactSheet {
 public:
  // The texts a cell shows above and below its thumbnail.
  virtual std::string NameLine(ImageKey key) = 0;
  virtual std::string DateLine(ImageKey key) = 0;
  // What the sheet says in its middle while it shows a location without
  // pictures; nothing by default.
  virtual std::string EmptyHint() { return {}; }

 protected:
  browser::CellSizes SetCellSizes(int32_t mode) override;
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override;
  void DrawCellExtras(ImageKey key, const ShortRect& cell, framework::DeviceContext& surface) override;

 private:
  void DrawEmptyHint(framework::DeviceContext& surface);
  void DrawBadge(const std::string& number, int32_t icon, const ShortRect& box, int32_t top,
                 framework::DeviceContext& surface);

  framework::FontSpec captionFont_;
  int32_t lineHeight_ = 20;
  int32_t lineGap_ = 4;
};

#pragma once
// An index layout's page on the printer device. The printout starts and
// ends the pages, so the layout's page calls only answer; the picture of
// the cell about to be printed is set first.

#include "browser/core/IndexPrintSurface.h"

class Image;
class PrinterDevice;

namespace browser {

class PrinterIndexSurface : public IndexPrintSurface {
 public:
  explicit PrinterIndexSurface(PrinterDevice& device) : device_(device) {}

  // The next cell's picture (borrowed); null draws nothing.
  void SetPicture(Image* picture) { picture_ = picture; }

  bool StartPage() override { return true; }
  bool EndPage() override { return true; }
  bool DrawPicture(const PageRect& rect) override;
  void DrawText(std::string_view text, const PageRect& rect, int32_t pointSize, int32_t alignment) override;
  void DrawTextBlock(std::string_view text, const PageRect& rect, int32_t pointSize, int32_t horizontal,
                     int32_t vertical) override;
  std::string FitText(std::string_view text, int32_t width, int32_t pointSize) override;

 private:
  PrinterDevice& device_;
  Image* picture_ = nullptr;
};

}  // namespace browser

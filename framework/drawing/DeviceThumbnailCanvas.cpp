#include "framework/drawing/DeviceThumbnailCanvas.h"

#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/DisplayImage.h"

void DeviceThumbnailCanvas::DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (framework::DeviceContext* dc = device_.GetDC())
    dc->DrawLine(x0, y0, x1, y1, framework::DevicePen{1, framework::kBlack},
                 framework::RasterMode::kCopy);
}

int32_t DeviceThumbnailCanvas::DrawImage(const ShortRect& destination, Image& image) {
  DisplayImage display;
  const ImageStatus status = display.SetupPalette(image.GetPalette());
  if (status != kStatusOk)
    return status;
  return display.Draw(device_.GetDC(), destination, image, image.Bounds(), nullptr);
}

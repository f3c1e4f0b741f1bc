#pragma once
// What an image-file object draws its thumbnail on, over a drawing device:
// lines and images go to the device's context, images through a display
// image.

#include "fileformats/SDXDocumentFile.h"

class DrawingDevice;

class DeviceThumbnailCanvas : public ThumbnailCanvas {
 public:
  explicit DeviceThumbnailCanvas(DrawingDevice& device) : device_(device) {}

  // A black line one pixel wide; nothing on a detached device.
  void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1) override;
  // The whole image stretched into the destination; 8 on a detached device.
  int32_t DrawImage(const ShortRect& destination, Image& image) override;

 private:
  DrawingDevice& device_;
};

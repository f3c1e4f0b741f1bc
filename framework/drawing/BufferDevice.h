#pragma once
// The device that draws into an off-screen tiled image, which lives from one
// BeginDraw to the matching EndDraw. It can draw images through their
// selection mask, so floating pieces land by their shape.

#include "framework/drawing/DrawingDevice.h"
#include "imagecore/tmm/TiledImage.h"

// RGB pixels with a selection mask (format 0x87) in tiled memory; its mask
// state is the tiled image's. Reads and writes reach the tiled image only
// between Begin and End (kErrorUnsupported, kStatusImageError otherwise);
// writes never blend there, so a blended write of the target blends exactly
// once.
class BufferTarget : public DeviceTarget {
 public:
  BufferTarget();
  BufferTarget(const BufferTarget&) = delete;
  BufferTarget& operator=(const BufferTarget&) = delete;

  // Creates the tiled image of the rectangle's size; its status.
  ImageStatus Begin(framework::DeviceContext* dc, const ShortRect& rect) override;
  // Releases the tiled image.
  void End() override;
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  bool Active() const { return active_; }

 private:
  TiledImage tiled_;
  bool active_ = false;
};

class BufferDevice : public DrawingDevice {
 public:
  DeviceTarget& GetTarget() override { return target_; }
  // With the masked flag set, draws in two passes: the image's mask into the
  // buffer's mask, then its colours blended through it; the buffer's mask in
  // the drawn rectangle is 255 again afterwards.
  ImageStatus DrawImageRect(const ShortRect& destination, Image& image, const ShortRect& source,
                            ProgressScope* progress) override;
  void SetMasked(bool masked) override { masked_ = masked; }
  bool IsMasked() const override { return masked_; }

 private:
  BufferTarget target_;
  bool masked_ = false;
};

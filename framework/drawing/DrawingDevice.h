#pragma once
// Drawing devices: objects bound to a device context that turn image
// rectangles into device pixels. A device draws an image by copying it with
// CopyImageRect into its render target, an Image whose row writes end on the
// device, so scaling and type conversion come from the image core and the
// devices only choose the target's pixel type and how rows reach the device.
//
// Use: Attach to a device context, BeginDraw with the area, any number of
// DrawImageRect calls (or DrawImage alone, which brackets itself), EndDraw.
// Rectangles are in device coordinates.

#include <cstdint>

#include "imagecore/image/Image.h"

class ProgressScope;
class TextString;

namespace framework {
class DeviceContext;
struct DeviceRect;
}  // namespace framework

// The render target of a device: takes the drawn rectangle's size as its
// own, so a band written at (x, y) of the target lands at (x, y) of the
// rectangle. Targets cannot be read back, and refuse writes outside a
// Begin/End bracket or without a device context (kErrorUnsupported,
// kStatusImageError).
class DeviceTarget : public Image {
 public:
  virtual ImageStatus Begin(framework::DeviceContext* dc, const ShortRect& rect) = 0;
  virtual void End() = 0;

  // Hands the rows to the device context in one call, in the target's own
  // format (or 0); kStatusBadArgument for other formats.
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  framework::DeviceContext* Context() const { return dc_; }

 protected:
  // Starts a bracket: the rectangle's size and origin, the pixel type.
  void TakeArea(framework::DeviceContext* dc, const ShortRect& rect, ImageType type,
                PixelFormat format);
  // Where the target's rows of `rect` land on the device.
  virtual framework::DeviceRect Place(const ShortRect& rect) const;

  framework::DeviceContext* dc_ = nullptr;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
};

class DrawingDevice {
 public:
  DrawingDevice() = default;
  DrawingDevice(const DrawingDevice&) = delete;
  DrawingDevice& operator=(const DrawingDevice&) = delete;
  virtual ~DrawingDevice() = default;

  // Binds the device to the context and reads its size and resolution;
  // answers the dots per inch.
  virtual int16_t Attach(framework::DeviceContext* dc);
  virtual void Detach();
  virtual framework::DeviceContext* GetDC() const { return dc_; }
  virtual DeviceTarget& GetTarget() = 0;
  // 1: bilinear where the image allows it; anything else nearest neighbour.
  virtual int32_t GetScale() const { return scale_; }
  virtual void SetScale(int32_t method) { scale_ = method; }

  // The clip rectangle becomes the area; the target starts drawing there.
  virtual ImageStatus BeginDraw(const ShortRect& area);
  virtual ImageStatus EndDraw();
  // BeginDraw with the destination, the whole image, EndDraw.
  virtual ImageStatus DrawImage(const ShortRect& destination, Image& image,
                                ProgressScope* progress);
  // Draws the source rectangle of the image into the destination. The part
  // of the destination outside the clip rectangle is cut off together with
  // the matching part of the source; nothing left draws nothing and answers 0.
  virtual ImageStatus DrawImageRect(const ShortRect& destination, Image& image,
                                    const ShortRect& source, ProgressScope* progress);
  virtual void SetMasked(bool masked);
  virtual bool IsMasked() const { return false; }
  // Text is drawn by printers only; other devices draw nothing.
  virtual void DrawText(const TextString& text, const ShortRect& rect, int32_t pointSize,
                        int32_t alignment);
  virtual void DrawTextBlock(const TextString& text, const ShortRect& rect, int32_t pointSize,
                             int32_t horizontal, int32_t vertical);

  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  int16_t DotsPerInch() const { return dotsPerInch_; }
  const ShortRect& ClipRect() const { return clip_; }

 protected:
  // The destination cut to the clip rectangle and moved into target
  // coordinates, with the source cut in proportion; false when nothing is left.
  bool MapToTarget(const ShortRect& destination, const ShortRect& source, ShortRect& target,
                   ShortRect& cutSource) const;

  framework::DeviceContext* dc_ = nullptr;
  int16_t width_ = 0;
  int16_t height_ = 0;
  int16_t dotsPerInch_ = 0;
  ShortRect clip_;
  int32_t scale_ = 1;
};

#pragma once
// The device views paint with: a screen device with a buffer device inside.
// Everything is drawn into the buffer; EndDraw puts the finished area on the
// device context in one copy, so nothing flickers.

#include "framework/drawing/BufferDevice.h"
#include "framework/drawing/ScreenDevice.h"

class BufferedScreenDevice : public ScreenDevice {
 public:
  BufferedScreenDevice();

  // The buffer attaches first, then the screen part.
  int16_t Attach(framework::DeviceContext* dc) override;
  void Detach() override;
  // The scale method serves the buffer, which does the drawing.
  void SetScale(int32_t method) override;
  // The area becomes the dirty rectangle; the buffer starts there.
  ImageStatus BeginDraw(const ShortRect& area) override;
  // Copies the buffer to the device context, then releases it; the status
  // of the first failing step.
  ImageStatus EndDraw() override;
  ImageStatus DrawImageRect(const ShortRect& destination, Image& image, const ShortRect& source,
                            ProgressScope* progress) override;
  void SetMasked(bool masked) override { buffer_.SetMasked(masked); }
  bool IsMasked() const override { return buffer_.IsMasked(); }

  BufferDevice& Buffer() { return buffer_; }

 private:
  ShortRect dirty_;
  BufferDevice buffer_;
};

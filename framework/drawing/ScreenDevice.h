#pragma once
// The device that draws straight onto a window's (or a view surface's)
// device context. Displays are true colour here: the target hands the device
// RGB rows, one call per band of the copy.

#include "framework/drawing/DrawingDevice.h"

class ScreenTarget : public DeviceTarget {
 public:
  // RGB rows at the rectangle's place; 0.
  ImageStatus Begin(framework::DeviceContext* dc, const ShortRect& rect) override;
  // Forgets the device context: later writes answer kStatusImageError.
  void End() override;
};

// Scales by nearest neighbour unless told otherwise.
class ScreenDevice : public DrawingDevice {
 public:
  ScreenDevice();
  DeviceTarget& GetTarget() override { return target_; }

 private:
  ScreenTarget target_;
};

#pragma once
// The image that paints any other image onto a device context: Draw makes
// it the destination of an image copy, and every band of rows the copy
// writes into it goes straight to the device as RGB rows. It never holds a
// copy of the picture, and cannot be read back (kErrorUnsupported,
// kStatusImageError).
//
// Displays are true colour here: there is no palette to set up or realise,
// and the palette calls answer so.

#include "framework/drawing/ScreenDevice.h"

class ProgressScope;

class DisplayImage : public ScreenTarget {
 public:
  // 0: true-colour displays need no palette, so none is made.
  ImageStatus SetupPalette(const Palette*) { return kStatusOk; }
  // Nothing to realise or to change on a true-colour display.
  void RealizePalette(framework::DeviceContext*, int32_t) {}
  void SetPaletteEntries(const Palette&) {}

  // Draws the source rectangle of the image stretched (bilinear where the
  // image allows it) into the destination on the device context; the copy's
  // status. The device context the image held before is kept.
  ImageStatus Draw(framework::DeviceContext* dc, const ShortRect& destination, Image& source,
                   const ShortRect& sourceRect, ProgressScope* progress);
};

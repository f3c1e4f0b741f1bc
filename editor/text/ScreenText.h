#pragma once
// A floating text as an image view shows it: drawn through the toolkit's
// fonts at the view's zoom, its shape the picture's mask, kept until the
// text, its look, its colour or the zoom change (dragging it redraws from
// the kept picture).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/core/text/TextObject.h"
#include "framework/drawing/ZoomSteps.h"
#include "imagecore/image/Image.h"

// The character height at the zoom, to the nearest pixel with halves away
// from zero.
int32_t ZoomedTextHeight(int32_t height, ZoomRatio zoom);

class ScreenText {
 public:
  // The text at the zoom in a picture of the size; null when it cannot be
  // rendered.
  Image* Render(const TextObject& text, ZoomRatio zoom, ShortPoint size);

 private:
  std::string text_;
  TextStyle style_;
  std::array<uint8_t, 3> colour_{};
  ZoomRatio zoom_;
  ShortPoint size_;
  std::unique_ptr<Image> image_;
};

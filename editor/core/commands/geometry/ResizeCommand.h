#pragma once
// Scales the picture, or the lifted selection, to a new size: bilinear,
// nearest for palette and bilevel pictures.

#include <cstdint>

#include "editor/core/commands/CommandParams.h"

struct ResizeParams {
  int16_t width;       // -1 until set
  int16_t height;
  int32_t keepAspect;  // for the dialog only
};
static_assert(sizeof(ResizeParams) == 8);

class ResizeCommand : public CommandWithParams<ResizeParams> {
 public:
  ResizeCommand();

  // The dialog opens on the source's size.
  ImageStatus RunDialog() override;
  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override;
};

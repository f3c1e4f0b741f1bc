#pragma once
// Automatic levels: one stretch for all three channels, from the darkest to
// the brightest level each channel reaches once 2.5 % of the selection's
// pixels are cut off at either end.

#include <array>
#include <cstdint>

#include "editor/core/commands/CommandParams.h"
#include "editor/core/filters/TableFilter.h"

class InstantFixCommand : public CommandWithoutParams {
 public:
  using Histograms = std::array<std::array<uint32_t, 256>, 3>;

  InstantFixCommand();

  ImageStatus Apply(Image* source, ShortRect* sourceRect, Image* destination, ShortRect* destinationRect) override;

  // The stretch table of the red, green and blue histograms of `total`
  // pixels; the identity when the levels leave nothing to stretch.
  static std::array<uint8_t, 256> StretchTable(const Histograms& histograms, uint32_t total);

 private:
  TableFilter* filter_ = nullptr;  // owned by the chain
};

#pragma once
// The magic wand: selects the area around the last seed whose colours are
// like those under the seeds. The colours of every seed widen the accepted
// set, but only the area connected to the last seed (the release point of a
// wand stroke) through accepted colours is selected.
//
// A bilevel image is read as grey, a grey image as it is, every other kind
// as RGB. Each row of the picture is classified once, when the fill first
// reaches it.

#include <array>
#include <cstdint>
#include <memory>

#include "editor/core/masks/MaskRenderer.h"
#include "editor/core/masks/WandAcceptTable.h"

class MagicWandRegion : public MaskRenderer {
 public:
  MagicWandRegion() = default;
  ~MagicWandRegion() override = default;

  // In pairs, below and above the seed's value: channel 0, 1, then 2.
  void SetTolerance(const std::array<uint16_t, 6>& tolerance);
  std::array<uint16_t, 6> GetTolerance() const;

  // Replaces the image's selection with the wand's area. The seeds are
  // ShortPoint pointers (borrowed) in the image's coordinates. No seed: 0 and
  // nothing changed. 11, with nothing changed, when the last seed lies
  // outside the image; 2 when memory is short; else the image's status. A
  // failure while the mask is written leaves no selection.
  ImageStatus RenderSeeds(Image& image, const PtrArray& seeds);

 protected:
  // Classifies the source row: 1 accepted, 0 not.
  ImageStatus GetRow(int32_t y, uint8_t*& row) override;

 private:
  // The wand renders seeds, not polygons.
  using MaskRenderer::RenderPolygon;

  ImageStatus Fill(Image& source, int32_t seedX, int32_t seedY);

  WandTolerance tolerance_;
  WandAcceptTable accept_;
  Image* source_ = nullptr;  // borrowed, while a fill runs
  std::unique_ptr<uint8_t[]> sourceRow_;
};

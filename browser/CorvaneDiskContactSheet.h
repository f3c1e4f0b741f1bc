#pragma once
// The disk sheet's thumbnail view: each cell shows the picture's file name
// above its thumbnail and its capture date below.

#include "browser/CaptionedContactSheet.h"

class CorvaneDiskContactSheet : public CaptionedContactSheet {
 public:
  std::string NameLine(ImageKey key) override;
  std::string DateLine(ImageKey key) override;
  std::string EmptyHint() override;
};

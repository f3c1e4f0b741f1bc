#pragma once
// The two pictures an adjustment dialog shows: the picture's area reduced
// to the preview size once, and the same run through the command's preview
// after every change, so each change costs at most the preview's pixels.

#include <memory>

#include "editor/core/dialogs/PreviewLayout.h"
#include "imagecore/image/GlobalMemoryImage.h"

class ImageCommand;

class AdjustmentPreview {
 public:
  // Makes both pictures from the layout's area of the source. On failure
  // (memory) neither exists and nothing is drawn; the dialog still works.
  ImageStatus Prepare(Image& source, const PreviewLayout& layout);
  bool Prepared() const { return prepared_; }

  // The after picture from the before one through the command's preview with
  // the block; on failure the after picture is not to be shown.
  ImageStatus Update(ImageCommand& command, const void* block);

  GlobalMemoryImage& Before() { return before_; }
  GlobalMemoryImage& After() { return after_; }

 private:
  GlobalMemoryImage before_;
  GlobalMemoryImage after_;
  bool prepared_ = false;
};

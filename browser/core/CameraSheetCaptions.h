#pragma once
// The camera sheet's printed texts: the camera's file name stands for the
// path and the name, and the sheet's location heads every page.

#include <string>
#include <utility>

#include "browser/core/SheetCaptions.h"

namespace browser {

class CameraSheetCaptions final : public SheetCaptions {
 public:
  CameraSheetCaptions(PictureCatalog& pictures, std::string location)
      : SheetCaptions(pictures), location_(std::move(location)) {}

  std::string LocationText(const SDXDocumentFile*) override { return location_; }
  // The camera's file name; empty when the camera does not give it.
  std::string PathText(ImageKey key) override;
  std::string NameText(ImageKey key) override { return PathText(key); }

 private:
  std::string location_;
};

}  // namespace browser

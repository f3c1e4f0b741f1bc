#include "editor/core/document/PictureProperties.h"

#include "imagecore/image/GlobalMemoryImage.h"

PictureProperties::PictureProperties() = default;
PictureProperties::~PictureProperties() = default;

void PictureProperties::SetThumbnail(Image* thumbnail) {
  thumbnail_.reset();
  if (!thumbnail)
    return;
  // A copy of our own kind: a catalog's thumbnail may be an object of a
  // plug-in, which can be unloaded while the document still lives.
  auto copy = std::make_unique<GlobalMemoryImage>();
  if (copy->CopyFrom(*thumbnail, nullptr) == kStatusOk)
    thumbnail_ = std::move(copy);
}

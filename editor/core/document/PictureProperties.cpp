#include "editor/core/document/PictureProperties.h"

#include "imagecore/image/Image.h"

PictureProperties::PictureProperties() = default;
PictureProperties::~PictureProperties() = default;

void PictureProperties::SetThumbnail(Image* thumbnail) {
  thumbnail_.reset(thumbnail ? thumbnail->Clone() : nullptr);
}

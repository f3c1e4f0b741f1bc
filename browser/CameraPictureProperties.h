#pragma once
// The picture values an image document keeps for its Properties dialog,
// filled from the camera catalog for a picture opened from the camera.

#include "diskserver/framework/CatalogServerApi.h"

class PictureProperties;

namespace browser {

// Copies the camera picture's values into `properties`; a value whose query
// fails is left as it was. Nothing for null.
void FillImageDocumentProperties(PictureProperties* properties, ImageKey key);

}  // namespace browser

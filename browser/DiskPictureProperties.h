#pragma once
// What an image document opened from the disk sheet shows of its picture:
// the catalog's properties of the key, filled into the document's picture
// properties. A property the manager refuses stays unset.

#include <string>

#include "diskserver/framework/CatalogServerApi.h"

class PictureProperties;

namespace browser {

// `path` is the picture file's full path, empty when the file object has none.
void FillDiskPictureProperties(ImageKey key, const std::string& path, PictureProperties& properties);

}  // namespace browser

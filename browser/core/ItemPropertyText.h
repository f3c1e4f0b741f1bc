#pragma once
// The text of one details-table column for one picture; the disk sheet's
// captions use it too.

#include <cstdint>

#include "diskserver/framework/CatalogServerApi.h"

class TextString;

namespace browser {

class PictureCatalog;

// `out` starts empty; false when the picture's value is not available.
bool ItemPropertyText(PictureCatalog& pictures, int32_t kind, ImageKey key, TextString* out);

}  // namespace browser

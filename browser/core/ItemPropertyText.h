#pragma once
// The text of one details-table column for one picture; the disk sheet's
// captions use it too.

#include <cstdint>

#include "diskserver/framework/CatalogServerApi.h"

class TextString;

namespace browser {

class PictureCatalog;

// The catalog's property `kind` of the picture, its number written with the
// format text `formatId` (0 for none); false when it is not available.
bool CatalogPropertyText(PictureCatalog& pictures, ImageKey key, int32_t kind, unsigned formatId, TextString* out);

// `out` starts empty; false when the picture's value is not available.
bool ItemPropertyText(PictureCatalog& pictures, int32_t kind, ImageKey key, TextString* out);

}  // namespace browser

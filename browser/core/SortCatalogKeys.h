#pragma once
// Puts a catalog's keys into the order of a sort key.

#include <cstdint>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class CatalogSortKey;

namespace browser {

class PictureCatalog;

// The indexes 0 .. Count() - 1 in the order that placing each index before
// the first placed index it Compares before would give (equal pictures keep
// that placement's order), in O(n log n).
std::vector<int32_t> SortOrder(const CatalogSortKey& key);

// Writes the `count` keys of `catalogKeys` into `sortedKeys` in the order of
// `kind`. False, and `sortedKeys` untouched, for catalog order, an unknown
// kind, an empty catalog, a count that is not the catalog's, or values that
// cannot be held.
bool SortCatalogKeys(int32_t kind, PictureCatalog& pictures, CatalogHandle catalog, const ImageKey* catalogKeys,
                     int32_t count, ImageKey* sortedKeys);

}  // namespace browser

#include "browser/core/SortCatalogKeys.h"

#include <algorithm>
#include <numeric>

#include "browser/core/SortKeys.h"

namespace browser {

std::vector<int32_t> SortOrder(const CatalogSortKey& key) {
  std::vector<int32_t> order(key.Count());
  std::iota(order.begin(), order.end(), 0);
  // Compare is either strict (texts) or holds both ways for equal values
  // (numbers). Placing one index after another keeps equal pictures in
  // catalog order in the first case and puts the later one first in the
  // second; ordering ties by index the same way gives a strict total order.
  std::sort(order.begin(), order.end(), [&key](int32_t a, int32_t b) {
    const bool aFirst = key.Compare(a, b);
    const bool bFirst = key.Compare(b, a);
    if (aFirst != bFirst)
      return aFirst;
    return aFirst ? a > b : a < b;
  });
  return order;
}

bool SortCatalogKeys(int32_t kind, PictureCatalog& pictures, CatalogHandle catalog, const ImageKey* catalogKeys,
                     int32_t count, ImageKey* sortedKeys) {
  const std::unique_ptr<CatalogSortKey> key = MakeSortKey(kind, pictures, catalog);
  if (!key || count <= 0 || key->Count() != count || !key->BuildKeys(catalogKeys))
    return false;
  const std::vector<int32_t> order = SortOrder(*key);
  for (int32_t n = 0; n < count; ++n)
    sortedKeys[n] = catalogKeys[order[n]];
  return true;
}

}  // namespace browser

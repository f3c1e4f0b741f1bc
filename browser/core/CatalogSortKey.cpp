#include "browser/core/CatalogSortKey.h"

#include <algorithm>
#include <new>

#include "browser/core/PictureCatalog.h"

CatalogSortKey::CatalogSortKey(browser::PictureCatalog& pictures, CatalogHandle catalog)
    : pictures_(pictures), count_(std::max(0, pictures.NumberOfImages(catalog))) {}

bool IntSortKey::BuildKeys(const ImageKey* keys) {
  RememberKeys(keys);
  values_.reset(new (std::nothrow) int32_t[Count()]);
  if (!values_)
    return false;
  for (int32_t i = 0; i < Count(); ++i)
    values_[i] = Value(i);
  return true;
}

bool TextSortKey::BuildKeys(const ImageKey* keys) {
  RememberKeys(keys);
  texts_.reset(new (std::nothrow) std::unique_ptr<TextString>[Count()]);
  if (!texts_)
    return false;
  for (int32_t i = 0; i < Count(); ++i)
    texts_[i] = Value(i);
  return true;
}

bool TextSortKey::Compare(int32_t i, int32_t j) const {
  const TextString* first = texts_[i].get();
  const TextString* second = texts_[j].get();
  if (!first || !second)
    return second != nullptr;
  return first->Compare(*second, true) < 0;
}

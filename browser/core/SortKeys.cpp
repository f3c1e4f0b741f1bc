#include "browser/core/SortKeys.h"

#include "browser/core/PictureCatalog.h"

namespace {

// The text the manager gives, or null when it gives none.
template <class Fetch>
std::unique_ptr<TextString> TextOrNull(Fetch fetch) {
  auto text = std::make_unique<TextString>();
  if (fetch(text.get()) != CatalogOk)
    return nullptr;
  return text;
}

}  // namespace

std::unique_ptr<TextString> NameSortKey::Value(int32_t index) const {
  return TextOrNull([&](TextString* out) { return Pictures().ImageFileName(KeyAt(index), out); });
}

std::unique_ptr<TextString> TypeSortKey::Value(int32_t index) const {
  return TextOrNull([&](TextString* out) {
    TextString format;
    return Pictures().ImageProperty(KeyAt(index), kPropertyFileType, out, &format);
  });
}

int32_t FileSizeSortKey::Value(int32_t index) const {
  int32_t bytes = 0;
  return Pictures().ImageFileSize(KeyAt(index), &bytes) == CatalogOk ? bytes : 0;
}

int32_t CreationTimeSortKey::Value(int32_t index) const {
  int32_t time = 0;
  return Pictures().ImageCreationTime(KeyAt(index), &time) == CatalogOk ? time : 0;
}

namespace browser {

std::unique_ptr<CatalogSortKey> MakeSortKey(int32_t kind, PictureCatalog& pictures, CatalogHandle catalog) {
  switch (kind) {
    case kSortByName:
      return std::make_unique<NameSortKey>(pictures, catalog);
    case kSortByFileSize:
      return std::make_unique<FileSizeSortKey>(pictures, catalog);
    case kSortByCreationTime:
      return std::make_unique<CreationTimeSortKey>(pictures, catalog);
    case kSortByType:
      return std::make_unique<TypeSortKey>(pictures, catalog);
    default:
      return nullptr;
  }
}

}  // namespace browser

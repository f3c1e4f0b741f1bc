#pragma once
// The four sort keys of a contact sheet and the factory that picks one by
// the sheet's sort kind.

#include <memory>

#include "browser/core/CatalogSortKey.h"

enum ContactSheetSortKind : int32_t {
  kSortCatalogOrder = 0,
  kSortByName = 1,
  kSortByFileSize = 2,
  kSortByCreationTime = 3,
  kSortByType = 4,
};

class NameSortKey final : public TextSortKey {
 public:
  using TextSortKey::TextSortKey;

 protected:
  std::unique_ptr<TextString> Value(int32_t index) const override;
};

class TypeSortKey final : public TextSortKey {
 public:
  using TextSortKey::TextSortKey;

 protected:
  std::unique_ptr<TextString> Value(int32_t index) const override;
};

class FileSizeSortKey final : public IntSortKey {
 public:
  using IntSortKey::IntSortKey;

 protected:
  int32_t Value(int32_t index) const override;
};

class CreationTimeSortKey final : public IntSortKey {
 public:
  using IntSortKey::IntSortKey;

 protected:
  int32_t Value(int32_t index) const override;
};

namespace browser {

// The sort key of `kind`; null for catalog order and unknown kinds.
std::unique_ptr<CatalogSortKey> MakeSortKey(int32_t kind, PictureCatalog& pictures, CatalogHandle catalog);

}  // namespace browser

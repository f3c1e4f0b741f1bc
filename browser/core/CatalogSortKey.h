#pragma once
// Sort keys of a catalog: one value per picture, fetched once through the
// manager, then compared by index. Two families: numbers compared so that
// the largest comes first, texts compared ascending without regard to case.
// Indexes are 32-bit: a catalog may hold more pictures than 16 bits count.

#include <cstdint>
#include <memory>

#include "diskserver/framework/CatalogServerApi.h"
#include "imagecore/base/TextString.h"

namespace browser {
class PictureCatalog;
}

class CatalogSortKey {
 public:
  // Reads the catalog's picture count now; the catalog is borrowed.
  CatalogSortKey(browser::PictureCatalog& pictures, CatalogHandle catalog);
  virtual ~CatalogSortKey() = default;
  CatalogSortKey(const CatalogSortKey&) = delete;
  CatalogSortKey& operator=(const CatalogSortKey&) = delete;

  // Fetches every picture's value from `keys` (borrowed, Count() entries).
  // False when the values cannot be held.
  virtual bool BuildKeys(const ImageKey* keys) = 0;
  // Whether picture i goes before the already placed picture j.
  virtual bool Compare(int32_t i, int32_t j) const = 0;

  int32_t Count() const { return count_; }

 protected:
  ImageKey KeyAt(int32_t index) const { return keys_[index]; }
  browser::PictureCatalog& Pictures() const { return pictures_; }
  void RememberKeys(const ImageKey* keys) { keys_ = keys; }

 private:
  browser::PictureCatalog& pictures_;
  const int32_t count_;
  const ImageKey* keys_ = nullptr;
};

class IntSortKey : public CatalogSortKey {
 public:
  using CatalogSortKey::CatalogSortKey;
  bool BuildKeys(const ImageKey* keys) override;
  bool Compare(int32_t i, int32_t j) const override { return values_[i] >= values_[j]; }

 protected:
  // The picture's value; 0 when the manager cannot give it.
  virtual int32_t Value(int32_t index) const = 0;

 private:
  std::unique_ptr<int32_t[]> values_;
};

class TextSortKey : public CatalogSortKey {
 public:
  using CatalogSortKey::CatalogSortKey;
  bool BuildKeys(const ImageKey* keys) override;
  // Pictures without a text go first.
  bool Compare(int32_t i, int32_t j) const override;

 protected:
  // The picture's text; null when the manager cannot give it.
  virtual std::unique_ptr<TextString> Value(int32_t index) const = 0;

 private:
  std::unique_ptr<std::unique_ptr<TextString>[]> texts_;
};

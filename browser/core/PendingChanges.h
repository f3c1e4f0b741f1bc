#pragma once
// Change notices of a catalog's pictures and what they add up to before the
// interface thread applies them: redraws of the modified pictures, or a
// reload of the catalog once a picture was deleted or added. A pending
// reload stays pending whatever comes after it, so a deleted picture never
// stays on screen and an added one always shows.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

enum class PendingChangeKind : int32_t { kNone = 0, kModified = 1, kDeleted = 2, kAdded = 3 };

namespace browser {

// The key an added notice records: the added picture has no key yet.
inline constexpr ImageKey kAddedPictureKey = static_cast<ImageKey>(-1);

struct ChangeNotice {
  PendingChangeKind kind = PendingChangeKind::kNone;
  ImageKey key = 0;
};

class PendingChanges {
 public:
  void Add(const ChangeNotice& notice);

  PendingChangeKind Kind() const { return kind_; }
  bool Empty() const { return kind_ == PendingChangeKind::kNone; }
  bool NeedsReload() const { return kind_ == PendingChangeKind::kDeleted || kind_ == PendingChangeKind::kAdded; }
  // Each key once, in the order first noticed.
  const std::vector<ImageKey>& Keys() const { return keys_; }

 private:
  PendingChangeKind kind_ = PendingChangeKind::kNone;
  std::vector<ImageKey> keys_;
  std::unordered_set<ImageKey> seen_;
};

}  // namespace browser

#include "browser/core/ChangeNoticeRouter.h"

#include <algorithm>

namespace browser {

ChangeNoticeRouter& ChangeNoticeRouter::Program() {
  static ChangeNoticeRouter router;
  return router;
}

void ChangeNoticeRouter::Join(ChangeNoticeRecord* record) {
  std::lock_guard lock(mutex_);
  entries_.push_back({record, kNoCatalog});
}

void ChangeNoticeRouter::Leave(ChangeNoticeRecord* record) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [record](const Entry& entry) { return entry.record == record; });
}

void ChangeNoticeRouter::SetCatalog(ChangeNoticeRecord* record, CatalogHandle catalog) {
  std::lock_guard lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.record == record)
      entry.catalog = catalog;
  }
}

bool ChangeNoticeRouter::Post(CatalogHandle catalog, const ChangeNotice& notice) {
  if (catalog == kNoCatalog)
    return false;
  std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [catalog](const Entry& entry) { return entry.catalog == catalog; });
  if (found == entries_.end())
    return false;
  found->record->Post(notice);
  return true;
}

void ImageModifiedNotice(ImageKey key) {
  ChangeNoticeRouter::Program().Post(CatalogOfKey(key), {PendingChangeKind::kModified, key});
}

void ImageDeletedNotice(ImageKey key) {
  ChangeNoticeRouter::Program().Post(CatalogOfKey(key), {PendingChangeKind::kDeleted, key});
}

void ImageAddedNotice(TextString*, CatalogHandle catalog) {
  ChangeNoticeRouter::Program().Post(catalog, {PendingChangeKind::kAdded, kAddedPictureKey});
}

}  // namespace browser

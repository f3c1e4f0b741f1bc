/*
 * Gives out handles that are also indexes into records_. NextHandle only offers a handle, Commit
 * takes it, and MarkDone puts it in done_ for reuse after all 65536 have been used.
 */
#include "catalogmanager/CatalogList.h"

CatalogHandle CatalogList::NextHandle() const {
  if (records_.size() <= static_cast<size_t>(kLastHandle))
    return static_cast<CatalogHandle>(records_.size());
  return done_.empty() ? kNoCatalog : *done_.begin();
}

CatalogHandle CatalogList::Commit(CTypedCatalogHelper* server) {
  const CatalogHandle handle = NextHandle();
  if (handle == kNoCatalog)
    return kNoCatalog;
  const CatalogRecord record{.handle = handle, .server = server};
  if (static_cast<size_t>(handle) == records_.size()) {
    records_.push_back(record);
  } else {
    records_[handle] = record;
    // Left in done_, the handle would be offered again while its new catalog is live.
    done_.erase(handle);
  }
  return handle;
}

const CatalogRecord* CatalogList::Find(CatalogHandle handle) const {
  if (handle < 0 || static_cast<size_t>(handle) >= records_.size())
    return nullptr;
  return &records_[handle];
}

void CatalogList::MarkDone(CatalogHandle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= records_.size() || records_[handle].done)
    return;
  records_[handle].done = true;
  done_.insert(handle);
}

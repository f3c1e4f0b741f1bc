#include "browser/core/ChangeNoticeRecord.h"

namespace browser {

void ChangeNoticeRecord::Post(const ChangeNotice& notice) {
  if (notice.kind == PendingChangeKind::kDeleted || notice.kind == PendingChangeKind::kAdded)
    reloadWaiting_.store(true, std::memory_order_release);
  queue_.Post(notice);
}

PendingChanges ChangeNoticeRecord::Take() {
  // Cleared first: a reload noticed while the queue is taken stays waiting.
  reloadWaiting_.store(false, std::memory_order_release);
  PendingChanges changes;
  for (const ChangeNotice& notice : queue_.TakeAll())
    changes.Add(notice);
  return changes;
}

}  // namespace browser

#include "browser/core/ChangeNoticeRecord.h"

namespace browser {

PendingChanges ChangeNoticeRecord::Take() {
  PendingChanges changes;
  for (const ChangeNotice& notice : queue_.TakeAll())
    changes.Add(notice);
  return changes;
}

}  // namespace browser

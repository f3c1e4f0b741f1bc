#include "browser/core/PendingChanges.h"

namespace browser {

void PendingChanges::Add(const ChangeNotice& notice) {
  if (notice.kind == PendingChangeKind::kNone)
    return;
  if (!NeedsReload())
    kind_ = notice.kind;
  if (seen_.insert(notice.key).second)
    keys_.push_back(notice.key);
}

}  // namespace browser

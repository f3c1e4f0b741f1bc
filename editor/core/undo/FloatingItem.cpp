#include "editor/core/undo/FloatingItem.h"

#include "platform/MessageBox.h"

namespace {
uint32_t g_nextId = 1;  // interface thread only
}  // namespace

FloatingItem::FloatingItem(Kind kind) : kind_(kind), id_(static_cast<int32_t>(g_nextId++)) {
  if (id_ == 0)
    platform::ShowMessageBox("Too many items created.", nullptr, platform::kMbOk | platform::kMbIconWarning);
}

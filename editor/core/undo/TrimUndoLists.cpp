#include "editor/core/undo/TrimUndoLists.h"

#include "editor/core/undo/UndoList.h"

int32_t TrimUndoLists(int32_t) {
  const UndoList* active = UndoList::Active();
  const auto kept = [active](const UndoList* list) { return list == active || list->Pinned(); };
  for (UndoList* list : UndoList::Registered())
    if (!kept(list) && list->TrimOne(0))
      return 1;
  for (UndoList* list : UndoList::Registered())
    if (kept(list) && list->TrimOne(1))
      return 1;
  return 0;
}

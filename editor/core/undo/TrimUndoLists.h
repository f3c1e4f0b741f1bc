#pragma once
// The tiled memory manager's purge function: deletes one old undo state.
// Lists nobody works in go first, down to their current entry; the active
// list, and every list whose command is running, keep one undo step (the
// running command's source) and one redo step. Nonzero when an entry went;
// the reason code is not looked at.

#include <cstdint>

int32_t TrimUndoLists(int32_t reason);

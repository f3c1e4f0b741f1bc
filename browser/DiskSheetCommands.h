#pragma once
// Disk-sheet commands that other parts of the browser carry out (the
// properties, find, convert, rotate, resize, wallpaper and slideshow
// commands): each registers its handler once under its command number; until
// one is there the disk sheet shows the command disabled.

#include <cstdint>
#include <functional>

class CorvaneDiskContactSheetDocument;

namespace browser {

struct DiskSheetCommand {
  std::function<void(CorvaneDiskContactSheetDocument&)> run;
  // Whether the command is enabled; when empty, the disk sheet's rule by
  // the selection.
  std::function<bool(CorvaneDiskContactSheetDocument&)> enabled;
};

// Replaces the handler of `id`; a command without `run` removes it.
void RegisterDiskSheetCommand(int32_t id, DiskSheetCommand command);
// The handler of `id`, or null.
const DiskSheetCommand* FindDiskSheetCommand(int32_t id);

}  // namespace browser

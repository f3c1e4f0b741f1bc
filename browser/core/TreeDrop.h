#pragma once
// What a drop on a drive-tree folder does: which drags the tree refuses, and
// the files moved or copied into the folder through the file operations.

#include <string>
#include <vector>

#include "browser/core/DropDecision.h"
#include "browser/core/FileOperations.h"

namespace browser {

// True when the folder `source`, dragged within the tree, may not be dropped
// on `target`: itself, a folder below it, or its own parent.
bool TreeDragRefused(const std::string& source, const std::string& target);

struct TreeDrop {
  std::vector<std::string> files = {};
  std::string target = {};     // the folder dropped on
  bool copyKey = false;        // Ctrl held: copy
  bool moveKey = false;        // Shift held (and not Ctrl): move
  bool autoNames = false;      // camera pictures take automatic names
  std::string desktopFolder = {};
};

// Whether the drop moves or copies. Files the process wrote to its own
// temporary folder (a camera drag) are always moved.
DropEffect TreeDropEffect(const TreeDrop& drop);

// Carries the drop out through `operations`.
FileOperationResult CarryOutDrop(FileOperations& operations, const TreeDrop& drop);

}  // namespace browser
